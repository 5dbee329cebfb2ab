/*
 * These tests check how a settings screen dresses its root view once it loads: which background
 * picture the tag and the device select, which buttons turn white, and what happens to an
 * enclosing navigation bar. SettingsScreen supplies a view tree with one button for each case, and
 * screenWithTag sets the inputs before it triggers the load. Most expectations read the screen's
 * properties afterwards, while one test also renders a frame and samples its pixels. The fixtures
 * fix the device class, on which the expected picture names depend.
 */
#include "controls/ControlsTestSupport.h"
#include "controls/UIUnderlinedButton.h"
#include "settings-kit/commonView.h"

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/views/ScrollView.h"

using namespace zx;
using SC = DeviceProfile::ScreenClass;

namespace {

// A settings screen that tags its root view before the base sets it up.
struct SettingsScreen : commonView {
    // Read once, in loadView, so it has to be set before the view is first asked for.
    int tag { 0 };
    std::shared_ptr<Button> plain, kept, coloured, inScroll, inTable, inContainer;
    std::shared_ptr<UIUnderlinedButton> link;

    void loadView() override
    {
        auto root = View::create(zx::Screen::mainScreen().bounds());
        root->setTag(tag);
        // No background is set here, so a later white can only come from the screen's setup.
        plain = Button::create(ButtonType::Custom, Rect(10, 10, 80, 30));
        kept = Button::create(ButtonType::Custom, Rect(10, 50, 80, 30));
        kept->setTag(commonView::kKeepLookButtonTag);
        coloured = Button::create(ButtonType::Custom, Rect(10, 90, 80, 30));
        // A button with a colour of its own, which the setup must leave as it is.
        coloured->setBackgroundColor(Color::red());
        link = UIUnderlinedButton::create(Rect(100, 10, 80, 30));
        auto scroll = ScrollView::create(Rect(0, 130, 200, 60));
        inScroll = Button::create(ButtonType::Custom, Rect(0, 0, 80, 30));
        scroll->addSubview(inScroll);
        auto table = TableView::create(Rect(0, 200, 200, 60));
        inTable = Button::create(ButtonType::Custom, Rect(0, 0, 80, 30));
        table->addSubview(inTable);
        // An ordinary view between root and button, to show that the search for buttons does not
        // enter every subview.
        auto container = View::create(Rect(0, 270, 200, 60));
        inContainer = Button::create(ButtonType::Custom, Rect(0, 0, 80, 30));
        container->addSubview(inContainer);
        for (auto view : std::vector<std::shared_ptr<View>> { plain, kept, coloured, link, scroll, table, container })
            root->addSubview(view);
        setView(root);
    }
};

std::shared_ptr<SettingsScreen> screenWithTag(int tag, bool disableBackground = false)
{
    // The tag and the flag must both be in place before loadViewIfNeeded, because the background
    // is chosen during the load.
    auto screen = std::make_shared<SettingsScreen>();
    screen->tag = tag;
    screen->setM_blDisableBackground(disableBackground);
    screen->loadViewIfNeeded();
    return screen;
}

// The picture names expected on one device class, for the cloud, grey and standard backgrounds.
struct Row {
    SC device;
    const char* cloud;
    const char* grey;
    const char* standard;
};

TEST(commonViewBackground, ThePictureFollowsTheTagAndTheDevice)
{
    const Row rows[] = {
        { SC::Phone3_5, "podl_cloud5", "podl_grey5", "Podl9.png" },
        { SC::Phone4, "podl_cloud5", "podl_grey5", "Podl9.png" },
        { SC::Phone4_7, "podl_cloud5_667", "podl_grey5_667", "Podl9_667" },
        { SC::Phone5_5, "podl_cloud5_736", "podl_grey5_736", "Podl9_736" },
        { SC::PhoneXSMax, "podl_cloud5_736", "podl_grey5_736", "Podl9_736" },
        { SC::PhoneXR, "podl_cloud5_736", "podl_grey5_736", "Podl9_736" },
        { SC::PhoneX, "podl_cloud5_736", "podl_grey5_736", "Podl9_812" },
        { SC::Pad9_7, "podl_cloud5_768", "podl_grey5_768", "Podl9_768.png" },
        { SC::Pad10_5, "podl_cloud5_768", "podl_grey5_768", "Podl9_768.png" },
        { SC::Pad12_9, "podl_cloud5_768", "podl_grey5_768", "Podl9_768.png" },
    };
    for (const Row& row : rows) {
        // The profile holds for one pass of the loop and must come first, since both the name
        // lookups and Image::named below run under it.
        ScopedDeviceProfile device { DeviceProfile(row.device) };
        SCOPED_TRACE(DeviceProfile(row.device).name());
        EXPECT_EQ(commonView::backgroundImageNameForTag(954071), row.cloud);
        EXPECT_EQ(commonView::backgroundImageNameForTag(9540712), row.grey);
        EXPECT_EQ(commonView::backgroundImageNameForTag(0), row.standard);
        // An unknown tag falls back to the standard picture: 0, 77 and 9540717 give the same name,
        // although the last differs from the grey tag only in its final digit.
        EXPECT_EQ(commonView::backgroundImageNameForTag(9540717), row.standard);
        EXPECT_EQ(commonView::backgroundImageNameForTag(77), row.standard);
        // A right name is not enough; a picture must also load under it on this device.
        EXPECT_TRUE(Image::named(row.standard)) << row.standard;
        EXPECT_TRUE(Image::named(row.cloud)) << row.cloud;
        EXPECT_TRUE(Image::named(row.grey)) << row.grey;
    }
}

struct commonViewTest : ControlsScreenFixture {
    // googletest builds a fixture without arguments, so the device needs a default. Phone4_7 is
    // why the names expected below end in _667.
    explicit commonViewTest(SC device = SC::Phone4_7)
        : ControlsScreenFixture(device)
    { }
};

TEST_F(commonViewTest, TheBlurTagStaysClearUnlessTheBackgroundIsForced)
{
    auto blurred = screenWithTag(commonView::kSystemBlurTag);
    EXPECT_EQ(blurred->backgroundPattern(), nullptr);
    EXPECT_EQ(blurred->view()->layer().contents(), nullptr);
    auto forced = screenWithTag(commonView::kSystemBlurTag, true);
    // Forced, the blur tag gets the same picture as an untagged screen, here Podl9_667.
    EXPECT_EQ(forced->backgroundPattern(), Image::named("Podl9_667"));
    // On any other tag the flag changes nothing.
    EXPECT_EQ(screenWithTag(commonView::kGreyBackgroundTag, true)->backgroundPattern(), Image::named("podl_grey5_667"));
    EXPECT_EQ(screenWithTag(commonView::kGreyBackgroundTag)->backgroundPattern(), Image::named("podl_grey5_667"));
}

TEST_F(commonViewTest, ThePictureIsTiledBehindTheScreenAndPlainButtonsTurnWhite)
{
    auto screen = screenWithTag(0);
    // Green would show in the sampled pixels if the picture did not cover the view's own
    // background colour.
    screen->view()->setBackgroundColor(Color::green());
    window->addSubview(screen->viewPtr());
    auto image = frame();
    // The top of the standard picture is a dark slate blue; the buttons show white.
    Color top = colorAt(image, Point(200, 2));
    // The point (200, 2) lies clear of every subview, so it shows the picture alone. The two
    // points after it are the centres of the plain and the red button.
    EXPECT_TRUE(colorNear(top, Color::fromHex(0x24313f), 0.1)) << top.r << " " << top.g << " " << top.b;
    EXPECT_TRUE(colorNear(colorAt(image, Point(50, 25)), Color::white()));
    EXPECT_TRUE(colorNear(colorAt(image, Point(50, 105)), Color::red()));
    EXPECT_EQ(screen->plain->backgroundColor(), Color::white());
    // Two ways to stay out of the recolouring: the keep-look tag, and being an underlined button.
    EXPECT_EQ(screen->kept->backgroundColor(), std::nullopt);
    EXPECT_EQ(screen->link->backgroundColor(), std::nullopt);
    EXPECT_EQ(screen->coloured->backgroundColor(), Color::red());
    // Buttons directly inside a scroll view or a table are reached as well, but not one inside a
    // plain container.
    EXPECT_EQ(screen->inScroll->backgroundColor(), Color::white());
    EXPECT_EQ(screen->inTable->backgroundColor(), Color::white());
    EXPECT_EQ(screen->inContainer->backgroundColor(), std::nullopt);
}

TEST_F(commonViewTest, InsideANavigationControllerTheBarTurnsBlackAndTranslucent)
{
    auto navigation = std::make_shared<NavigationController>(std::make_shared<SettingsScreen>());
    navigation->loadViewIfNeeded();
    // The bar is given the opposite values after the first screen is in place, so the checks pass
    // only if bringing in the second screen changes them back.
    navigation->navigationBar()->setTranslucent(false);
    navigation->navigationBar()->setBarTintColor(Color::red());
    auto screen = std::make_shared<SettingsScreen>();
    navigation->pushViewController(screen, false);
    screen->loadViewIfNeeded();
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), Color::black());
    EXPECT_TRUE(navigation->navigationBar()->isTranslucent());
    // Alone, a screen has no bar to change.
    EXPECT_TRUE(screenWithTag(0)->backgroundPattern());
}

struct commonViewPadProTest : commonViewTest {
    commonViewPadProTest()
        : commonViewTest(SC::Pad10_5)
    { }
};

// On this device the picture goes into the layer's contents, so the pattern and the background
// colour both stay unset.
TEST_F(commonViewPadProTest, TheTenInchProStretchesThePictureAsLayerContents)
{
    auto screen = screenWithTag(commonView::kCloudBackgroundTag);
    EXPECT_EQ(screen->backgroundPattern(), nullptr);
    EXPECT_EQ(screen->view()->layer().contents(), Image::named("podl_cloud5_768"));
    EXPECT_EQ(screen->view()->backgroundColor(), std::nullopt);
}

} // namespace
