/*
 * Drives a text field and a text view as a user would, with taps through an offscreen host and
 * keys through the shared keyboard, and checks the text, the selection and the caret along the
 * way. The fixture puts up a key window, and each test adds its own view to it. A tap has to come
 * first, because keys and typed text go to the view that is first responder. The steps within a
 * test build on one another, and the expected offsets are bytes of UTF-8, not characters.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include "platform/base/Clock.h"
#include "platform/gfx/TextLayout.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

// Members are built in this order and destroyed in reverse, so the clock exists before the window
// does and outlives it.
struct EditingFixture : ::testing::Test {
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;
    Keyboard& keyboard = Keyboard::shared();

    EditingFixture()
    {
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
    }
    ~EditingFixture() override
    {
        // The keyboard and the run loop are shared by the whole process, so focus or queued work
        // left behind here would reach the next test.
        keyboard.dismiss();
        RunLoop::main().reset();
    }
    Point centerOf(const View& view) { return view.convertPointToView(view.bounds().center(), nullptr); }
    // Naming the key in the failure shows which one of a sequence went unhandled.
    void keys(std::initializer_list<const char*> names, bool shift = false)
    {
        for (const char* name : names)
            EXPECT_TRUE(keyboard.handleKey(name, shift)) << name;
    }
};

} // namespace

using TextEditing = EditingFixture;

TEST_F(TextEditing, FieldInsertsAndDeletesAtTheCaretTheKeysMove)
{
    auto field = TextField::create(Rect(20, 100, 280, 31));
    window->addSubview(field);
    // With no view editing, a key has no taker and must be reported as unhandled.
    EXPECT_FALSE(keyboard.handleKey("Left"));
    host.tap(centerOf(*field));
    ASSERT_TRUE(field->isFirstResponder());

    keyboard.insertText("Zürich");
    keys({ "Left", "Left", "Left" });
    EXPECT_EQ(field->selectionStart(), 4u); // after "Zür": ü takes two bytes
    keyboard.insertText("X");
    EXPECT_EQ(field->text(), "ZürXich");
    keys({ "Home" });
    keyboard.insertText("A");
    keys({ "Right" });
    keys({ "Delete" }); // the ü, whole
    EXPECT_EQ(field->text(), "AZrXich");
    keys({ "End" });
    keys({ "Left", "Left" }, true); // shift selects "ch"
    EXPECT_EQ(field->selectionLength(), 2u);
    keyboard.insertText("k");
    EXPECT_EQ(field->text(), "AZrXik");
    // Backspace takes the k, Left steps back over the i, and the second Backspace takes the X.
    keys({ "Backspace", "Left", "Backspace" });
    EXPECT_EQ(field->text(), "AZri");
    EXPECT_TRUE(keyboard.handleKey("A", false, true)); // select all
    EXPECT_EQ(field->selectionLength(), field->text().size());
    keyboard.insertText("Bern");
    EXPECT_EQ(field->text(), "Bern");
    EXPECT_EQ(field->selectionStart(), 4u);

    // A tap between the letters puts the caret there; the caret is drawn there.
    double afterBe = TextLayout::measure("Be", field->font()).width;
    Rect text = field->editingRectForBounds(field->bounds());
    host.tap(field->convertPointToView(Point(text.x() + afterBe + 1, text.midY()), nullptr));
    EXPECT_EQ(field->selectionStart(), 2u);
    keyboard.insertText("!");
    EXPECT_EQ(field->text(), "Be!rn");
    Rect caret = field->caretRect();
    EXPECT_NEAR(caret.x(), text.x() + TextLayout::measure("Be!", field->font()).width, 1.5);
    auto image = host.renderFrame();
    double s = Screen::mainScreen().scale();
    Point c = field->convertPointToView(caret.center(), nullptr);
    // Frame pixels are points times the screen scale. Strong blue with little red tells the tinted
    // caret from white surroundings.
    Color pixel = image->pixel(int(c.x * s), int(c.y * s));
    EXPECT_GT(pixel.b, 0.8);
    EXPECT_LT(pixel.r, 0.3);

    // Return still ends the line.
    keyboard.handleKey("Return");
    keyboard.handleKey("Escape");
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextEditing, LongLineScrollsToKeepTheCaretInSightAndSecureFieldsEditByCharacter)
{
    auto field = TextField::create(Rect(20, 100, 120, 31));
    window->addSubview(field);
    host.tap(centerOf(*field));
    keyboard.insertText("A rather long name of a place by the sea");
    Rect text = field->editingRectForBounds(field->bounds());
    // Typing leaves the caret at the end of a line wider than the field, so this holds only if the
    // line has scrolled.
    EXPECT_LE(field->caretRect().maxX(), text.maxX() + 1);
    keys({ "Home" });
    EXPECT_GE(field->caretRect().x(), text.x() - 1);
    EXPECT_LE(field->caretRect().x(), text.x() + 1);

    field->setSecureTextEntry(true);
    field->setText("pässword");
    keys({ "Left", "Left" });
    keyboard.insertText("X");
    EXPECT_EQ(field->text(), "pässwoXrd");
    // Nine characters in ten bytes; each shows as one three-byte bullet, so 27 bytes.
    EXPECT_EQ(field->displayedText().size(), 9u * 3);
}

TEST_F(TextEditing, TextViewMovesByLinesAndPlacesTheCaretWhereTapped)
{
    auto view = TextView::create(Rect(20, 100, 280, 200));
    view->setFont(Font::systemFont(17));
    window->addSubview(view);
    view->setText("one\ntwo\nthree");
    host.tap(centerOf(*view) + Point(0, 80)); // below the text: the caret stays at the end
    ASSERT_TRUE(view->isFirstResponder());
    EXPECT_EQ(view->selectionStart(), view->text().size());

    keys({ "Up" });
    keys({ "Home" });
    EXPECT_EQ(view->selectionStart(), 4u);
    keyboard.insertText("X");
    EXPECT_EQ(view->text(), "one\nXtwo\nthree");
    keys({ "End" });
    EXPECT_EQ(view->selectionStart(), 8u); // before the newline
    keys({ "Down", "End" });
    EXPECT_EQ(view->selectionStart(), view->text().size());
    // From the end at byte 14, two shifted Ups carry the caret into the first line, so the
    // deletion takes all of "Xtwo".
    keys({ "Up" }, true);
    keys({ "Up" }, true);
    keyboard.deleteBackward();
    EXPECT_EQ(view->text().substr(0, 3), "one");
    EXPECT_EQ(view->text().find("two"), std::string::npos);
    keyboard.pressReturn();
    EXPECT_EQ(view->text().back(), '\n');

    // A tap at the start of the first line puts the caret there.
    view->setText("Rain\nSnow");
    Rect caretAtEnd = view->caretRect();
    // setText leaves the caret at the end, here on the second line, so its top must lie below the
    // first.
    EXPECT_GT(caretAtEnd.y(), 15);
    host.tap(view->convertPointToView(
        Point(view->textContainerInset().left + 1, view->textContainerInset().top + 5), nullptr));
    EXPECT_EQ(view->selectionStart(), 0u);
    keyboard.insertText(">");
    EXPECT_EQ(view->text(), ">Rain\nSnow");
}
