// The accessibility tree as the bus reads it, answered from live views
// without a bus: roles, names, what is left out, actions and the keyboard
// focus that walks the same tree.

#include "platform/accessibility/AccessibleObjects.h"
#include "platform/accessibility/AtspiRole.h"
#include "platform/runtime/AppContext.h"

#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/ModalDialogView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/views/AccessibilityNotice.h"

#include "platform/base/Clock.h"
#include "platform/base/GLibHandles.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zx;

namespace {

// A dialog that stays where the test puts it.
class PlainDialog : public ModalDialogView {
public:
    using ModalDialogView::ModalDialogView;

protected:
    // The hooks are empty so that the frame given to place() stands: the placement test counts on
    // a dialog whose corner stays at (100, 10).
    void layoutDialog(const Rect&) override { }
    void notifyClicked(int) override { }
    void notifyWillPresent() override { }
    void notifyDidPresent() override { }
    void notifyWillDismiss(int) override { }
    void notifyDidDismiss(int) override { }
};

// Members are built in the order written and destroyed in reverse, so the manual clock is in force
// before the window is made and outlasts it. "Tester" is the program's name, which the root
// answers to and which the window, having no name of its own, goes by too.
struct AccessibleObjectsTest : ::testing::Test {
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    AccessibleObjects objects { "Tester" };
    // Empty unless a test fills it. The scope it then holds keeps the amended layout hooks in
    // force until the destructor resets it, so a right-to-left test does not turn the next one
    // around.
    std::optional<AppContext::Scope> layoutDirection;

    // The window has to be shown: the root's children are the shown windows, and focusOrder and
    // KeyboardFocus are handed no window to look in.
    AccessibleObjectsTest() { window->makeKeyAndVisible(); }
    // Runs while the window and its views still exist. The keyboard focus and the main run loop
    // are shared by the whole process, so whatever a test left in them would otherwise reach the
    // next test.
    ~AccessibleObjectsTest() override
    {
        KeyboardFocus::shared().clear();
        layoutDirection.reset();
        RunLoop::main().reset();
    }

    // The frame is in the coordinates of the view it goes into, which is the window unless another
    // is given. The order of calls matters: a view placed later lies over its earlier siblings,
    // and the tests on covering rely on that.
    template<typename T> std::shared_ptr<T> place(std::shared_ptr<T> view, Rect frame, View* in = nullptr)
    {
        view->setFrame(frame);
        (in ? in : window.get())->addSubview(view);
        return view;
    }

