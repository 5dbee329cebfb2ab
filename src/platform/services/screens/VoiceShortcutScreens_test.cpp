/*
 * Drives the add-to-Siri button and its two screens with taps on an offscreen host, and checks the
 * centre, the delegate calls and the drawn pixels. A small settings screen acts as delegate to all
 * three and writes each call into a list of events. The fixture puts that screen in a window and
 * clears the shared centre before and after each test. Taps run frames until the presentation has
 * moved, so the checks after them see the settled state.
 */
#include "platform/services/VoiceShortcutCenter.h"
#include "platform/services/screens/AddVoiceShortcutButton.h"
#include "platform/services/screens/AddVoiceShortcutViewController.h"
#include "platform/services/screens/EditVoiceShortcutViewController.h"

#include <platform/base/Clock.h>
#include <platform/hosts/OffscreenHost.h>
#include <platform/runtime/RunLoop.h>
#include <platform/ui/Screen.h>
#include <platform/ui/Window.h>

#include <gtest/gtest.h>

using namespace zx;

namespace {

// A settings screen with one add-to-Siri button, answering the button and the
// two screens as a program does: present, then dismiss and look again.
class ShortcutScreen : public ViewController,
                       public AddVoiceShortcutButtonDelegate,
                       public AddVoiceShortcutViewControllerDelegate,
                       public EditVoiceShortcutViewControllerDelegate {
public:
    // The button exists before the view loads, so a test can reach it at once; its delegate is set
    // in viewDidLoad().
    explicit ShortcutScreen(Shortcut shortcut)
        : button(std::make_shared<AddVoiceShortcutButton>(AddVoiceShortcutButtonStyle::BlackOutline, shortcut))
    { }
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::white());
        button->setFrame(Rect(20, 400, 200, 44));
        button->setDelegate(this);
        view()->addSubview(button);
    }
    void presentAddVoiceShortcutViewController(
        std::shared_ptr<AddVoiceShortcutViewController> controller, AddVoiceShortcutButton&) override
    {
        events.push_back("present add");
        // The button hands over a controller without a delegate. Unless it is set here, Done and
        // Cancel would reach nobody and the screen would stay up.
        controller->setDelegate(this);
        presentViewController(controller, true);
    }
    void presentEditVoiceShortcutViewController(
        std::shared_ptr<EditVoiceShortcutViewController> controller, AddVoiceShortcutButton&) override
    {
        events.push_back("present edit");
        controller->setDelegate(this);
        presentViewController(controller, true);
    }
    void addVoiceShortcutViewControllerDidFinishWithVoiceShortcut(AddVoiceShortcutViewController&,
        const std::optional<VoiceShortcut>& shortcut, const std::optional<std::string>& error) override
    {
        // The separator is appended with or without an error, so a successful add reads "added
        // Tides please " with a space at the end. The expectations below include it.
        events.push_back("added " + (shortcut ? shortcut->invocationPhrase : "nothing") + " " + error.value_or(""));
        finish();
    }
    void addVoiceShortcutViewControllerDidCancel(AddVoiceShortcutViewController&) override
    {
        events.push_back("add cancelled");
        finish();
    }
    void editVoiceShortcutViewControllerDidUpdateVoiceShortcut(EditVoiceShortcutViewController&,
        const std::optional<VoiceShortcut>& shortcut, const std::optional<std::string>& error) override
    {
        events.push_back("updated " + (shortcut ? shortcut->invocationPhrase : "nothing") + " " + error.value_or(""));
        finish();
    }
    void editVoiceShortcutViewControllerDidDeleteVoiceShortcutWithIdentifier(
        EditVoiceShortcutViewController&, const std::string& identifier) override
    {
        events.push_back("deleted " + identifier);
        finish();
    }
    void editVoiceShortcutViewControllerDidCancel(EditVoiceShortcutViewController&) override
    {
        events.push_back("edit cancelled");
        finish();
    }
    // Each ending comes through here, because the screens do not dismiss themselves. The button is
    // refreshed by hand, as it hears nothing from the centre.
    void finish()
    {
        dismissViewControllerAnimated(true);
        button->refresh();
    }

    std::shared_ptr<AddVoiceShortcutButton> button;
    std::vector<std::string> events;
};

