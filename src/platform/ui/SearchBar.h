/*
 * Declares a search bar whose text, placeholder, keyboard type and first responder state all live
 * in an inner text field, so their accessors forward there and nothing has to be kept in step. The
 * bar itself stores just the prompt, two flags, the style, the tint and the delegate. It inherits
 * the field's delegate interface privately, which keeps those callbacks out of its public face
 * while still letting it hand itself to the field.
 */
#pragma once

#include "platform/ui/BarStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TextField.h"

namespace zx {

// Used only by reference here, so a forward declaration is enough.
class ViewClassRegistry;

// Tells setImage which of the bar's pictures to replace.
enum class SearchBarIcon { Search, Clear, Bookmark };

// A search field on a bar, with an optional prompt line above it, a cancel
// button beside it and a bookmark button inside it while it is empty.
class SearchBar : public View, private TextFieldDelegate {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit SearchBar(const Rect& frame = {});
    static std::shared_ptr<SearchBar> create(const Rect& frame = {}) { return std::make_shared<SearchBar>(frame); }

    const std::string& text() const { return m_field->text(); }
    void setText(std::string text);
    const std::string& placeholder() const { return m_field->placeholder(); }
    void setPlaceholder(std::string placeholder) { m_field->setPlaceholder(std::move(placeholder)); }
    const std::string& prompt() const { return m_prompt; }
    void setPrompt(std::string prompt);
    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows, bool animated = false);
    bool showsBookmarkButton() const { return m_showsBookmark; }
    void setShowsBookmarkButton(bool shows);
    void setImage(ImagePtr image, SearchBarIcon icon);
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    std::optional<Color> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color);
    KeyboardType keyboardType() const { return m_field->keyboardType(); }
    void setKeyboardType(KeyboardType type) { m_field->setKeyboardType(type); }

    SearchBarDelegate* delegate() const { return m_delegate; }
    // Kept as a bare pointer that the bar does not own: the delegate must outlive the bar or be
    // reset to null first.
    void setDelegate(SearchBarDelegate* delegate) { m_delegate = delegate; }

    // These three return pointers still owned by the bar, so they should not be kept beyond its
    // life.
    TextField* searchField() const { return m_field.get(); }
    Button* cancelButton() const { return m_cancel.get(); }
    Button* bookmarkButton() const { return m_bookmark.get(); }
    bool isFirstResponder() const { return m_field->isFirstResponder(); }
    // The field, not the bar, becomes first responder, since the typing goes there.
    bool becomeFirstResponder() { return m_field->becomeFirstResponder(); }
    bool resignFirstResponder() { return m_field->resignFirstResponder(); }

    Size sizeThatFits(Size size) const override;

protected:
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

private:
    bool textFieldShouldBeginEditing(TextField&) override;
    void textFieldDidBeginEditing(TextField&) override;
    bool textFieldShouldEndEditing(TextField&) override;
    void textFieldDidEndEditing(TextField&) override;
    bool textFieldShouldReturn(TextField&) override;
    // Has to run after each change to the field's text or to m_showsBookmark.
    void refreshBookmark();

    std::shared_ptr<TextField> m_field;
    std::shared_ptr<Button> m_cancel;
    std::shared_ptr<Button> m_bookmark;
    std::shared_ptr<Label> m_promptLabel;
    std::shared_ptr<ImageView> m_searchIcon;
    // Empty means no prompt line, and with it the lower bar.
    std::string m_prompt;
    bool m_showsCancel { false };
    bool m_showsBookmark { false };
    BarStyle m_barStyle { BarStyle::Default };
    // Empty means that the style picks the bar's colour.
    std::optional<Color> m_tintColor;
    SearchBarDelegate* m_delegate { nullptr };
};

}