    // A call's reply as GVariant's text, or "error: <name>".
    std::string ask(const View* view, const char* interface, const char* method, GVariant* parameters = nullptr)
    {
        // g_variant_new returns a floating reference that nobody owns yet. Sinking it here lets
        // the handle free the parameters on both the error path and the normal one; a call without
        // parameters gets the empty tuple a bus message would carry.
        GVariantRef owned(parameters ? g_variant_ref_sink(parameters) : g_variant_ref_sink(g_variant_new("()")));
        // pathOf must come before the call is resolved, since it is what makes the view known by
        // its path. Each question thus goes the whole way from path to view, as a reader's would.
        auto reply = objects.call(objects.pathOf(view), interface, method, owned.get());
        if (!reply.errorName.empty())
            return "error: " + reply.errorName;
        // Read only after the error check, because a reply that carries an error may have no
        // value. The value arrives floating, so it is sunk to be owned here.
        GVariantRef value(g_variant_ref_sink(reply.value));
        // Printed without type annotations, which is the form the expected texts take: a role
        // number reads (43,) and not (uint32 43,). A tuple of one keeps its trailing comma, and a
        // property comes wrapped as a variant in angle brackets, as in (<'Done'>,).
        GLibString text(g_variant_print(value.get(), FALSE));
        return text.get();
    }
    // Asks through the Properties interface, so the expected text is a variant in a tuple; nullptr
    // asks the root.
    std::string nameOf(const View* view)
    {
        return ask(
            view, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.a11y.atspi.Accessible", "Name"));
    }
    // The window's children as the tree exposes them, not its subviews: a plain container is
    // passed over and what it holds is listed in its place.
    std::vector<View*> elements() { return AccessibilityTree::children(*window); }
};

TEST_F(AccessibleObjectsTest, EachKindOfViewHasItsRoleAndName)
{
    auto titled = Button::create();
    titled->setTitle("Done");
    auto iconOnly = Button::create();
    iconOnly->setAccessibilityLabel("Menu");
    auto label = Label::create();
    label->setText("12°");
    auto toggle = Switch::create();
    toggle->setAccessibilityLabel("Alerts");
    auto slider = Slider::create();
    auto stepper = Stepper::create();
    auto field = TextField::create();
    field->setText("Lon");
    field->setPlaceholder("Search");
    auto cell = TableViewCell::create(TableViewCellStyle::Subtitle);
    cell->textLabel()->setText("London");
    cell->detailTextLabel()->setText("United Kingdom");
    auto picture = ImageView::create();
    picture->setAccessibilityLabel("Light rain");
    auto plainWithLabel = View::create();
    plainWithLabel->setAccessibilityLabel("3 PM, 12°, light rain");

    struct Case {
        std::shared_ptr<View> view;
        AtspiRole role;
        const char* name;
    };
    const Case cases[] = {
        { titled, { 43, "push button" }, "Done" },
        { iconOnly, { 43, "push button" }, "Menu" },
        { label, { 29, "label" }, "12°" },
        { toggle, { 62, "toggle button" }, "Alerts" },
        { slider, { 51, "slider" }, "" },
        { stepper, { 52, "spin button" }, "" },
        // What was typed is the field's text; its name is what it asks for.
        { field, { 79, "entry" }, "Search" },
        { cell, { 56, "table cell" }, "London, United Kingdom" },
        { picture, { 27, "image" }, "Light rain" },
        { plainWithLabel, { 27, "image" }, "3 PM, 12°, light rain" },
        { window, { 23, "frame" }, "Tester" },
    };
    // Raised before each use, so the frames start at y 40 and step by 40 while being 36 high. The
    // gaps matter: views that overlapped could cover one another and drop out of the tree, and the
    // count below would fail.
    double y = 0;
    for (const auto& each : cases) {
        if (each.view != window)
            place(each.view, Rect(10, y += 40, 200, 36));
    }
    // A second pass, after everything is placed. The role is checked twice, once straight from the
    // table of roles and once through the bus call, so a failure shows which of the two went
    // wrong.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.role.name);
        auto role = AtspiRole::of(each.view->accessibilityRole());
        EXPECT_EQ(role.number, each.role.number);
        EXPECT_STREQ(role.name, each.role.name);
        EXPECT_EQ(ask(each.view.get(), "org.a11y.atspi.Accessible", "GetRole"),
            "(" + std::to_string(each.role.number) + ",)");
        EXPECT_EQ(ask(each.view.get(), "org.a11y.atspi.Accessible", "GetRoleName"),
            std::string("('") + each.role.name + "',)");
        // GVariant itself quotes the expected name, so quoting and characters such as the degree
        // sign come out the same way on both sides.
        GLibString quoted(g_variant_print(g_variant_new_string(each.name), FALSE));
        EXPECT_EQ(nameOf(each.view.get()), std::string("(<") + quoted.get() + ">,)");
    }
    // One element for each placed view, the window being the case left out. The cell counts once:
    // its two labels are folded into "London, United Kingdom" and are not listed beside it.
    EXPECT_EQ(elements().size(), std::size(cases) - 1);
    EXPECT_EQ(ask(nullptr, "org.a11y.atspi.Accessible", "GetRoleName"), "('application',)");
    EXPECT_EQ(nameOf(nullptr), "(<'Tester'>,)");
}

// A view is reached by its own path alone: a path with more after the
// number, or the number written another way, names no object.
TEST_F(AccessibleObjectsTest, OnlyAViewsOwnPathReachesIt)
{
    auto label = place(Label::create(), Rect { 10, 10, 100, 20 });
    label->setText("Brest");
    std::string path = objects.pathOf(label.get());
    // The number alone, to be put back together below in forms that a lenient number parser would
    // take for the same id.
    std::string id = path.substr(std::string(AccessibleObjects::kPathPrefix).size());
    // Takes a path as text, where ask() would make the right one from a view, so that wrong paths
    // can be sent too.
    auto name = [&](const std::string& asked) {
        GVariantRef parameters(g_variant_ref_sink(g_variant_new("(ss)", "org.a11y.atspi.Accessible", "Name")));
        auto reply = objects.call(asked, "org.freedesktop.DBus.Properties", "Get", parameters.get());
        if (!reply.errorName.empty())
            return std::string("error");
        GVariantRef value(g_variant_ref_sink(reply.value));
        GLibString text(g_variant_print(value.get(), FALSE));
        return std::string(text.get());
    };
    EXPECT_EQ(name(path), "(<'Brest'>,)");
    // With an id of 7, "07" and "+7" have the same numeric value and yet must fail, so comparing
    // parsed numbers is not enough. The bare prefix has no number at all, and the long run of
    // nines goes past the 64 bits an id is kept in.
    for (const std::string& other :
        { path + "a", path + " ", path + "/1", path + ".0", std::string(AccessibleObjects::kPathPrefix) + "0" + id,
            std::string(AccessibleObjects::kPathPrefix) + "+" + id, std::string(AccessibleObjects::kPathPrefix),
            path + "99999999999999999999999" })
        EXPECT_EQ(name(other), "error") << other;
}

TEST_F(AccessibleObjectsTest, HiddenCoveredAndOffWindowViewsAreLeftOut)
{
    // It has no label, role or background of its own, so the tree shows its label directly under
    // the window.
    auto container = place(View::create(), Rect(0, 0, 300, 300));
    auto inContainer = place(Label::create(), Rect(10, 10, 100, 20), container.get());
    inContainer->setText("shown through its container");
    auto hidden = place(Label::create(), Rect(10, 40, 100, 20));
    hidden->setHidden(true);
    auto faded = place(Label::create(), Rect(10, 70, 100, 20));
    faded->setAlpha(0);
    // Spans x from -500 to -400, wholly left of the window.
    auto outside = place(Label::create(), Rect(-500, 10, 100, 20));
    auto underOpaque = place(Label::create(), Rect(10, 400, 100, 20));
    // Placed after the label and opaque: it spans y 390 to 450, over the label's 400 to 420. It
    // has no name, so it is not listed itself either.
    auto cover = place(View::create(), Rect(0, 390, 300, 60));
    cover->setBackgroundColor(Color(1, 1, 1));
    EXPECT_EQ(elements(), std::vector<View*> { inContainer.get() });

    // A dialog shuts out the rest of the window by being modal, not by covering it: the first
    // label starts at x 10 and the dialog at x 20, so part of the label is still in sight, yet it
    // is no longer exposed.
    auto dialog = place(std::make_shared<PlainDialog>(), Rect(20, 20, 200, 100));
    auto inDialog = place(Label::create(), Rect(10, 10, 100, 20), dialog.get());
    EXPECT_EQ(elements(), std::vector<View*> { dialog.get() });
    EXPECT_EQ(AccessibilityTree::children(*dialog), std::vector<View*> { inDialog.get() });
    EXPECT_FALSE(AccessibilityTree::isExposed(*inContainer));
    EXPECT_TRUE(AccessibilityTree::isExposed(*inDialog));
    EXPECT_EQ(ask(dialog.get(), "org.a11y.atspi.Accessible", "GetRoleName"), "('dialog',)");
}

// A pager places its page off the window and the page's content back in
// sight: the content is read; a page that clips keeps it out.
TEST_F(AccessibleObjectsTest, ContentShownFromAContainerOffTheWindowIsRead)
{
    for (bool clips : { false, true }) {
        SCOPED_TRACE(clips ? "clipping" : "not clipping");
        auto page = place(View::create(), Rect(0, -400, 300, 400));
        page->setClipsToBounds(clips);
        // At 450 inside a page that starts at -400, the label lands at y 50 of the window. It also
        // lies below the page's own height of 400, which is why clipping removes it.
        auto shown = place(Label::create(), Rect(10, 450, 100, 20), page.get());
        shown->setText("Pressure");
        EXPECT_EQ(elements(), clips ? std::vector<View*> {} : std::vector<View*> { shown.get() });
        EXPECT_EQ(AccessibilityTree::isExposed(*shown), !clips);
        // Each round needs an empty window, or the label of the first round would still be listed
        // in the second.
        page->removeFromSuperview();
    }
}

// A tile at a strip's clipped edge is exposed by its sliver in sight and
// read whole: its texts name it though the edge cuts them off. Hidden texts
// still stay out of its name.
TEST_F(AccessibleObjectsTest, AnElementCutByAClippingEdgeIsNamedByAllItsTexts)
{
    auto strip = place(View::create(), Rect(0, 0, 360, 100));
    strip->setClipsToBounds(true);
    // The strip ends at x 360 and the tile starts at 359, so one point of it is in sight. Its
    // first label starts at 361, past the edge: a name made from visible texts alone would be
    // empty.
    auto tile = place(Button::create(), Rect(359, 0, 51, 100), strip.get());
    auto day = place(Label::create(), Rect(2, 2, 47, 17), tile.get());
    day->setText("Tue 21");
    auto high = place(Label::create(), Rect(5, 64, 41, 17), tile.get());
    high->setText("84°");
    auto gone = place(Label::create(), Rect(5, 81, 41, 17), tile.get());
    gone->setText("67°");
    gone->setHidden(true);
    EXPECT_EQ(elements(), std::vector<View*> { tile.get() });
    EXPECT_EQ(AccessibilityTree::name(*tile), "Tue 21, 84°");
    EXPECT_EQ(nameOf(tile.get()), "(<'Tue 21, 84°'>,)");
}

// A label's new text and a view's new accessibility label are told to the
// one listener, once per real change; no listener, nothing is asked.
TEST_F(AccessibleObjectsTest, NewNamesAreToldOncePerChange)
{
    std::vector<const View*> told;
    // The observer is shared by the process and holds a reference to this test's list, so it has
    // to be taken off again before the list goes.
    AccessibilityNotice::setNameObserver([&](View& view) { told.push_back(&view); });
    auto label = place(Label::create(Rect()), Rect(10, 10, 100, 20));
    // Of the four texts set here two are changes: the first "12°" and then "13°". Setting the same
    // text again, or the same characters as attributed text, tells nothing, and neither does
    // placing the label.
    label->setText("12°");
    label->setText("12°");
    label->setAttributedText(AttributedString("12°"));
    label->setText("13°");
    auto picture = place(View::create(Rect()), Rect(10, 40, 20, 20));
    picture->setAccessibilityLabel("Radar");
    picture->setAccessibilityLabel("Radar");
    EXPECT_EQ(told, (std::vector<const View*> { label.get(), label.get(), picture.get() }));
    AccessibilityNotice::setNameObserver(nullptr);
    // A change that would have been told a moment ago; the count staying at three shows that the
    // observer is really off.
    label->setText("14°");
    EXPECT_EQ(told.size(), 3u);
}

TEST_F(AccessibleObjectsTest, TheClickActionGoesThroughTheButtonsOwnTouches)
{
    auto button = place(Button::create(), Rect(40, 40, 80, 40));
    button->setTitle("Go");
    int clicks = 0;
    // Counts what the button itself reports, so the action has to arrive as a full press and
    // release inside it, not as a direct call of the handler.
    button->addAction([&](Control&, ControlEvents) { ++clicks; }, ControlEventTouchUpInside);
    EXPECT_EQ(ask(button.get(), "org.a11y.atspi.Action", "GetName", g_variant_new("(i)", 0)), "('click',)");
    EXPECT_EQ(ask(button.get(), "org.a11y.atspi.Action", "DoAction", g_variant_new("(i)", 0)), "(true,)");
    EXPECT_EQ(clicks, 1);
    // A view over it takes the click, as it would take the mouse's.
    auto over = place(View::create(), Rect(0, 0, 200, 200));
    over->setBackgroundColor(Color(0, 0, 0, 0.5));
    // True says that the click was made at the button's place, not that the button took it: the
    // count below stays at 1. A caller cannot read the reply as proof that the handler ran.
    EXPECT_EQ(ask(button.get(), "org.a11y.atspi.Action", "DoAction", g_variant_new("(i)", 0)), "(true,)");
    EXPECT_EQ(clicks, 1);
    auto label = place(Label::create(), Rect(40, 300, 80, 20));
    // A label does not offer the Action interface, so the call fails as an unknown method instead
    // of answering false.
    EXPECT_EQ(ask(label.get(), "org.a11y.atspi.Action", "DoAction", g_variant_new("(i)", 0)),
        "error: org.freedesktop.DBus.Error.UnknownMethod");
}

TEST_F(AccessibleObjectsTest, TextAndValueAreReadInCharactersAndSetLikeADrag)
{
    auto label = place(Label::create(), Rect(10, 10, 200, 20));
    label->setText("12° rain");
    // Offsets count characters, not bytes. The degree sign is two bytes in UTF-8, so the text is 8
    // characters in 9 bytes, and a range of 0 to 3 taken in bytes would cut the sign in half. An
    // end of -1 means the end of the text.
    EXPECT_EQ(ask(label.get(), "org.a11y.atspi.Text", "GetText", g_variant_new("(ii)", 0, 3)), "('12°',)");
    EXPECT_EQ(ask(label.get(), "org.a11y.atspi.Text", "GetText", g_variant_new("(ii)", 4, -1)), "('rain',)");
    EXPECT_EQ(ask(label.get(), "org.freedesktop.DBus.Properties", "Get",
                  g_variant_new("(ss)", "org.a11y.atspi.Text", "CharacterCount")),
        "(<8>,)");
    auto stepper = place(Stepper::create(), Rect(10, 50, 100, 30));
    stepper->setMaximumValue(10);
    int changes = 0;
    stepper->addAction([&](Control&, ControlEvents) { ++changes; }, ControlEventValueChanged);
    // Setting the property has to do what a user's change does: the value moves and the
    // value-changed action is sent, once. A successful Set replies with the empty tuple.
    EXPECT_EQ(ask(stepper.get(), "org.freedesktop.DBus.Properties", "Set",
                  g_variant_new("(ssv)", "org.a11y.atspi.Value", "CurrentValue", g_variant_new_double(4))),
        "()");
    EXPECT_EQ(stepper->value(), 4);
    EXPECT_EQ(changes, 1);
}

TEST_F(AccessibleObjectsTest, AFieldsTextIsReadByCharacterWordSentenceAndLine)
{
    auto field = place(TextField::create(), Rect(10, 10, 300, 31));
    //            0123456789012345 6
    field->setText("Hi there. Köln is");
    auto at = [&](const char* method, int offset, unsigned kind) {
        return ask(field.get(), "org.a11y.atspi.Text", method, g_variant_new("(iu)", offset, kind));
    };
    // The boundary kinds of the three GetText...Offset calls, numbered from 0 in this order as the
    // bus passes them.
    enum : unsigned { Char, WordStart, WordEnd, SentenceStart, SentenceEnd, LineStart, LineEnd };
    // GetStringAtOffset has a numbering of its own: 2 is a word's end in the list above but a
    // sentence here, so the two must not be mixed.
    enum : unsigned { GChar, GWord, GSentence, GLine, GParagraph };
    struct Case {
        const char* method;
        int offset;
        unsigned kind;
        const char* reply;
    };
    // A "start" kind runs from one start to the next and takes the space after the word: offset 4
    // gives 3 to 10. An "end" kind runs from end to end and takes the space before: 2 to 9, the
    // full stop counting as part of the word. GetStringAtOffset gives the bare word, 10 to 14. At
    // 17, the text's length, a character is an empty range, while a word is the last one. A kind
    // outside the list is an error.
    const Case cases[] = {
        { "GetTextAtOffset", 11, Char, "('ö', 11, 12)" },
        { "GetTextAtOffset", 17, Char, "('', 17, 17)" },
        { "GetTextBeforeOffset", 11, Char, "('K', 10, 11)" },
        { "GetTextAfterOffset", 11, Char, "('l', 12, 13)" },
        { "GetTextAtOffset", 4, WordStart, "('there. ', 3, 10)" },
        { "GetTextBeforeOffset", 4, WordStart, "('Hi ', 0, 3)" },
        { "GetTextAfterOffset", 4, WordStart, "('Köln ', 10, 15)" },
        { "GetTextBeforeOffset", 1, WordStart, "('', 0, 0)" },
        // At the end, the word just typed.
        { "GetTextAtOffset", 17, WordStart, "('is', 15, 17)" },
        { "GetTextAfterOffset", 17, WordStart, "('', 17, 17)" },
        { "GetTextAtOffset", 4, WordEnd, "(' there.', 2, 9)" },
        { "GetTextAtOffset", 12, SentenceStart, "('Köln is', 10, 17)" },
        { "GetTextBeforeOffset", 12, SentenceStart, "('Hi there. ', 0, 10)" },
        { "GetTextAtOffset", 3, SentenceEnd, "('Hi there.', 0, 9)" },
        { "GetTextAtOffset", 5, LineStart, "('Hi there. Köln is', 0, 17)" },
        { "GetTextAtOffset", -1, LineEnd, "('Hi there. Köln is', 0, 17)" },
        { "GetStringAtOffset", 11, GChar, "('ö', 11, 12)" },
        { "GetStringAtOffset", 11, GWord, "('Köln', 10, 14)" },
        { "GetStringAtOffset", 17, GWord, "('is', 15, 17)" },
        { "GetStringAtOffset", 2, GSentence, "('Hi there. ', 0, 10)" },
        { "GetStringAtOffset", 2, GLine, "('Hi there. Köln is', 0, 17)" },
        { "GetStringAtOffset", 2, GParagraph, "('Hi there. Köln is', 0, 17)" },
        { "GetStringAtOffset", 2, 9, "error: org.freedesktop.DBus.Error.InvalidArgs" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.method) + " " + std::to_string(each.offset) + " " + std::to_string(each.kind));
        EXPECT_EQ(at(each.method, each.offset, each.kind), each.reply);
    }
    // The field's text has no attributes to tell apart, so the run around offset 3 is the whole
    // text, 0 to 17.
    EXPECT_EQ(
        ask(field.get(), "org.a11y.atspi.Text", "GetAttributeRun", g_variant_new("(ib)", 3, TRUE)), "({}, 0, 17)");
    EXPECT_EQ(ask(field.get(), "org.a11y.atspi.Text", "GetDefaultAttributes"), "({},)");
    // With no text there is no word to find; the answer is an empty range at 0 and not an error.
    auto empty = place(TextField::create(), Rect(10, 60, 300, 31));
    EXPECT_EQ(
        ask(empty.get(), "org.a11y.atspi.Text", "GetTextAtOffset", g_variant_new("(iu)", 0, WordStart)), "('', 0, 0)");
    EXPECT_EQ(
        ask(empty.get(), "org.a11y.atspi.Text", "GetStringAtOffset", g_variant_new("(iu)", 0, GWord)), "('', 0, 0)");
}