Shortcut tideShortcut()
{
    UserActivity tide;
    tide.activityType = "TideIntent";
    tide.title = "Tide times and tide charts";
    tide.suggestedInvocationPhrase = "Show me tide times";
    tide.eligibleForPrediction = true;
    // Only the activity type matters when the centre looks for a match. The title is what the add
    // screen is expected to describe, and the suggested phrase is what its field starts with.
    return { tide, "" };
}

struct VoiceShortcutScreensTest : ::testing::Test {
    // Declared first, so the manual clock is in place before the window and screen are built and
    // goes away after them.
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<ShortcutScreen> screen = std::make_shared<ShortcutScreen>(tideShortcut());
    OffscreenHost host;
    VoiceShortcutCenter& center = VoiceShortcutCenter::shared();

    VoiceShortcutScreensTest()
    {
        // The centre is shared by the whole process, so entries left by another test would change
        // the button's title and the counts.
        center.resetForTesting();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        host.renderFrame();
    }
    ~VoiceShortcutScreensTest() override
    {
        center.resetForTesting();
        RunLoop::main().reset();
    }
    // A tap, then frames until the screens have moved.
    void tap(View* view)
    {
        host.tap(view->convertPointToView(view->bounds().center(), nullptr));
        // Ten steps of 0.1 advance the host by 1.0 in all, with a frame drawn after each, to let
        // an animated present or dismiss finish.
        for (int frame = 0; frame < 10; ++frame) {
            host.advance(0.1);
            host.renderFrame();
        }
    }
    // Gives null both when nothing is presented and when the screen is of another type, so the
    // tests assert the pointer before using it.
    template<typename T> T* presented() { return dynamic_cast<T*>(screen->presentedViewController()); }
    int darkPixels(View* view)
    {
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        // The view's bounds are converted out of its own coordinates and scaled to pixels. With a
        // scale of 2, a button at 20, 400 sized 200 by 44 covers columns 40 to 439 and rows 800 to
        // 887.
        Rect r = view->convertRectToView(view->bounds(), nullptr);
        int count = 0;
        for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y) {
            for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x) {
                Color c = image->pixel(x, y);
                // A pixel counts as dark when its three channels add up to less than 1.2. White
                // gives 3 and black 0, so black text or the button's black background counts and a
                // plain white screen does not.
                count += c.r + c.g + c.b < 1.2;
            }
        }
        return count;
    }
};

TEST_F(VoiceShortcutScreensTest, AddingThenDeletingThroughTheButtonsScreens)
{
    EXPECT_EQ(screen->button->currentTitle(), "Add to Siri");
    tap(screen->button.get());
    auto* add = presented<AddVoiceShortcutViewController>();
    ASSERT_TRUE(add);
    // The tap is reported once, and as an add, because the centre was emptied by the fixture.
    EXPECT_EQ(screen->events, std::vector<std::string> { "present add" });
    // The screen covers the window and shows what the shortcut opens and the phrase to say.
    EXPECT_EQ(add->phrase(), "Show me tide times");
    EXPECT_EQ(add->descriptionLabel()->text(), "Tide times and tide charts");
    EXPECT_GT(darkPixels(add->phraseField()), 30) << "the phrase is written in its field";
    // The button's style has a black background, so zero dark pixels means that it is covered, not
    // merely pale.
    EXPECT_EQ(darkPixels(screen->button.get()), 0) << "the settings screen is hidden under it";

    // No phrase, no Done.
    add->setPhrase("");
    EXPECT_FALSE(add->doneButton()->isEnabled());
    tap(add->doneButton());
    // The one event is still "present add": the tap on the disabled button reached no delegate.
    EXPECT_EQ(screen->events.size(), 1u);
    EXPECT_TRUE(center.voiceShortcuts().empty());

    add->setPhrase("Tides please");
    tap(add->doneButton());
    EXPECT_EQ(screen->events.back(), "added Tides please ");
    EXPECT_FALSE(screen->presentedViewController());
    ASSERT_EQ(center.voiceShortcuts().size(), 1u);
    // A copy, so its identifier can still be compared after the entry is deleted below.
    VoiceShortcut kept = center.voiceShortcuts()[0];
    EXPECT_EQ(kept.shortcut.userActivity->activityType, "TideIntent");
    EXPECT_EQ(screen->button->currentTitle(), "Added to Siri");
    EXPECT_GT(darkPixels(screen->button.get()), 0) << "the settings screen shows again";

    // Now the button opens the edit screen, whose delete removes the shortcut.
    tap(screen->button.get());
    auto* edit = presented<EditVoiceShortcutViewController>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->phrase(), "Tides please");
    EXPECT_EQ(edit->voiceShortcut().identifier, kept.identifier);
    tap(edit->deleteButton());
    EXPECT_EQ(screen->events.back(), "deleted " + kept.identifier);
    EXPECT_TRUE(center.voiceShortcuts().empty());
    // The title goes back because finish() looks in the centre again after the deletion.
    EXPECT_EQ(screen->button->currentTitle(), "Add to Siri");
}

