#pragma once

#include <string>

namespace zx {

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    WebSearch
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };

// Where a caret key moves the insertion point.
enum class CaretMovement { Left, Right, Up, Down, LineStart, LineEnd, DocumentStart, DocumentEnd };

// What the keyboard types into: the view that is first responder. Text goes in
// at the caret, replacing the selection.
class TextInput {
public:
    virtual ~TextInput() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual void deleteForward() { }
    // Moves the caret; with extend the selection grows or shrinks from its anchor instead.
    virtual void moveCaret(CaretMovement movement, bool extend) { }
    virtual void selectAll() { }
    // The return key; answers whether the keyboard should stay.
    virtual void returnKeyPressed() = 0;
    // Told by the keyboard when another input takes over.
    virtual void keyboardFocusLost() = 0;
};

}