// What a reader asks of a field as it reaches it and as the user types:
// the selection, the caret, where the characters are drawn.
TEST_F(AccessibleObjectsTest, AFieldsSelectionAndCaretAreReadAndSetInCharacters)
{
    auto field = place(TextField::create(), Rect(10, 10, 300, 31));
    field->setText("Köln Bonn");
    auto text = [&](const char* method, GVariant* parameters = nullptr) {
        return ask(field.get(), "org.a11y.atspi.Text", method, parameters);
    };
    EXPECT_EQ(text("GetNSelections"), "(0,)");
    // Asking for a selection that is not there gives (0, 0), not an error, so a reader has to look
    // at GetNSelections to tell the two apart.
    EXPECT_EQ(text("GetSelection", g_variant_new("(i)", 0)), "(0, 0)");
    // Characters 1 to 4 are "öln". The field keeps bytes, where that is a start of 1 and a length
    // of 4, since ö takes two; the reply turns them back into characters.
    EXPECT_EQ(text("SetSelection", g_variant_new("(iii)", 0, 1, 4)), "(true,)");
    EXPECT_EQ(field->selectionStart(), 1u);
    EXPECT_EQ(field->selectionLength(), 4u) << "ö is two bytes";
    EXPECT_EQ(text("GetNSelections"), "(1,)");
    EXPECT_EQ(text("GetSelection", g_variant_new("(i)", 0)), "(1, 4)");
    EXPECT_EQ(text("GetSelection", g_variant_new("(i)", 1)), "(0, 0)");
    EXPECT_EQ(text("AddSelection", g_variant_new("(ii)", 5, 9)), "(false,)") << "one selection at most";
    EXPECT_EQ(text("RemoveSelection", g_variant_new("(i)", 0)), "(true,)");
    EXPECT_EQ(text("GetNSelections"), "(0,)");
    // Accepted now that the earlier selection is removed. The end of -1 is resolved to the text's
    // length, so it reads back as 9.
    EXPECT_EQ(text("AddSelection", g_variant_new("(ii)", 5, -1)), "(true,)");
    EXPECT_EQ(text("GetSelection", g_variant_new("(i)", 0)), "(5, 9)");
    // Moving the caret drops the selection. Character 2 comes after K and the two-byte ö, so the
    // field's own position is 3, while the reader still gets 2 back.
    EXPECT_EQ(text("SetCaretOffset", g_variant_new("(i)", 2)), "(true,)");
    EXPECT_EQ(text("GetNSelections"), "(0,)");
    EXPECT_EQ(field->selectionStart(), 3u);
    EXPECT_EQ(ask(field.get(), "org.freedesktop.DBus.Properties", "Get",
                  g_variant_new("(ss)", "org.a11y.atspi.Text", "CaretOffset")),
        "(<2>,)");
    // The text has 9 characters, so 10 lies past its end; the call refuses it and does not move to
    // the nearest place.
    EXPECT_EQ(text("SetCaretOffset", g_variant_new("(i)", 10)), "(false,)");
    EXPECT_EQ(text("ScrollSubstringTo", g_variant_new("(iiu)", 0, 2, 0)), "(false,)");

    // The characters lie in a row inside the field, and a point finds its character.
    auto numbers = [](const std::string& reply) {
        // Left at zero when the reply is an error or has another shape, so such a reply shows up
        // as an empty rectangle in the checks below.
        int x = 0, y = 0, w = 0, h = 0;
        // A component's extents come as one tuple in the reply, a text's as the reply.
        sscanf(reply.c_str() + reply.find_first_not_of('('), "%d, %d, %d, %d", &x, &y, &w, &h);
        return Rect(x, y, w, h);
    };
    // Coordinates of 0 mean the screen. No placement was set, so the window's corner is at (0, 0)
    // and a pixel is a point.
    Rect whole = numbers(ask(field.get(), "org.a11y.atspi.Component", "GetExtents", g_variant_new("(u)", 0)));
    Rect first = numbers(text("GetCharacterExtents", g_variant_new("(iu)", 0, 0)));
    Rect second = numbers(text("GetCharacterExtents", g_variant_new("(iu)", 1, 0)));
    Rect range = numbers(text("GetRangeExtents", g_variant_new("(iiu)", 0, -1, 0)));
    EXPECT_GT(first.width(), 0);
    EXPECT_TRUE(whole.contains(first)) << first.x() << "," << first.y();
    // The extents come in whole pixels, so neighbours may seem to overlap by one through rounding.
    EXPECT_GE(second.minX(), first.maxX() - 1);
    EXPECT_TRUE(whole.contains(range));
    EXPECT_GT(range.width(), second.maxX() - first.minX());
    // The middle of the character is used because its edges, once rounded, could belong to a
    // neighbour. A point outside the field finds no character and gives -1.
    EXPECT_EQ(text("GetOffsetAtPoint", g_variant_new("(iiu)", int(second.midX()), int(second.midY()), 0)), "(1,)");
    EXPECT_EQ(text("GetOffsetAtPoint", g_variant_new("(iiu)", -50, -50, 0)), "(-1,)");
    EXPECT_EQ(text("GetCharacterExtents", g_variant_new("(iu)", 20, 0)), "(0, 0, 0, 0)");
    // The box runs from the left of the first character to the right of the second, so these two
    // and no more should come back.
    std::string bounded = text("GetBoundedRanges",
        g_variant_new("(iiiiuuu)", int(first.minX()), int(first.minY()), int(second.maxX() - first.minX()),
            int(first.height()), 0u, 0u, 0u));
    // Looks for the text at position 0 alone, which makes it a test of how the reply begins: one
    // range, 0 to 2, with its content.
    EXPECT_EQ(bounded.rfind("([(0, 2, 'Kö', <''>)", 0), 0u) << bounded;

    // A label's text is read, never chosen from.
    auto label = place(Label::create(), Rect(10, 60, 300, 20));
    label->setText("12° rain");
    EXPECT_EQ(ask(label.get(), "org.a11y.atspi.Text", "GetNSelections"), "(0,)");
    EXPECT_EQ(ask(label.get(), "org.a11y.atspi.Text", "SetCaretOffset", g_variant_new("(i)", 1)), "(false,)");
    Rect labelWhole = numbers(ask(label.get(), "org.a11y.atspi.Component", "GetExtents", g_variant_new("(u)", 0)));
    // Characters 4 to 8 are "rain". It must be narrower than the label, which shows that the range
    // is measured and not answered with the view's bounds.
    Rect rain = numbers(ask(label.get(), "org.a11y.atspi.Text", "GetRangeExtents", g_variant_new("(iiu)", 4, 8, 0)));
    EXPECT_TRUE(labelWhole.contains(rain));
    EXPECT_GT(rain.width(), 0);
    EXPECT_LT(rain.width(), labelWhole.width());
}

