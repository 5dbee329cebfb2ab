#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <string>

// A dialog button: a title, an optional image left of it, and a press that
// counts when the finger is lifted inside.
class PaneAlertButton : public zx::View {
public:
    explicit PaneAlertButton(std::string title);

    const std::string& title() const { return m_title; }
    const zx::Font& titleFont() const { return m_font; }
    void setTitleFont(const zx::Font& font);
    zx::Color titleColor() const { return m_titleColor; }
    void setTitleColor(const zx::Color& color);
    const zx::ImagePtr& image() const { return m_image; }
    void setImage(zx::ImagePtr image);
    // Moves the image left of its centred place (a negative inset).
    double imageLeftInset() const { return m_imageLeftInset; }
    void setImageLeftInset(double inset) { m_imageLeftInset = inset; }
    // Scales the image down to fit, keeping its aspect ratio.
    void setImageFitsAspect(bool fits) { m_imageFits = fits; }
    bool isHighlighted() const { return m_highlighted; }
    void setOnPress(std::function<void()> onPress) { m_onPress = std::move(onPress); }

    zx::Size sizeThatFits(zx::Size size) const override;

protected:
    void drawRect(const zx::Rect& rect) override;
    void touchesBegan(const zx::TouchSet& touches, const zx::Event* event) override;
    void touchesMoved(const zx::TouchSet& touches, const zx::Event* event) override;
    void touchesEnded(const zx::TouchSet& touches, const zx::Event* event) override;
    void touchesCancelled(const zx::TouchSet& touches, const zx::Event* event) override;

private:
    bool touchInside(const zx::TouchSet& touches) const;
    void setHighlighted(bool highlighted);

    std::string m_title;
    zx::Font m_font;
    zx::Color m_titleColor { zx::Color::black() };
    zx::ImagePtr m_image;
    double m_imageLeftInset { 0 };
    bool m_imageFits { false };
    bool m_highlighted { false };
    std::function<void()> m_onPress;
};
