/*
 * Declares a push button whose look is a function of its control state. Callers store values per
 * state, and the "current" getters resolve them against state() each time, so nothing resolved is
 * cached here. Layout runs as a chain of virtual steps: bounds to content rect, then content rect
 * to title rect and image rect. Subclasses change the geometry by overriding a step rather than
 * the whole layout.
 */
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>

namespace zx {

class ViewClassRegistry;

// Custom starts with a 15 point label and white titles, the others with 17 points and the tint.
// The detail, info and contact types draw their own normal image, and RoundedRect paints a
// bordered background when it has no background image.
enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd, RoundedRect };

// A control with a title, an image and a background image for each state
// (normal, highlighted, disabled, selected); a state without its own value
// shows the normal one. The title and image sit side by side within the
// content edge insets, each moved by its own insets.
class Button : public Control {
public:
    // The class as a layout file names it, with the properties the file may set.
    static void declareLayoutClass(ViewClassRegistry& registry);
    explicit Button(const Rect& frame = {}, ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom, const Rect& frame = {})
    {
        return std::make_shared<Button>(frame, type);
    }

    ButtonType buttonType() const { return m_type; }

    // In this group the state is a mask of control state bits, and an empty optional or null image
    // removes that state's entry.
    void setTitle(std::optional<std::string> title, unsigned state = ControlStateNormal);
    void setTitleColor(std::optional<Color> color, unsigned state = ControlStateNormal);
    void setTitleShadowColor(std::optional<Color> color, unsigned state = ControlStateNormal);
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state = ControlStateNormal);
    void setImage(ImagePtr image, unsigned state = ControlStateNormal);
    void setBackgroundImage(ImagePtr image, unsigned state = ControlStateNormal);
    std::optional<std::string> titleForState(unsigned state) const;
    Color titleColorForState(unsigned state) const;
    ImagePtr imageForState(unsigned state) const;
    ImagePtr backgroundImageForState(unsigned state) const;

    // What shows now.
    std::string currentTitle() const { return titleForState(state()).value_or(""); }
    ImagePtr currentImage() const { return imageForState(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The button keeps ownership. A font set through this pointer lasts, but text, text colour and
    // shadow colour are rewritten at each refresh, so set those through the button.
    Label* titleLabel() const { return m_titleLabel.get(); }
    ImageView* imageView() const { return m_imageView.get(); }

    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    // Stored only; the value is read at the next content refresh or redraw, so it is best set
    // while the button is being built.
    void setAdjustsImageWhenHighlighted(bool adjusts) { m_adjustsImageWhenHighlighted = adjusts; }
    bool adjustsImageWhenDisabled() const { return m_adjustsImageWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts) { m_adjustsImageWhenDisabled = adjusts; }
    bool showsTouchWhenHighlighted() const { return m_showsTouchWhenHighlighted; }
    void setShowsTouchWhenHighlighted(bool shows);
    bool reversesTitleShadowWhenHighlighted() const { return m_reversesShadow; }
    void setReversesTitleShadowWhenHighlighted(bool reverses) { m_reversesShadow = reverses; }

    virtual Rect backgroundRectForBounds(const Rect& bounds) const { return bounds; }
    virtual Rect contentRectForBounds(const Rect& bounds) const { return bounds.inset(m_contentInsets); }
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;
    Size sizeThatFits(Size size) const override;
    void setTintColor(std::optional<Color> color) override;

    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::PushButton; }
    // Follows the state as the visible title does, and is empty for a button that shows only an
    // image; such a button needs an accessibility label.
    std::string accessibilityText() const override { return currentTitle(); }

protected:
    void drawRect(const Rect& rect) override;
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    // Shared by all the per-state maps, so titles, colours and images fall back in the same order.
    template<typename T> static const T* lookup(const std::map<unsigned, T>& map, unsigned state);
    Size titleSize() const;
    Size imageSize() const;
    // Places the title and image side by side, centred as a group by the content alignment.
    std::pair<Rect, Rect> contentLayout(const Rect& content) const;
    void refreshContent();
    void makeSystemImage();
    Color disabledTitleColor(const Color& normal) const;

    // Set by the constructor and not changed afterwards.
    ButtonType m_type { ButtonType::Custom };
    // A missing key means "fall back", so entries are erased rather than set to a blank value.
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, Color> m_titleShadowColors;
    std::map<unsigned, AttributedString> m_attributedTitles;
    std::map<unsigned, ImagePtr> m_images;
    std::map<unsigned, ImagePtr> m_backgroundImages;
    // Created with the button and also held as subviews, so neither pointer is null in the methods
    // here.
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    // Counted in sizeThatFits(), unlike the title and image insets, which only shift what has been
    // placed.
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    bool m_adjustsImageWhenHighlighted { true };
    bool m_adjustsImageWhenDisabled { true };
    bool m_showsTouchWhenHighlighted { false };
    bool m_reversesShadow { false };
};

}