// A search bar as a reader meets it: the field named by the prompt above it
// (else by its placeholder), the bookmark button inside it an element that
// Tab reaches.
TEST_F(AccessibleObjectsTest, ASearchBarsFieldIsNamedAndItsButtonIsReached)
{
    auto bar = place(SearchBar::create(Rect(0, 0, 320, 44)), Rect(0, 40, 320, 44));
    bar->setPlaceholder("Search");
    bar->bookmarkButton()->setAccessibilityLabel("Current location");
    bar->setShowsBookmarkButton(true);
    // The bar is laid out before the field inside it, and both before the tree is read: what the
    // tree exposes depends on the places the views have by then.
    bar->layoutIfNeeded();
    bar->searchField()->layoutIfNeeded();
    TextField* field = bar->searchField();
    EXPECT_EQ(nameOf(field), "(<'Search'>,)");
    auto inside = AccessibilityTree::children(*field);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0], bar->bookmarkButton());
    EXPECT_EQ(nameOf(inside[0]), "(<'Current location'>,)");
    EXPECT_EQ(AccessibilityTree::parent(*inside[0]), field);
    // The field and the button inside it are separate stops for Tab; being within another control
    // does not take the button out of the order.
    auto order = AccessibilityTree::focusOrder(false);
    EXPECT_NE(std::find(order.begin(), order.end(), bar->bookmarkButton()), order.end());
    EXPECT_NE(std::find(order.begin(), order.end(), field), order.end());

    // The placeholder is still set, so the name changing shows that the prompt goes before it.
    bar->setPrompt("Type the place name:");
    bar->layoutIfNeeded();
    EXPECT_EQ(nameOf(field), "(<'Type the place name:'>,)");
    // Typed text is the field's text, not its name; the bookmark goes while there is some.
    bar->setText("Lon");
    EXPECT_EQ(nameOf(field), "(<'Type the place name:'>,)");
    EXPECT_EQ(ask(field, "org.a11y.atspi.Text", "GetText", g_variant_new("(ii)", 0, -1)), "('Lon',)");
    field->layoutIfNeeded();
    EXPECT_TRUE(AccessibilityTree::children(*field).empty());
}

