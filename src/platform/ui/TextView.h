#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TextCaret.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/views/ScrollView.h"

namespace zx {

class ViewClassRegistry;

// Scrolling text of many lines, editable by default: a tap makes it first
// responder and places the caret where it lands; typed text (newlines
// included) goes in at the caret, replacing the selection. The caret keys move
// it by character and by line, with shift they select; the caret stays in sight.
class TextView : public ScrollView, public TextInput {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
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

    // The selection as a byte range of the text (length 0: the caret alone).
    size_t selectionStart() const { return m_caret.selectionStart(); }
    size_t selectionLength() const { return m_caret.selectionLength(); }
    void setSelectedRange(size_t start, size_t length);
    // The caret's offset in the text nearest a point of the view (in content coordinates).
    size_t offsetAtPoint(Point p) const;
    // Where the caret shows, in content coordinates.
    Rect caretRect() const;

    bool isFirstResponder() const { return m_editing; }
    bool becomeFirstResponder();
    bool resignFirstResponder();

    // TextInput.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void deleteForward() override;
    void moveCaret(CaretMovement movement, bool extend) override;
    void selectAll() override;
    void returnKeyPressed() override;
    void keyboardFocusLost() override;

protected:
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

private:
    bool replace(size_t start, size_t length, const std::string& replacement);
    void endEditing();
    void relayoutText();
    // The text laid out as the label shows it, in the label's coordinates.
    std::unique_ptr<TextLayout> textLayout() const;
    size_t lineMove(size_t caret, CaretMovement movement) const;
    void caretMoved();

    std::string m_text;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<View> m_overlay;
    TextCaret m_caret;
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
