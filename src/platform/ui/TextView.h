#pragma once

#include "Label.h"
#include "ScrollView.h"
#include "TextInput.h"
#include "TextViewDelegate.h"

namespace zx {

// Scrolling text of many lines, editable by default: a tap makes it first
// responder and typed text (newlines included) goes in at the end.
class TextView : public ScrollView, public TextInput {
public:
    explicit TextView(const Rect& frame = {});
    static std::shared_ptr<TextView> create(const Rect& frame = {}) { return std::make_shared<TextView>(frame); }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const Font& font() const { return m_label->font(); }
    void setFont(const Font& font);
    Color textColor() const { return m_label->textColor(); }
    void setTextColor(const Color& color) { m_label->setTextColor(color); }
    TextAlignment textAlignment() const { return m_label->textAlignment(); }
    void setTextAlignment(TextAlignment alignment) { m_label->setTextAlignment(alignment); }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    EdgeInsets textContainerInset() const { return m_inset; }
    void setTextContainerInset(const EdgeInsets& inset);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }

    TextViewDelegate* textViewDelegate() const { return m_textDelegate; }
    // Also the scroll view's delegate.
    void setDelegate(TextViewDelegate* delegate);

    bool isFirstResponder() const { return m_editing; }
    bool becomeFirstResponder();
    bool resignFirstResponder();

    // TextInput.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKeyPressed() override;
    void keyboardFocusLost() override;

protected:
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

private:
    void replace(size_t start, size_t length, const std::string& replacement);
    void endEditing();
    void relayoutText();

    std::string m_text;
    std::shared_ptr<Label> m_label;
    bool m_editable { true };
    bool m_selectable { true };
    EdgeInsets m_inset { 8, 4, 8, 4 };
    KeyboardType m_keyboardType { KeyboardType::Default };
    ReturnKeyType m_returnKeyType { ReturnKeyType::Default };
    TextViewDelegate* m_textDelegate { nullptr };
    bool m_editing { false };
    bool m_tapping { false };
};

}
