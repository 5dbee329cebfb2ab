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

// What the keyboard types into: the view that is first responder.
class TextInput {
public:
    virtual ~TextInput() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // The return key; answers whether the keyboard should stay.
    virtual void returnKeyPressed() = 0;
    // Told by the keyboard when another input takes over.
    virtual void keyboardFocusLost() = 0;
};

}
