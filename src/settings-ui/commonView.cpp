/*
 * Gives settings screens their shared look once their view has loaded: a background picture, white
 * button backgrounds and a black navigation bar. The root view's tag chooses the family of picture
 * and the device chooses the size within it, so the tag has to be set before viewDidLoad runs. The
 * picture is either stretched as the root layer's contents or tiled by a view placed behind the
 * others.
 */
#include "settings-ui/commonView.h"

#include "controls/UIUnderlinedButton.h"
#include "settings/cfgService.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

using namespace zx;

namespace {

enum class Family { Cloud, Grey, Standard };

struct DeviceRow {
    bool (*test)();
    const char* cloud;
    const char* grey;
    const char* standard;
};

// True for any phone, so its row must stay below the tests for particular models; placed higher,
// it would hide them.
bool isOtherPhone()
{
    return !cfgService::isIPad();
}

// Ends the table with a row that matches whatever is left, such as a pad, so the search finds a
// name on each device.
bool isAnyDevice()
{
    return true;
}

// The first device test that holds picks the picture.
constexpr DeviceRow kBackgrounds[] = {
    { cfgService::isIPhone4_7Inch, "podl_cloud5_667", "podl_grey5_667", "Podl9_667" },
    { cfgService::isIPhone5Inch, "podl_cloud5_736", "podl_grey5_736", "Podl9_736" },
    { cfgService::isIPhoneXMax, "podl_cloud5_736", "podl_grey5_736", "Podl9_736" },
    { cfgService::isIPhoneXR, "podl_cloud5_736", "podl_grey5_736", "Podl9_736" },
    { cfgService::isIPhoneX, "podl_cloud5_736", "podl_grey5_736", "Podl9_812" },
    { isOtherPhone, "podl_cloud5", "podl_grey5", "Podl9.png" },
    { isAnyDevice, "podl_cloud5_768", "podl_grey5_768", "Podl9_768.png" },
};

// Any tag other than the cloud and grey ones, including an unset one, gets the standard picture.
Family familyForTag(int tag)
{
    if (tag == commonView::kCloudBackgroundTag)
        return Family::Cloud;
    if (tag == commonView::kGreyBackgroundTag)
        return Family::Grey;
    return Family::Standard;
}

bool isUnderlinedButton(View* view)
{
    return dynamic_cast<UIUnderlinedButton*>(view) != nullptr;
}

// The picture tiled over the whole of the root view, behind everything in it.
class PatternBackgroundView final : public View {
public:
    PatternBackgroundView(const Rect& frame, ImagePtr tile)
        : View(frame)
        , m_tile(std::move(tile))
    {
        // The picture takes no touches of its own and follows the root view when that is resized,
        // for example on rotation.
        setUserInteractionEnabled(false);
        setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        setBackgroundColor(Color::clear());
    }

protected:
    void drawRect(const Rect&) override
    {
        auto* ctx = currentContext();
        // An image with an empty size has no area to repeat, so nothing is drawn for it.
        if (ctx && m_tile && !m_tile->size().isEmpty())
            ctx->drawTiledImage(*m_tile, Rect(Point(), m_tile->size()));
    }

private:
    ImagePtr m_tile;
};

} // namespace

// For example, the grey tag on a 4.7-inch phone stops at the first row and gives "podl_grey5_667".
std::string commonView::backgroundImageNameForTag(int tag)
{
    Family family = familyForTag(tag);
    for (const DeviceRow& row : kBackgrounds) {
        if (!row.test())
            continue;
        switch (family) {
        case Family::Cloud:
            return row.cloud;
        case Family::Grey:
            return row.grey;
        case Family::Standard:
            return row.standard;
        }
    }
    return {};
}

ImagePtr commonView::backgroundImageForTag(int tag, bool disableBackground)
{
    // The blur tag means no picture at all, unless the background is disabled; then the tag is
    // looked up like any other.
    if (tag == kSystemBlurTag && !disableBackground)
        return nullptr;
    return Image::named(backgroundImageNameForTag(tag));
}

void commonView::viewDidLoad()
{
    ViewController::viewDidLoad();
    applyBackground();
    fixButtonIOS7(view());
    if (NavigationController* navigation = navigationController())
        if (NavigationBar* bar = navigation->navigationBar())
            fixNavBarColor(bar);
}

void commonView::applyBackground()
{
    View* root = view();
    ImagePtr image = backgroundImageForTag(root->tag(), m_disableBackground);
    // Without a picture the root view is left as it is, which is the normal case for the blur tag.
    if (!image)
        return;
    // The 10.5-inch pad stretches its picture over the view instead of tiling it.
    if (cfgService::isIPadPro105()) {
        root->layer().setContents(image);
        return;
    }
    m_backgroundPattern = image;
    // Index 0 puts the pattern beneath the subviews that the screen already has.
    root->insertSubviewAtIndex(std::make_shared<PatternBackgroundView>(root->bounds(), image), 0);
}

void commonView::fixNavBarColor(NavigationBar* navigationBar)
{
    if (!navigationBar)
        return;
    navigationBar->setBarTintColor(Color::black());
    navigationBar->setTranslucent(true);
    // The title of a black bar is white, as its buttons are.
    navigationBar->setTitleTextColor(Color::white());
}

// Searches direct subviews and descends into scroll views alone, so a button inside a plain
// container view keeps its look. Underlined buttons are passed over before the button test, so
// they get no white fill.
void commonView::fixButtonIOS7(View* view)
{
    if (!view)
        return;
    for (const auto& subview : view->subviews()) {
        if (isUnderlinedButton(subview.get()))
            continue;
        if (auto* button = dynamic_cast<Button*>(subview.get())) {
            // A button that already has a background colour, or carries the keep-look tag, is left
            // unchanged.
            if (button->tag() != kKeepLookButtonTag && !button->backgroundColor())
                button->setBackgroundColor(Color::white());
            continue;
        }
        if (dynamic_cast<ScrollView*>(subview.get()))
            fixButtonIOS7(subview.get());
    }
}