TEST_F(AccessibleObjectsTest, TabWalksTheControlsInReadingOrderAndEnterClicks)
{
    // Two rows: a header of three, a wide button below.
    auto right = place(Button::create(), Rect(200, 12, 40, 40));
    // Made out of order and with tops at 10, 12 and 14 on purpose. Sorting by top alone would give
    // left, right, middle; these overlap in height, so they count as one row and are taken by x.
    auto left = place(Button::create(), Rect(10, 10, 40, 40));
    auto middle = place(Button::create(), Rect(100, 14, 40, 40));
    auto below = place(Button::create(), Rect(10, 200, 230, 40));
    auto label = place(Label::create(), Rect(10, 100, 100, 20));
    label->setText("not focusable");
    auto disabled = place(Button::create(), Rect(10, 300, 40, 40));
    disabled->setEnabled(false);
    int belowClicks = 0;
    below->addAction([&](Control&, ControlEvents) { ++belowClicks; }, ControlEventTouchUpInside);

    using Order = std::vector<View*>;
    EXPECT_EQ(AccessibilityTree::focusOrder(false), (Order { left.get(), middle.get(), right.get(), below.get() }));
    // True is right to left: the order within a row turns around, while the rows still go from top
    // to bottom.
    EXPECT_EQ(AccessibilityTree::focusOrder(true), (Order { right.get(), middle.get(), left.get(), below.get() }));

    auto& focus = KeyboardFocus::shared();
    Order walked;
    // One step more than there are controls, to show that the walk starts again at the first. The
    // step back after it wraps the other way, from the first to the last.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(focus.move(true));
        walked.push_back(focus.focused());
    }
    EXPECT_EQ(walked, (Order { left.get(), middle.get(), right.get(), below.get(), left.get() }));
    ASSERT_TRUE(focus.move(false));
    EXPECT_EQ(focus.focused(), below.get());
    // The two buttons are alike in kind and enabled, so the difference looked for is the focused
    // state on the one that has the focus.
    EXPECT_NE(ask(below.get(), "org.a11y.atspi.Accessible", "GetState"),
        ask(left.get(), "org.a11y.atspi.Accessible", "GetState"));
    EXPECT_TRUE(focus.activateFocused());
    EXPECT_EQ(belowClicks, 1);
    // The focus may rest on a view that has since gone out of sight. Activating it must then
    // report false and click nothing.
    below->setHidden(true);
    EXPECT_FALSE(focus.activateFocused());
    EXPECT_EQ(belowClicks, 1);

    // The direction is read through a hook, which is replaced here for as long as the scope lives.
    // The focus is cleared next, so that the walk begins anew and its first stop is the right-hand
    // button.
    layoutDirection.emplace(AppContext::amended<LayoutLoader::Hooks>(
        [&](LayoutLoader::Hooks& hooks) { hooks.direction = [] { return LayoutLoader::Direction::RightToLeft; }; }));
    focus.clear();
    ASSERT_TRUE(focus.move(true));
    EXPECT_EQ(focus.focused(), right.get());
}

