/*
 * Dresses a settings screen when its view loads and reloads its tables when the interface language
 * changes. Loading sets up the language observer, then the background, then the button faces, then
 * the bar if the screen is on a navigation stack. For the background, the root view's tag picks a
 * family, the device picks a table row, and the two together name the picture, which becomes
 * either the root layer's contents or a view behind the others. Tag and disable flag are read once
 * during loading, so both must be set before it.
 */
#include "settings-kit/commonView.h"

#include "controls/UIUnderlinedButton.h"
#include "settings/cfgService.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/views/ScrollView.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>

using namespace zx;

namespace {

enum class Family { Cloud, Grey, Standard };

struct DeviceRow {
    bool (*test)();
    const char* cloud;
    const char* grey;
    const char* standard;
};

// True for every phone, so its row must stay below those for particular phone sizes, which would
// otherwise never be reached.
bool isOtherPhone()
{
    return !cfgService::isIPad();
}

// A device that gets this far has failed isOtherPhone too, so it is a pad. Being always true, it
// also guarantees that the lookup finds a row.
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

// Any other tag, the system blur tag and an unset one included, falls to the standard family.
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

// Whether every pixel of a picture is opaque.
bool paintsOpaque(const Image& image)
{
    cairo_surface_t* surface = image.surface();
    // Pixels that cannot be read count as not opaque: a wrong "opaque" would hide content that
    // should show through, while a wrong "not opaque" only costs drawing.
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    // Cairo requires a flush before the pixel memory is read directly, so that pending drawing has
    // reached it.
    cairo_surface_flush(surface);
    // This format has no alpha channel, so no pixel needs looking at.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24)
        return true;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return false;
    // The stride is in bytes and may exceed four times the width, so rows are stepped by it and
    // not by the pixel count.
    int stride = cairo_image_surface_get_stride(surface);
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        // Alpha is the top byte of an ARGB32 pixel: 0xff336699 shifted by 24 gives 0xff and
        // passes, 0x80336699 gives 0x80 and ends the scan.
        if (std::any_of(row, row + width, [](uint32_t pixel) { return (pixel >> 24) != 0xff; }))
            return false;
    }
    return true;
}

// The picture tiled over the whole of the root view, behind everything in it.
class PatternBackgroundView final : public View {
public:
    PatternBackgroundView(const Rect& frame, ImagePtr tile)
        : View(frame)
        , m_tile(std::move(tile))
    {
        setUserInteractionEnabled(false);
        setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        // A change of size has to run drawRect again, since the scale and the tiling depend on the
        // bounds.
        setContentMode(ViewContentMode::Redraw);
        setBackgroundColor(Color::clear());
        // An opaque picture tiled over the view hides the pages under the
        // screen: what moves there waits instead of being drawn unseen.
        setOpaque(m_tile && !m_tile->isResizable() && paintsOpaque(*m_tile));
    }

protected:
    void drawRect(const Rect&) override
    {
        auto* ctx = currentContext();
        // The empty-size test also protects the divisions by the tile's width and height below.
        if (!ctx || !m_tile || m_tile->size().isEmpty())
            return;
        // A pad's picture is one whole screen for the smallest pad: repeated on
        // a larger one its edges would show as seams, so it is stretched to
        // cover the view instead, keeping its proportions.
        Size tile = m_tile->size();
        Rect b = bounds();
        if (cfgService::isIPad() && (tile.width < b.width() || tile.height < b.height())) {
            // The larger ratio covers both directions. A 100 by 200 tile in a 300 by 400 view has
            // ratios 3 and 2; scaled by 3 it is 300 by 600, and centring leaves 100 hanging over
            // at the top and at the bottom.
            double scale = std::max(b.width() / tile.width, b.height() / tile.height);
            Size covered(tile.width * scale, tile.height * scale);
            ctx->drawImage(*m_tile,
                Rect(b.midX() - covered.width / 2, b.midY() - covered.height / 2, covered.width, covered.height));
            return;
        }
        ctx->drawTiledImage(*m_tile, Rect(Point(), tile));
    }

private:
    ImagePtr m_tile;
};

} // namespace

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
    // The flag matters for the blur tag alone: without it the view stays clear, with it the view
    // gets the standard picture. Other tags get their picture either way.
    if (tag == kSystemBlurTag && !disableBackground)
        return nullptr;
    return Image::named(backgroundImageNameForTag(tag));
}

// The observer's handler holds a bare pointer to this screen, so it has to be removed before the
// screen is gone. An id of 0 means the view never loaded and nothing was registered.
commonView::~commonView()
{
    if (m_languageObserver)
        NotificationCenter::defaultCenter().removeObserver(m_languageObserver);
}

void commonView::viewDidLoad()
{
    ViewController::viewDidLoad();
    observeLanguage();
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
    if (!image)
        return;
    // The 10.5-inch pad stretches its picture over the view instead of tiling it.
    if (cfgService::isIPadPro105()) {
        // No view is inserted on this path and m_backgroundPattern stays unset, so
        // backgroundPattern answers nullptr although a picture shows.
        root->layer().setContents(image);
        return;
    }
    m_backgroundPattern = image;
    // Index 0 puts the pattern behind the subviews already there, and so behind the screen's own
    // controls.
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

// Goes down into scroll views only, so buttons inside plain container views keep their look. A
// button that has a background colour is left alone, which also makes a second pass over the same
// views harmless.
void commonView::fixButtonIOS7(View* view)
{
    if (!view)
        return;
    for (const auto& subview : view->subviews()) {
        if (isUnderlinedButton(subview.get()))
            continue;
        if (auto* button = dynamic_cast<Button*>(subview.get())) {
            if (button->tag() != kKeepLookButtonTag && !button->backgroundColor())
                button->setBackgroundColor(Color::white());
            continue;
        }
        if (dynamic_cast<ScrollView*>(subview.get()))
            fixButtonIOS7(subview.get());
    }
}

void commonView::observeLanguage()
{
    // Registering twice would overwrite the first id, and the destructor could then no longer
    // remove that observer.
    if (m_languageObserver)
        return;
    m_languageObserver = NotificationCenter::defaultCenter().addObserver(
        cfgService::kLanguageChangedNotification, nullptr, [this](const Notification&) { languageDidChange(); });
}

namespace {

// Stops at each table it finds: the reload covers its rows, so the cells are not searched for
// further views.
void reloadTables(View* view)
{
    if (!view)
        return;
    if (auto* table = dynamic_cast<TableView*>(view)) {
        table->reloadData();
        return;
    }
    for (const auto& subview : view->subviews())
        reloadTables(subview.get());
}

} // namespace

// An override that still wants the tables reloaded has to call this one.
void commonView::languageDidChange()
{
    if (isViewLoaded())
        reloadTables(view());
}
