#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/TextCaret.h"
#include "platform/ui/TextInput.h"

#include "platform/gfx/Font.h"
#include "platform/gfx/TextLayout.h"

namespace zx {

class ViewClassRegistry;

class TextField;

// Lets an owner vet and follow the editing of a text field. Ranges are in bytes of the UTF-8 text.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) { }
    virtual bool textFieldShouldChangeCharactersInRange(
        TextField&, size_t start, size_t length, const std::string& replacement)
    {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// One line of editable text. A tap makes it first responder, brings up the
// keyboard and places the caret where it lands; typed text goes in at the
// caret (replacing a selection), each change asked of the delegate first. The
// caret keys move it, with shift they select; the line scrolls to keep the
// caret in sight. The return key asks the delegate and sends
// editing-did-end-on-exit; a field with targets for that event then ends editing.
class TextField : public Control, public TextInput {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit TextField(const Rect& frame = {});
    static std::shared_ptr<TextField> create(const Rect& frame = {}) { return std::make_shared<TextField>(frame); }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    std::optional<Color> placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(std::optional<Color> color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    const ImagePtr& background() const { return m_background; }
    void setBackground(ImagePtr image);
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool clears) { m_clearsOnBeginEditing = clears; }
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);
    // Space kept between the bounds and the text, on top of the border's own.
    EdgeInsets textInsets() const { return m_textInsets; }
    void setTextInsets(const EdgeInsets& insets);

    const std::shared_ptr<View>& leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return m_rightView; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(TextFieldViewMode mode);

    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    TextAutocapitalizationType autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { m_autocapitalization = type; }
    bool autocorrects() const { return m_autocorrects; }
    void setAutocorrects(bool autocorrects) { m_autocorrects = autocorrects; }
    bool enablesReturnKeyAutomatically() const { return m_enablesReturnKeyAutomatically; }
    void setEnablesReturnKeyAutomatically(bool enables) { m_enablesReturnKeyAutomatically = enables; }

    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }

    bool isEditing() const { return m_editing; }
    bool isFirstResponder() const { return m_editing; }
    bool canBecomeFirstResponder() const { return isEnabled(); }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    // What the field shows: the text, or bullets for secure entry.
    std::string displayedText() const;
    // The selection as a byte range of the text (length 0: the caret alone).
    size_t selectionStart() const { return m_caret.selectionStart(); }
    size_t selectionLength() const { return m_caret.selectionLength(); }
    void setSelectedRange(size_t start, size_t length);
    // The caret's offset in the text nearest a point of the field.
    size_t offsetAtPoint(Point p) const;
    // Where the caret shows, in the field's coordinates.
    Rect caretRect() const;

    // TextInput.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void deleteForward() override;
    void moveCaret(CaretMovement movement, bool extend) override;
    void selectAll() override;
    void returnKeyPressed() override;
    void keyboardFocusLost() override;

    virtual Rect borderRectForBounds(const Rect& bounds) const { return bounds; }
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;
    Size sizeThatFits(Size size) const override;

    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::TextEntry; }
    std::string accessibilityText() const override { return displayedText(); }
    std::size_t accessibilityCaretOffset() const override;
    std::string accessibilityFallbackName() const override { return m_placeholder; }
    AccessibilityTextRange accessibilitySelection() const override;
    bool setAccessibilitySelection(std::size_t start, std::size_t end) override;
    std::optional<Rect> accessibilityCharacterRect(std::size_t offset) const override;

protected:
    void drawRect(const Rect& rect) override;
    void layoutSubviews() override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    bool highlightsWhileTracking() const override { return false; }
    virtual void drawTextInRect(const Rect& rect);
    virtual void drawPlaceholderInRect(const Rect& rect);

private:
    bool isMirrored() const;
    // `r` reflected about the vertical middle of `b`.
    static Rect mirrored(const Rect& r, const Rect& b);
    bool showsForMode(TextFieldViewMode mode) const;
    bool showsClearButton() const;
    bool replace(size_t start, size_t length, const std::string& replacement);
    void endEditing();
    std::unique_ptr<TextLayout> layoutFor(const std::string& text, const Rect& rect) const;
    // The shown text laid out on one unbounded line for editing, and where its left edge
    // falls in the field; moves the scroll offset to keep the caret in sight.
    std::pair<std::unique_ptr<TextLayout>, double> editingLayout(const Rect& rect) const;
    size_t displayOffset(size_t textOffset) const;
    size_t textOffset(size_t displayOffset) const;
    // The text and caret a screen reader last knew, taken before a change
    // when one listens (nullopt: nobody does), and told what changed after.
    struct ReaderState {
        std::string text;
        size_t caret { 0 };
    };
    std::optional<ReaderState> readerState() const;
    void tellReader(const std::optional<ReaderState>& before);

    std::string m_text;
    std::string m_placeholder;
    Font m_font { Font::systemFont(17) };
    Color m_textColor { Color::black() };
    std::optional<Color> m_placeholderColor;
    TextAlignment m_alignment { TextAlignment::Natural };
    TextBorderStyle m_borderStyle { TextBorderStyle::None };
    ImagePtr m_background;
    TextFieldViewMode m_clearButtonMode { TextFieldViewMode::Never };
    bool m_clearsOnBeginEditing { false };
    bool m_adjustsFontSize { false };
    double m_minimumFontSize { 0 };
    EdgeInsets m_textInsets;
    std::shared_ptr<View> m_leftView;
    TextFieldViewMode m_leftViewMode { TextFieldViewMode::Never };
    std::shared_ptr<View> m_rightView;
    TextFieldViewMode m_rightViewMode { TextFieldViewMode::Never };
    KeyboardType m_keyboardType { KeyboardType::Default };
    ReturnKeyType m_returnKeyType { ReturnKeyType::Default };
    bool m_secure { false };
    TextAutocapitalizationType m_autocapitalization { TextAutocapitalizationType::Sentences };
    bool m_autocorrects { true };
    bool m_enablesReturnKeyAutomatically { false };
    TextFieldDelegate* m_delegate { nullptr };
    bool m_editing { false };
    TextCaret m_caret;
    mutable double m_scrollX { 0 };
};

}