// Three cities in a table, each row picked as the program's lists pick them.
struct Cities : TableViewDataSource, TableViewDelegate {
    // A log in call order: "+2" is row 2 chosen, "-2" row 2 given up. It shows the order of the
    // handlers as well as the fact that they ran.
    std::vector<std::string> picked;
    int numberOfRowsInSection(TableView&, int) override { return 3; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        auto cell = TableViewCell::create(TableViewCellStyle::Default);
        cell->textLabel()->setText(std::vector<std::string> { "London", "Paris", "Rome" }[size_t(ip.row)]);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        picked.push_back("+" + std::to_string(ip.row));
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        picked.push_back("-" + std::to_string(ip.row));
    }
};

// The reader's Selection interface picks a table's row and a tab list's tab
// by a click, as the mouse would: the control's own handlers run, and the
// selection-changed notice goes once per change.
TEST_F(AccessibleObjectsTest, TablesAndTabListsAreChosenFromThroughAClick)
{
    int selectionNotices = 0;
    AccessibilityNotice::setSelectionObserver([&](View&) { ++selectionNotices; });
    auto segments = place(SegmentedControl::create({ std::string("Hours"), std::string("Days"), std::string("Map") }),
        Rect(10, 10, 300, 30));
    segments->setSelectedSegmentIndex(0);
    segments->setEnabled(false, 2);
    segments->layoutIfNeeded();
    std::vector<int> sent;
    // Notes the index as it is when the action is sent, so a control that told its listeners
    // before changing would be caught.
    segments->addAction(
        [&](Control& control, ControlEvents) {
            sent.push_back(static_cast<SegmentedControl&>(control).selectedSegmentIndex());
        },
        ControlEventValueChanged);
    Cities cities;
    auto table = place(TableView::create(), Rect(0, 100, 320, 200));
    table->setDataSource(&cities);
    table->setDelegate(&cities);
    // The cells are made from the data source here. Without the reload and the layout the table
    // would have no children to choose from.
    table->reloadData();
    table->layoutIfNeeded();
    auto selection = [&](const View* view, const char* method, int index) {
        return ask(view, "org.a11y.atspi.Selection", method, g_variant_new("(i)", index));
    };
    auto selectedCount = [&](const View* view) {
        return ask(view, "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.a11y.atspi.Selection", "NSelectedChildren"));
    };
    // Setting up may itself have given notices, such as the first segment being chosen; counting
    // starts after it.
    selectionNotices = 0;

    // The tab list: its segments are page tabs, read by their titles.
    EXPECT_EQ(ask(segments.get(), "org.a11y.atspi.Accessible", "GetRoleName"), "('page tab list',)");
    auto tabs = AccessibilityTree::children(*segments);
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(nameOf(tabs[1]), "(<'Days'>,)");
    EXPECT_EQ(ask(tabs[1], "org.a11y.atspi.Accessible", "GetRoleName"), "('page tab',)");
    EXPECT_EQ(selectedCount(segments.get()), "(<1>,)");
    EXPECT_EQ(selection(segments.get(), "IsChildSelected", 0), "(true,)");
    EXPECT_EQ(selection(segments.get(), "SelectChild", 1), "(true,)");
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    EXPECT_EQ(sent, std::vector<int> { 1 });
    EXPECT_EQ(selectionNotices, 1);
    // The tab is chosen already, so the wish is met and the answer is true, but no action and no
    // notice follow. The refusals after it leave both counts alone too.
    EXPECT_EQ(selection(segments.get(), "SelectChild", 1), "(true,)") << "chosen already";
    EXPECT_EQ(selection(segments.get(), "SelectChild", 2), "(false,)") << "a disabled tab";
    EXPECT_EQ(selection(segments.get(), "DeselectChild", 1), "(false,)") << "one tab is always chosen";
    EXPECT_EQ(selection(segments.get(), "SelectChild", 7), "(false,)");
    EXPECT_EQ(sent, std::vector<int> { 1 });
    EXPECT_EQ(selectionNotices, 1);
    // The index here counts among the selected children, not among all: 0 is the one chosen tab,
    // which is the container's child 1.
    EXPECT_EQ(ask(segments.get(), "org.a11y.atspi.Selection", "GetSelectedChild", g_variant_new("(i)", 0)),
        "((" + std::string("'") + "', '" + objects.pathOf(tabs[1]) + "'),)");
    segments->setSelectedSegmentIndex(1);
    EXPECT_EQ(selectionNotices, 1) << "the same tab again is no change";
    selectionNotices = 0;

    // The table: a click on a row runs the delegate's choice of it.
    EXPECT_EQ(selectedCount(table.get()), "(<0>,)");
    auto cells = AccessibilityTree::children(*table);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(nameOf(cells[0]), "(<'London'>,)") << "rows are read from the top, whatever order they were made in";
    EXPECT_EQ(selection(table.get(), "SelectChild", 2), "(true,)");
    EXPECT_EQ(cities.picked, std::vector<std::string> { "+2" });
    EXPECT_EQ(selection(table.get(), "IsChildSelected", 2), "(true,)");
    EXPECT_EQ(selection(table.get(), "SelectChild", 0), "(true,)");
    // The old row is given up before the new one is chosen, so a delegate sees "-2" and then "+0".
    EXPECT_EQ(cities.picked, (std::vector<std::string> { "+2", "-2", "+0" }));
    EXPECT_EQ(selectionNotices, 2) << "one notice for each click, though the click changed two rows";
    EXPECT_EQ(selection(table.get(), "DeselectChild", 0), "(false,)") << "a click keeps a single choice";
    // With several rows allowed, a click on a chosen row gives it up. That is what makes
    // DeselectChild possible, where it was refused just before.
    table->setAllowsMultipleSelection(true);
    EXPECT_EQ(selection(table.get(), "DeselectChild", 0), "(true,)");
    EXPECT_EQ(cities.picked, (std::vector<std::string> { "+2", "-2", "+0", "-0" }));
    EXPECT_EQ(selectedCount(table.get()), "(<0>,)");
    // The observer refers to a counter of this test and would outlive it.
    AccessibilityNotice::setSelectionObserver(nullptr);
}

} // namespace