TEST_F(VoiceShortcutScreensTest, CancelKeepsEverythingAndEditingChangesThePhrase)
{
    tap(screen->button.get());
    auto* add = presented<AddVoiceShortcutViewController>();
    ASSERT_TRUE(add);
    tap(add->cancelButton());
    EXPECT_EQ(screen->events.back(), "add cancelled");
    EXPECT_TRUE(center.voiceShortcuts().empty());
    EXPECT_EQ(screen->button->currentTitle(), "Add to Siri");

    VoiceShortcut kept = center.addVoiceShortcut(tideShortcut(), "Tides");
    // A second entry of another kind, added later. The lookup walks from the newest, so this one
    // is tried first and must be passed over for the tide shortcut.
    center.addVoiceShortcut({ std::nullopt, "NowIntent" }, "Weather now");
    screen->button->refresh();
    tap(screen->button.get());
    auto* edit = presented<EditVoiceShortcutViewController>();
    ASSERT_TRUE(edit);
    edit->setPhrase("Tide chart");
    tap(edit->cancelButton());
    EXPECT_EQ(screen->events.back(), "edit cancelled");
    // The new phrase was only in the edit screen's field, and cancelling drops it with the screen.
    EXPECT_EQ(center.voiceShortcutForShortcut(tideShortcut())->invocationPhrase, "Tides");

    tap(screen->button.get());
    // The earlier pointer belonged to the dismissed screen; each tap makes a new controller, so it
    // is fetched again.
    edit = presented<EditVoiceShortcutViewController>();
    ASSERT_TRUE(edit);
    edit->setPhrase("Tide chart");
    tap(edit->doneButton());
    EXPECT_EQ(screen->events.back(), "updated Tide chart ");
    EXPECT_EQ(center.voiceShortcutForShortcut(tideShortcut())->invocationPhrase, "Tide chart");
    // The update goes by identifier, so the other entry keeps its phrase.
    EXPECT_EQ(center.voiceShortcutForShortcut({ std::nullopt, "NowIntent" })->invocationPhrase, "Weather now");

    // Deleted elsewhere while the edit screen showed: Done reports it.
    tap(screen->button.get());
    edit = presented<EditVoiceShortcutViewController>();
    ASSERT_TRUE(edit);
    // Deleted straight in the centre, behind the screen's back. The edit screen still holds its
    // copy and a phrase, so Done is not stopped by the empty-phrase check and gets as far as the
    // failing update.
    center.deleteVoiceShortcut(kept.identifier);
    tap(edit->doneButton());
    EXPECT_EQ(
        screen->events.back(), std::string("updated nothing ") + EditVoiceShortcutViewController::kNoLongerExists);
    // A failed update also ends in finish(), so the button finds no entry and offers to add again.
    EXPECT_EQ(screen->button->currentTitle(), "Add to Siri");
}

} // namespace
