/*
 * Checks screens built from layout JSON by loading a layout, then inspecting the resulting views
 * and driving them with taps, drags, typed text and sent events. Screens and fixtures first
 * register outlets and actions in a LayoutConnections, and the load then fills the outlet
 * pointers, which stay valid only while the root view lives. The groups cover the controls and
 * their reported problems, the search for files, mirroring for right-to-left reading, names taken
 * from row labels, and controls bound to a settings store. Device profile, locale, environment,
 * keyboard and run loop are shared by the process, so tests change them through scoped objects or
 * put them back by hand.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/LayoutValues.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewClassRegistry.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisualEffectView.h"
#include "platform/ui/Window.h"
#include "platform/views/ScrollView.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Locale.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <optional>

using namespace zx;

namespace {

// A screen whose controls come from testdata/layouts/FormScreen(-ipad).json.
class FormScreen : public ViewController {
public:
    // Outlets and actions are registered on construction because both ways of loading need them
    // beforehand: the direct load through layoutConnections() and the one the view controller
    // makes when a window shows it.
    FormScreen()
        : ViewController("FormScreen")
    {
        outlet("title", &title);
        outlet("units", &units);
        outlet("radius", &radius);
        outlet("save", &save);
        outlet("name", &name);
        outlet("frost", &frost);
        outlet("toolbar", &toolbar);
        outlet("pages", &pages);
        for (const char* a :
            { "unitsChanged:", "radiusChanged:", "radiusReleased:", "save:", "nameEntered:", "refresh:", "edit:" }) {
            // The lambda captures its own string, so what it records does not depend on the loop
            // variable, which is gone by the time an action runs.
            std::string actionName = a;
            action(actionName, [this, actionName](View& sender) { heard.push_back({ actionName, &sender }); });
        }
    }

    // An outlet stays null when the file loaded has no view for it. The test relies on that: save
    // is expected only on the phone and pages only on the pad.
    Label* title { nullptr };
    SegmentedControl* units { nullptr };
    Slider* radius { nullptr };
    Button* save { nullptr };
    TextField* name { nullptr };
    VisualEffectView* frost { nullptr };
    Toolbar* toolbar { nullptr };
    ScrollView* pages { nullptr };
    // Actions in the order they ran, each with the view that sent it. The senders are plain
    // pointers into the screen's view tree and are not kept alive by this list.
    std::vector<std::pair<std::string, View*>> heard;
};

// How many pixels of a rectangle (in points) lie close to a colour.
int pixelsNear(const Image& image, const Rect& r, const Color& c)
{
    // The rectangle is in points and the image in pixels, so its edges are multiplied by the
    // screen's scale: at a scale of 2, points 10 to 20 cover pixels 20 to 39. The rectangle is
    // taken as the image's own coordinates, so a view's frame fits only if its container stands at
    // the origin.
    double s = Screen::mainScreen().scale();
    int count = 0;
    for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
        for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x) {
            Color p = image.pixel(x, y);
            // The comparison adds 1 or 0. It sums the differences of red, green and blue and
            // leaves alpha out, so a slightly blended edge pixel still counts, while white against
            // red (1, 0, 0) differs by 2 and does not.
            count += std::fabs(p.r - c.r) + std::fabs(p.g - c.g) + std::fabs(p.b - c.b) < 0.3;
        }
    return count;
}

// Converting from bounds rather than reading the frame gives the right point however deeply the
// view is nested, as with controls inside the blur's content view.
Point centerOf(const View& view)
{
    return view.convertPointToView(view.bounds().center(), nullptr);
}

// Points the loader at the test data for as long as the object lives. The destructor's body runs
// before its member is destroyed, so the screen is refreshed while the folder is still in place.
// Declared ahead of the device loop, the object outlives the device profiles, and that last
// refresh sees the device the test began with.
struct LayoutFolder {
    AppContext::Scope folder { AppContext::amended<LayoutLoader::Hooks>(
        [](LayoutLoader::Hooks& hooks) { hooks.layoutsFolder = ZX_TESTDATA_DIR "/layouts"; }) };
    ~LayoutFolder() { Screen::mainScreen().refresh(); }
};

} // namespace

// Loads the same screen twice per device: once directly, because only that way hands back the list
// of problems, and once through a window, so that the connected controls can be touched.
TEST(LayoutControls, PhoneAndPadFilesBuildTheirOwnControlsAndConnectOutletsAndActions)
{
    LayoutFolder folder;
    struct Case {
        const char* device;
        size_t segments;
        int selected;
        double minimum, maximum, value;
        Color titleColor;
        bool phone;
    };
    // These numbers repeat what the phone and pad layout files say, so a change to either file has
    // to be made here as well. Both start on a segment other than the first, which makes the later
    // tap on segment 0 a real change.
    for (const Case& c : { Case { "phone-4.7", 3, 1, 10, 50, 40, Color::red(), true },
             Case { "pad-10.5", 4, 3, 0, 200, 150, Color::blue(), false } }) {
        SCOPED_TRACE(c.device);
        ScopedManualClock clock;
        ScopedDeviceProfile profile(*DeviceProfile::named(c.device));
        // Refreshed after the profile is set and before anything is loaded or measured, since the
        // window takes its size from the screen's bounds.
        Screen::mainScreen().refresh();
        FormScreen owner;
        auto result = LayoutLoader::load("FormScreen", &owner.layoutConnections());
        EXPECT_TRUE(result.problems.empty()) << (result.problems.empty() ? "" : result.problems.front());

        auto window = Window::create(Screen::mainScreen().bounds());
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        // A fresh screen, so that what is checked below was connected by the view controller's own
        // loading and not by the direct load above.
        auto screen = std::make_shared<FormScreen>();
        window->setRootViewController(screen);
        OffscreenHost host;

        ASSERT_NE(screen->title, nullptr);
        ASSERT_NE(screen->units, nullptr);
        ASSERT_NE(screen->radius, nullptr);
        EXPECT_EQ(screen->units->numberOfSegments(), c.segments);
        EXPECT_EQ(screen->units->selectedSegmentIndex(), c.selected);
        EXPECT_EQ(screen->radius->minimumValue(), c.minimum);
        EXPECT_EQ(screen->radius->maximumValue(), c.maximum);
        EXPECT_EQ(screen->radius->value(), c.value);
        // The comparison works both ways: the button must be there on the phone and must be
        // missing on the pad. The next line asks the reverse of the paged scroll view.
        EXPECT_EQ(screen->save != nullptr, c.phone);
        EXPECT_EQ(screen->pages != nullptr, !c.phone);
        // The title shows in its own colour.
        EXPECT_GT(pixelsNear(*host.renderFrame(), screen->title->frame(), c.titleColor), 20);

        // A tap on the first segment fires the segmented control's action, sent by it.
        Rect first = screen->units->rectForSegmentAtIndex(0);
        // The segment's rectangle is in the control's own coordinates, so its centre is converted
        // before the tap.
        host.tap(screen->units->convertPointToView(first.center(), nullptr));
        ASSERT_EQ(screen->heard.size(), 1u);
        EXPECT_EQ(screen->heard[0].first, "unitsChanged:");
        EXPECT_EQ(screen->heard[0].second, screen->units);
        EXPECT_EQ(screen->units->selectedSegmentIndex(), 0);
        // Cleared after every gesture, so that the next checks of the first and last action see
        // only what the next gesture caused.
        screen->heard.clear();

        // Dragging the slider runs the value-changed action (and, on the phone, the release one).
        Rect track = screen->radius->frame();
        // The drag starts and ends 2 points inside the slider's edges. It uses the frame
        // unconverted, which holds only while the slider's container stands at the window's
        // origin.
        host.drag(Point(track.minX() + 2, track.midY()), Point(track.maxX() - 2, track.midY()));
        ASSERT_FALSE(screen->heard.empty());
        EXPECT_EQ(screen->heard.front().first, "radiusChanged:");
        // A drag may report many changes, so only the first and last entries are checked. The
        // phone's file also connects the release, which must come after the last change; on the
        // pad the last entry is still a change.
        EXPECT_EQ(screen->heard.back().first, c.phone ? "radiusReleased:" : "radiusChanged:");
        // The drag ends near the maximum, above the starting value in both files: toward 50 from
        // 40 on the phone, toward 200 from 150 on the pad.
        EXPECT_GT(screen->radius->value(), c.value);
        screen->heard.clear();

        if (c.phone) {
            EXPECT_EQ(screen->save->titleForState(ControlStateHighlighted), "Saving");
            host.tap(centerOf(*screen->save));
            // The field is tapped first so that it is the one being edited; the shared keyboard's
            // text and Return then go to it, and Return is what runs "nameEntered:".
            host.tap(centerOf(*screen->name));
            Keyboard::shared().insertText("Oslo");
            Keyboard::shared().pressReturn();
            EXPECT_EQ(screen->name->text(), "Oslo");
            // The toolbar went into the blur's content view; its items run their actions.
            ASSERT_NE(screen->toolbar, nullptr);
            EXPECT_EQ(screen->toolbar->superview(), screen->frost->contentView());
            ASSERT_EQ(screen->toolbar->items().size(), 3u);
            // The item is the third, hence the check of the count just before. Its frame is in the
            // toolbar's coordinates and is converted for the tap.
            Rect edit = screen->toolbar->frameForItem(*screen->toolbar->items()[2]);
            host.tap(screen->toolbar->convertPointToView(edit.center(), nullptr));
            std::vector<std::string> names;
            for (auto& [n, sender] : screen->heard)
                names.push_back(n);
            // Comparing the whole list checks the order too, and that typing and the taps ran
            // nothing besides these three.
            EXPECT_EQ(names, (std::vector<std::string> { "save:", "nameEntered:", "edit:" }));
            // The keyboard is shared, so it is put away here and not left up for the pad's screen.
            Keyboard::shared().dismiss();
        } else {
            EXPECT_TRUE(screen->pages->isPagingEnabled());
            EXPECT_EQ(screen->pages->contentSize(), Size(804, 300));
        }
        // The main run loop is shared as well and is reset before the next device's screen is
        // built.
        RunLoop::main().reset();
    }
}

// First makes a view of every listed class by name, then loads a file with deliberate mistakes to
// see that each is reported while the views and the readable properties survive.
TEST(LayoutControls, EveryControlCanBeNamedAndWrongValuesAreReported)
{
    auto& registry = ViewClassRegistry::shared();
    for (const char* name : { "View", "ImageView", "Label", "Control", "Button", "Switch", "Slider", "SegmentedControl",
             "Stepper", "PageControl", "ActivityIndicatorView", "ProgressView", "TextField", "TextView", "SearchBar",
             "Toolbar", "NavigationBar", "ScrollView", "TableView", "PickerView", "DatePicker", "WebView", "Carousel",
             "VisualEffectView" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(registry.isRegistered(name));
        auto view = registry.make(name, Rect(0, 0, 100, 40));
        ASSERT_NE(view, nullptr);
    }

    LayoutConnections connections;
    // Connected so that the switch's entry has a single mistake, the unknown event "sparkled", and
    // the stepper's use of the same action has none.
    connections.action("go:", [] {});
    // Six mistakes are planted: a number for "text", the weight "huge", the event "sparkled", the
    // separator "wavy", the title state "pressed" and the system item "teleport". The stepper and
    // the spinner are faultless and must add nothing to the problems.
    auto result = LayoutLoader::loadFromText(R"({ "view": { "frame": [0, 0, 320, 200], "subviews": [
        { "class": "Label", "properties": { "text": 12, "numberOfLines": 2, "font": { "size": 14, "weight": "huge" } } },
        { "class": "Switch", "properties": { "on": true, "onTintColor": "#00ff00" }, "actions": { "sparkled": "go:" } },
        { "class": "Stepper", "properties": { "value": 7, "maximumValue": 10 }, "action": "go:" },
        { "class": "ActivityIndicatorView", "properties": { "style": "gray", "animating": true } },
        { "class": "TableView", "properties": { "style": "grouped", "rowHeight": 50, "separatorStyle": "wavy" } },
        { "class": "Button", "properties": { "title": { "normal": "A", "pressed": "B" } } },
        { "class": "Toolbar", "properties": { "items": [ { "system": "teleport" } ] } } ] } })",
        &connections);
    ASSERT_NE(result.root, nullptr);
    const auto& views = result.root->subviews();
    // A wrong property costs only that property: all seven views are built, in file order, which
    // the indexes below depend on.
    ASSERT_EQ(views.size(), 7u);
    auto* label = dynamic_cast<Label*>(views[0].get());
    ASSERT_NE(label, nullptr);
    // Read from the same properties as the unusable text and font, so one bad value must not stop
    // its neighbours from being applied.
    EXPECT_EQ(label->numberOfLines(), 2);
    auto* toggle = dynamic_cast<Switch*>(views[1].get());
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->onTintColor(), Color::green());
    auto* stepper = dynamic_cast<Stepper*>(views[2].get());
    ASSERT_NE(stepper, nullptr);
    EXPECT_EQ(stepper->value(), 7);
    auto* spinner = dynamic_cast<ActivityIndicatorView*>(views[3].get());
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->activityIndicatorViewStyle(), ActivityIndicatorViewStyle::Gray);
    EXPECT_TRUE(spinner->isAnimating());
    // The file started the animation; it is stopped here so that it does not run on past the test.
    spinner->stopAnimating();
    auto* table = dynamic_cast<TableView*>(views[4].get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->style(), TableViewStyle::Grouped);
    EXPECT_EQ(table->rowHeight(), 50);

    // Fonts by size, by name and size, or by weight.
    EXPECT_EQ(LayoutValues::font(nlohmann::json::parse(R"(["HelveticaNeue-Light", 15])"))->pointSize(), 15);
    // An object gives size and weight, a bare number gives the size alone, and an array needs both
    // name and size: with the size left out there is no font at all.
    EXPECT_EQ(LayoutValues::font(nlohmann::json::parse(R"({ "size": 13, "weight": "bold" })"))->weight(), Font::Bold);
    EXPECT_EQ(LayoutValues::font(nlohmann::json(12))->pointSize(), 12);
    EXPECT_FALSE(LayoutValues::font(nlohmann::json::parse(R"(["HelveticaNeue-Light"])")).has_value());

    // Searches for a word within the messages, so the tests do not fix their wording beyond naming
    // what was wrong.
    auto mentions = [&](const std::string& word) {
        return std::any_of(result.problems.begin(), result.problems.end(),
            [&](const std::string& p) { return p.find(word) != std::string::npos; });
    };
    for (const char* word : { "text", "font", "sparkled", "separatorStyle", "title", "items" })
        EXPECT_TRUE(mentions(word)) << word;
    // The exact count catches what the word search cannot: a mistake reported twice, or a
    // complaint about a value that is right.
    EXPECT_EQ(result.problems.size(), 6u);
    RunLoop::main().reset();
}

// The environment is read afresh at each lookup: the same process finds one folder before the
// variable is set, another while it is set, and the first again afterwards.
TEST(LayoutControls, FilesAreFoundInTheAssetsNamedByTheEnvironmentAndInTheProjectsAssets)
{
    namespace fs = std::filesystem;
    // Without a folder of its own the loader finds the demonstration's screens among the assets.
    EXPECT_NE(LayoutLoader::pathForLayout("ControlsFormScreen"), "");

    // The process id keeps test programs running at the same time out of each other's folder.
    fs::path assets = fs::temp_directory_path() / ("zx-layouts-" + std::to_string(::getpid()));
    fs::create_directories(assets / "layouts");
    std::ofstream(assets / "layouts" / "Only.json") << R"({ "view": { "class": "Label" } })";
    setenv("ZEPHYRIX_ASSETS", assets.c_str(), 1);
    EXPECT_EQ(LayoutLoader::pathForLayout("Only"), (assets / "layouts" / "Only.json").string());
    auto result = LayoutLoader::load("Only");
    EXPECT_NE(dynamic_cast<Label*>(result.root.get()), nullptr);
    unsetenv("ZEPHYRIX_ASSETS");
    // Asked while Only.json still exists on disk, so the empty answer shows that the folder is no
    // longer searched, not that the file is gone.
    EXPECT_EQ(LayoutLoader::pathForLayout("Only"), "");
    fs::remove_all(assets);
}

namespace {

// A row of each kind the settings screens have: a label left of a button that
// both widen, a spinner pinned by its left margin, a switch by its right one,
// a row of its own holding a label set to the right, and a button whose title
// is set to the left with insets.
const char* const kMirrorLayout = R"({ "view": { "frame": [0, 0, 320, 200],
    "autoresizing": ["flexibleWidth", "flexibleHeight"], "subviews": [
    { "class": "Label", "frame": [10, 10, 80, 30], "autoresizing": ["flexibleWidth"], "outlet": "city" },
    { "class": "Button", "frame": [90, 10, 185, 30], "autoresizing": ["flexibleWidth"], "outlet": "place",
      "properties": { "title": "Oslo" } },
    { "class": "ActivityIndicatorView", "frame": [285, 15, 20, 20], "outlet": "spinner" },
    { "class": "Switch", "frame": [255, 50, 51, 31], "autoresizing": ["flexibleLeftMargin"], "outlet": "toggle" },
    { "class": "View", "frame": [0, 100, 320, 44], "autoresizing": ["flexibleWidth"], "outlet": "row", "subviews": [
      { "class": "Label", "frame": [15, 0, 120, 44], "outlet": "days", "properties": { "textAlignment": "right" } },
      { "class": "Label", "frame": [140, 0, 40, 44], "outlet": "middle", "properties": { "textAlignment": "center" } },
      { "class": "Button", "frame": [200, 4, 100, 36], "autoresizing": ["flexibleLeftMargin", "flexibleWidth"],
        "outlet": "more", "properties": { "title": "More", "contentHorizontalAlignment": "left",
        "contentEdgeInsets": [0, 8, 0, 2] } } ] } ] } })";

// Builds the mirror layout in one direction and keeps its views by outlet name, so that two
// screens can be compared view by view. The connections hold addresses inside this object's map,
// so a copy's connections would still point into the original.
struct MirrorScreen {
    explicit MirrorScreen(LayoutLoader::Direction direction)
    {
        // Indexing the map creates a null entry and yields its address for the outlet. A std::map
        // never moves its entries, so the addresses stay good as later names are added; a vector
        // that grew would break them.
        for (const char* name : { "city", "place", "spinner", "toggle", "row", "days", "middle", "more" })
            connections.outlet(name, &views[name]);
        root = LayoutLoader::loadFromText(kMirrorLayout, &connections, direction).root;
    }

    LayoutConnections connections;
    std::map<std::string, View*> views;
    // Owns the view tree; the pointers in the map are valid only while this is held.
    std::shared_ptr<View> root;
};

// The distance from the right edge becomes the distance from the left. The city label at x 10, 80
// wide in 320, ends at 90 and so moves to x 230. Applying it twice gives the first frame back.
Rect mirroredIn(const Rect& frame, double width)
{
    return Rect(width - frame.maxX(), frame.y(), frame.width(), frame.height());
}

// Shares of a resize are worked out in floating point from either side.
void expectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

}

// Builds the file in both directions and resizes both alike. Working out the expected frames from
// the left-to-right screen avoids a table of numbers for every width, and tests the traded margins
// as well as the first placement.
TEST(LayoutMirroring, RightToLeftScreensAreTheMirrorImageOfTheFileAtEveryWidth)
{
    MirrorScreen ltr(LayoutLoader::Direction::LeftToRight);
    MirrorScreen rtl(LayoutLoader::Direction::RightToLeft);
    ASSERT_NE(ltr.root, nullptr);
    ASSERT_NE(rtl.root, nullptr);
    // Left to right, the file's frames stand as written.
    EXPECT_EQ(ltr.views["city"]->frame(), Rect(10, 10, 80, 30));
    EXPECT_EQ(ltr.views["days"]->frame(), Rect(15, 0, 120, 44));
    // The root has no container in the file to be flipped within, so its frame is the same in both
    // directions.
    EXPECT_EQ(rtl.root->frame(), ltr.root->frame());
    // Each view mirrored within its own container, at the file's width and
    // after the screen is widened or narrowed (as on a pad, or a small phone).
    for (double width : { 320.0, 1024.0, 300.0 }) {
        SCOPED_TRACE(width);
        for (auto* screen : { &ltr, &rtl })
            screen->root->setFrame(Rect(0, 0, width, 200));
        for (auto& [name, view] : ltr.views) {
            SCOPED_TRACE(name);
            ASSERT_NE(view, nullptr);
            ASSERT_NE(rtl.views[name], nullptr);
            // The width is that of the view's direct container: the root for most views, the row
            // for "days", "middle" and "more". Flipping the row must not flip its contents a
            // second time.
            double container = view->superview()->bounds().size.width;
            expectNear(rtl.views[name]->frame(), mirroredIn(view->frame(), container));
        }
    }
    // The label left of its button now stands right of it.
    EXPECT_GE(rtl.views["city"]->frame().minX(), rtl.views["place"]->frame().maxX() - 1e-9);
}

// Checks what mirroring does beyond frames: sides named in properties change over, centred text
// stays, and natural text becomes flush right.
TEST(LayoutMirroring, TextAndContentSetToOneSideMoveToTheOtherAndNaturalTextStartsAtTheRight)
{
    MirrorScreen ltr(LayoutLoader::Direction::LeftToRight);
    MirrorScreen rtl(LayoutLoader::Direction::RightToLeft);
    // The cast is not checked, so this may be asked only about outlets that are labels in the
    // layout.
    auto alignment
        = [](MirrorScreen& s, const char* name) { return dynamic_cast<Label*>(s.views[name])->textAlignment(); };
    EXPECT_EQ(alignment(ltr, "city"), TextAlignment::Natural);
    EXPECT_EQ(alignment(rtl, "city"), TextAlignment::Right);
    EXPECT_EQ(alignment(ltr, "days"), TextAlignment::Right);
    EXPECT_EQ(alignment(rtl, "days"), TextAlignment::Left);
    EXPECT_EQ(alignment(rtl, "middle"), TextAlignment::Center);
    auto* more = dynamic_cast<Button*>(rtl.views["more"]);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->contentHorizontalAlignment(), ControlContentHorizontalAlignment::Right);
    // The file's insets [0, 8, 0, 2] put 8 on the left and 2 on the right; mirrored, they trade
    // places along with the alignment.
    EXPECT_EQ(more->contentEdgeInsets().left, 2);
    EXPECT_EQ(more->contentEdgeInsets().right, 8);
    // What a control lays out inside itself is its own business: the centred
    // title of the place button stands where it stands left to right.
    auto* place = dynamic_cast<Button*>(ltr.views["place"]);
    auto* mirroredPlace = dynamic_cast<Button*>(rtl.views["place"]);
    // The title label gets its place when the button is laid out, so both buttons are laid out
    // before their title frames are compared.
    place->layoutIfNeeded();
    mirroredPlace->layoutIfNeeded();
    EXPECT_EQ(mirroredPlace->titleLabel()->frame(), place->titleLabel()->frame());
    EXPECT_EQ(mirroredPlace->titleLabel()->textAlignment(), place->titleLabel()->textAlignment());
}

TEST(LayoutMirroring, TheDirectionFollowsTheProviderElseTheFirstPreferredLanguage)
{
    // Holds the program's own choice of direction while one is in force. It is declared outside
    // the inner block so that the override set at the end lasts until the test is over.
    std::optional<AppContext::Scope> layoutDirection;
    struct Case {
        const char* language;
        bool rightToLeft;
    };
    // Case does not matter and a region after "-" or "_" is ignored, but the language must match
    // as a whole: "arn" begins with "ar" and is still left to right, as is an empty name.
    for (const Case& c : { Case { "ar", true }, Case { "he-IL", true }, Case { "fa_IR", true }, Case { "ur", true },
             Case { "AR-eg", true }, Case { "en-US", false }, Case { "ru", false }, Case { "ja", false },
             Case { "arn", false }, Case { "", false } })
        EXPECT_EQ(LayoutLoader::isRightToLeftLanguage(c.language), c.rightToLeft) << c.language;

    using Direction = LayoutLoader::Direction;
    {
        ScopedLocale arabic("ar_EG", { "ar" });
        EXPECT_EQ(LayoutLoader::direction(), Direction::RightToLeft);
        // A screen loaded without a direction takes the current one.
        LayoutConnections connections;
        Label* label = nullptr;
        connections.outlet("label", &label);
        // The root holds the label the outlet points at.
        auto root = LayoutLoader::loadFromText(
            R"({ "view": { "frame": [0, 0, 300, 50], "subviews": [
                { "class": "Label", "frame": [10, 5, 100, 40], "outlet": "label" } ] } })",
            &connections);
        ASSERT_NE(label, nullptr);
        // Mirrored within 300: the label ends at 110 in the file, so it starts at 300 - 110 = 190.
        EXPECT_EQ(label->frame(), Rect(190, 5, 100, 40));
        // The program's own choice of language outweighs the system's.
        layoutDirection.emplace(AppContext::amended<LayoutLoader::Hooks>(
            [&](LayoutLoader::Hooks& hooks) { hooks.direction = [] { return Direction::LeftToRight; }; }));
        EXPECT_EQ(LayoutLoader::direction(), Direction::LeftToRight);
        // Ended by hand so that the English locale below is asked with no provider in the way.
        layoutDirection.reset();
    }
    // Arabic stands second in the list and must not count; only the first preferred language
    // decides.
    ScopedLocale english("en_US", { "en-US", "ar" });
    EXPECT_EQ(LayoutLoader::direction(), Direction::LeftToRight);
    layoutDirection.emplace(AppContext::amended<LayoutLoader::Hooks>(
        [&](LayoutLoader::Hooks& hooks) { hooks.direction = [] { return Direction::RightToLeft; }; }));
    EXPECT_EQ(LayoutLoader::direction(), Direction::RightToLeft);
}

// A switch is read by the label of its row: the label may come before or
// after it in the file, the name follows the label's text, a label set on the
// switch itself still wins, and a link to no outlet is reported.
TEST(LayoutControls, AControlLabelledByARowLabelIsReadByThatLabelsText)
{
    LayoutConnections connections;
    Label* later = nullptr;
    Label* earlier = nullptr;
    connections.outlet("later", &later);
    connections.outlet("earlier", &earlier);
    // The two good links cover both orders: the first switch comes before its label, so the link
    // cannot be settled while that switch is being read, and the second comes after. The last
    // switch names an outlet that no label has.
    auto result = LayoutLoader::loadFromText(R"({ "view": { "frame": [0, 0, 320, 100], "subviews": [
        { "class": "Switch", "frame": [255, 10, 51, 31], "labelledBy": "later" },
        { "class": "Label", "frame": [10, 10, 235, 31], "outlet": "later", "properties": { "text": "Rain alerts" } },
        { "class": "Label", "frame": [10, 50, 235, 31], "outlet": "earlier" },
        { "class": "Switch", "frame": [255, 50, 51, 31], "labelledBy": "earlier" },
        { "class": "Switch", "frame": [255, 90, 51, 31], "labelledBy": "missing" } ] } })",
        &connections, LayoutLoader::Direction::LeftToRight);
    ASSERT_NE(result.root, nullptr);
    const auto& views = result.root->subviews();
    ASSERT_EQ(views.size(), 5u);
    EXPECT_EQ(views[0]->accessibilityName(), "Rain alerts");
    // A linked label without text gives an empty name, and this is not a problem to report.
    EXPECT_EQ(views[3]->accessibilityName(), "") << "the label shows no text yet";
    ASSERT_NE(earlier, nullptr);
    // Set after loading, so the name can only be right if it is read from the label when asked and
    // not copied when the file was read.
    earlier->setText("Alertes de pluie");
    EXPECT_EQ(views[3]->accessibilityName(), "Alertes de pluie") << "the name follows the label";
    views[3]->setAccessibilityLabel("Own");
    EXPECT_EQ(views[3]->accessibilityName(), "Own");
    EXPECT_EQ(views[4]->accessibilityName(), "");
    // Only the link to "missing" is reported; the label without text adds nothing.
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_NE(result.problems[0].find("missing"), std::string::npos) << result.problems[0];
    RunLoop::main().reset();
}

namespace {

// Values by key, as a program's settings keep them; every write is counted as
// kept and announced, as a store does.
class MemoryStore : public BoundValueStore {
public:
    // An unknown key gives no value rather than 0, which is how a setting that does not exist is
    // told from one that is off.
    std::optional<int> boundValue(const std::string& key) override
    {
        auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional<int>(found->second);
    }
    // The value is stored before the change is announced, because controls that hear of it read
    // the store again and would otherwise show the old one. The announcement names the key and is
    // made even when the value is the same as before.
    void setBoundValue(const std::string& key, int value) override
    {
        values[key] = value;
        ++saves;
        NotificationCenter::defaultCenter().post(
            kChangedNotification, this, { { kKeyInfo, PlistValue(std::string(key)) } });
    }
    // Open to the tests, which write here directly to change a value without an announcement.
    std::map<std::string, int> values;
    int saves { 0 };
};

// A screen whose controls are tied to settings instead of being read and written by its own code.
// Its store is only created here: a test must hand it to the setting bindings before the view is
// first asked for, since loading reads the values.
class BoundScreen : public ViewController {
public:
    BoundScreen()
        : ViewController("BoundScreen")
    {
        outlet("moon", &moon);
        outlet("copy", &copy);
        outlet("hours", &hours);
        outlet("list", &list);
        // Records what the store holds at the moment the action runs, which shows whether the
        // value was written before or after the action.
        action("moonChanged:", [this] { heardMoon.push_back(store->values["moon"]); });
    }
    void loadView() override
    {
        // "moon" and "copy" share one setting so that one can be seen following the other, and
        // "copy" is switched on in the file to conflict with a stored 0. The segments stand for 1,
        // 2 and 4, so that a value cannot be mistaken for a segment's index.
        auto result = LayoutLoader::loadFromText(R"({ "view": { "frame": [0, 0, 320, 200], "subviews": [
            { "class": "Switch", "outlet": "moon", "setting": "moon", "action": "moonChanged:" },
            { "class": "Switch", "outlet": "copy", "setting": "moon", "properties": { "on": true } },
            { "class": "SegmentedControl", "outlet": "hours",
              "properties": { "items": ["1", "2", "4"] }, "setting": { "key": "hours", "values": [1, 2, 4] } },
            { "class": "TableView", "outlet": "list",
              "rows": [ { "title": "Show the moon", "setting": "moon" }, { "title": "Hours", "setting": "hours" } ] }
            ] } })",
            &layoutConnections(), LayoutLoader::Direction::LeftToRight);
        // Kept so that a test can look at them, since loadView itself returns nothing.
        problems = result.problems;
        setView(result.root);
    }
    std::shared_ptr<MemoryStore> store { std::make_shared<MemoryStore>() };
    Switch* moon { nullptr };
    Switch* copy { nullptr };
    SegmentedControl* hours { nullptr };
    TableView* list { nullptr };
    std::vector<int> heardMoon;
    std::vector<std::string> problems;
};

} // namespace

// A switch and a segmented control bound to settings show the stored values
// when built and each time the screen is shown, write the user's choice before
// the screen's own action runs, and follow every change the store announces.
TEST(LayoutSettings, BoundControlsReadWhenShownWriteOnChangeAndFollowTheStore)
{
    BoundScreen screen;
    screen.store->values = { { "moon", 0 }, { "hours", 4 } };
    // The store comes first: the call to view() on the next line loads the layout, and the
    // controls take their values then.
    screen.layoutConnections().settingBindings().setStore(screen.store);
    screen.view();
    EXPECT_TRUE(screen.problems.empty()) << screen.problems.front();
    ASSERT_TRUE(screen.moon && screen.copy && screen.hours && screen.list);
    EXPECT_FALSE(screen.moon->isOn());
    EXPECT_FALSE(screen.copy->isOn()) << "the store's value wins over the file's";
    // The stored 4 is third in [1, 2, 4], hence index 2.
    EXPECT_EQ(screen.hours->selectedSegmentIndex(), 2);

    screen.moon->setOn(true);
    // The event is sent by hand in place of a user's touch; it is what makes the binding write the
    // value.
    screen.moon->sendActionsForControlEvents(ControlEventValueChanged);
    EXPECT_EQ(screen.store->values["moon"], 1);
    EXPECT_EQ(screen.store->saves, 1);
    EXPECT_EQ(screen.heardMoon, std::vector<int> { 1 }) << "the action finds the value stored";
    EXPECT_TRUE(screen.copy->isOn()) << "a control bound to the same setting follows";

    screen.hours->setSelectedSegmentIndex(1);
    screen.hours->sendActionsForControlEvents(ControlEventValueChanged);
    // Segment 1 stands for the value 2, so the store must receive 2 and not the index.
    EXPECT_EQ(screen.store->values["hours"], 2) << "a segment writes its own value";

    // Changed behind the screen's back, without a word: read when shown.
    screen.store->values = { { "moon", 0 }, { "hours", 3 } };
    // The map was replaced without an announcement, so the switch still shows the old value until
    // the screen appears.
    EXPECT_TRUE(screen.moon->isOn());
    // Plays the screen's appearing, without animation, which makes the bindings read the store
    // again.
    screen.beginAppearanceTransition(true, false);
    screen.endAppearanceTransition();
    EXPECT_FALSE(screen.moon->isOn());
    EXPECT_FALSE(screen.copy->isOn());
    EXPECT_EQ(screen.hours->selectedSegmentIndex(), 1) << "no segment stands for 3: the selection stays";

    auto& bindings = screen.layoutConnections().settingBindings();
    const auto& rows = bindings.listRows(*screen.list);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "Show the moon");
    EXPECT_EQ(rows[1].key, "hours");
    // A row's switch, made by the list, is bound like any other and goes with its cell.
    {
        auto rowSwitch = Switch::create();
        // A false result means the binding was made. The count then goes from three, the controls
        // of the file, to four; the list's rows do not count until a switch is bound for them.
        EXPECT_FALSE(bindings.bind(rowSwitch, rows[0].key));
        EXPECT_EQ(bindings.boundCount(), 4u);
        screen.store->setBoundValue("moon", 1);
        EXPECT_TRUE(rowSwitch->isOn());
        EXPECT_TRUE(screen.moon->isOn());
    }
    // The switch ended with its block and its binding with it, so the bindings must not keep a
    // control alive. Otherwise every row switch ever made would go on being updated.
    EXPECT_EQ(bindings.boundCount(), 3u);
}

// What cannot be bound is reported and the control left as the file made it.
TEST(LayoutSettings, BindingsThatCannotBeMadeAreReported)
{
    struct Case {
        const char* node;
        const char* problem;
        bool withStore;
    };
    // Each node has exactly one thing wrong with it, since the loop expects a single problem. The
    // expected text is only part of the message.
    const Case cases[] = {
        { R"({ "class": "Switch", "setting": "sun" })", "setting sun is not one a control can show", true },
        { R"({ "class": "Label", "setting": "moon" })", "only a switch or a segmented control", true },
        { R"({ "class": "Switch", "setting": { "key": "moon", "values": [1] } })", "a switch takes no values", true },
        { R"({ "class": "SegmentedControl", "properties": { "items": ["a", "b"] },
              "setting": { "key": "moon", "values": [1, 2, 3] } })",
            "lists 3 values for 2 segments", true },
        { R"({ "class": "SegmentedControl", "setting": { "key": "moon", "values": ["x"] } })", "not a whole number",
            true },
        { R"({ "class": "Switch", "setting": 7 })", "unreadable setting", true },
        { R"({ "class": "Switch", "setting": "moon", "properties": { "on": true } })", "has no store", false },
        { R"({ "class": "TableView", "rows": [ { "title": "Moon" } ] })", "without a title and a setting", true },
        { R"({ "class": "TableView", "rows": [ { "title": "Sun", "setting": "sun" } ] })", "row setting sun is not one",
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        LayoutConnections connections;
        auto store = std::make_shared<MemoryStore>();
        // "moon" is the only setting the store knows, which is what makes "sun" an unknown one.
        store->values["moon"] = 0;
        if (c.withStore)
            connections.settingBindings().setStore(store);
        // The node becomes the root view itself, so the control under test is the result's root.
        auto result = LayoutLoader::loadFromText(
            std::string(R"({ "view": )") + c.node + " }", &connections, LayoutLoader::Direction::LeftToRight);
        ASSERT_NE(result.root, nullptr);
        ASSERT_EQ(result.problems.size(), 1u);
        EXPECT_NE(result.problems[0].find(c.problem), std::string::npos) << result.problems[0];
        // A binding that was refused leaves nothing behind, neither a bound control nor a list
        // row.
        EXPECT_EQ(connections.settingBindings().boundCount(), 0u);
        EXPECT_TRUE(connections.settingBindings().listRows(*result.root).empty());
        if (auto* toggle = dynamic_cast<Switch*>(result.root.get())) {
            // Of the switches here, only the one tested without a store is set on by its file, so
            // it must be on; the others must still be off, although a store is present.
            EXPECT_EQ(toggle->isOn(), !c.withStore);
        }
    }
}