// A reader places elements in screen pixels: the desktop window's corner plus
// the element's place scaled to pixels; in the window's own pixels when it
// asks for those, or from the parent's corner. A moved window is followed.
TEST_F(AccessibleObjectsTest, PlacesAreScreenPixelsThatFollowTheWindow)
{
    AccessibleObjects::Placement where { Point(453, 200), 2 };
    // Refers to the variable and does not copy it, so a new origin set in the loop is what the
    // next call gets, as when a real window moves.
    objects.setPlacement([&where] { return where; });
    auto dialog = place(std::make_shared<PlainDialog>(), Rect(100, 10, 300, 100));
    // Placed at (201, 12) in a dialog at (100, 10), the button is at (301, 22) in the window.
    auto button = place(Button::create(), Rect(201, 12, 60, 30), dialog.get());
    button->setTitle("Days");
    // The "parent" case measures from the exposed parent, so its numbers hold only if that is the
    // dialog.
    ASSERT_EQ(AccessibilityTree::parent(*button), dialog.get());
    const char* component = "org.a11y.atspi.Component";
    struct Case {
        const char* what;
        std::uint32_t coordinates;
        Point origin;
        Rect expected;
    };
    // The scale of 2 makes (301, 22) into (602, 44) in window pixels and the size 120 by 60. On
    // the screen the corner is added: 453 + 602 = 1055 and 200 + 44 = 244. From the parent it is
    // (201, 12) doubled, and the corner plays no part. The corner is in pixels already and is not
    // scaled.
    const Case cases[] = {
        { "screen", 0, Point(453, 200), Rect(1055, 244, 120, 60) },
        { "window", 1, Point(453, 200), Rect(602, 44, 120, 60) },
        { "parent", 2, Point(453, 200), Rect(402, 24, 120, 60) },
        { "screen, the window moved", 0, Point(10, 20), Rect(612, 64, 120, 60) },
    };
    std::string buttonPath = "(('', '" + objects.pathOf(button.get()) + "'),)";
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        where.origin = each.origin;
        int x = int(each.expected.minX()), y = int(each.expected.minY());
        EXPECT_EQ(ask(button.get(), component, "GetExtents", g_variant_new("(u)", each.coordinates)),
            "((" + std::to_string(x) + ", " + std::to_string(y) + ", 120, 60),)");
        EXPECT_EQ(ask(button.get(), component, "GetPosition", g_variant_new("(u)", each.coordinates)),
            "(" + std::to_string(x) + ", " + std::to_string(y) + ")");
        // The last pixel inside, as the size is 120 by 60; the next check takes the first one
        // outside on the left. The point goes the reverse way, from the reader's pixels back to
        // the view.
        EXPECT_EQ(ask(button.get(), component, "Contains", g_variant_new("(iiu)", x + 119, y + 59, each.coordinates)),
            "(true,)");
        EXPECT_EQ(
            ask(button.get(), component, "Contains", g_variant_new("(iiu)", x - 1, y, each.coordinates)), "(false,)");
        // The parent's corner is the dialog's, asked of the dialog.
        if (each.coordinates != 2) {
            // Asked of the dialog, "parent" would mean the dialog's own parent, while x and y of
            // that case were measured from the dialog, so it is left out.
            EXPECT_EQ(ask(dialog.get(), component, "GetAccessibleAtPoint",
                          g_variant_new("(iiu)", x + 10, y + 10, each.coordinates)),
                buttonPath);
        }
    }
    // Takes no coordinates: the size is scaled to pixels and does not depend on where the place is
    // measured from.
    EXPECT_EQ(ask(button.get(), component, "GetSize"), "(120, 60)");
}
