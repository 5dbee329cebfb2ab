#pragma once

#include "platform/gfx/Path.h"
#include "platform/views/View.h"

#include <string>

// A small drawn badge: a rounded pill with a drop shadow, an optional shine
// and ring, and a short centred text.
class PipBadge : public zx::View {
public:
    PipBadge(const std::string& text, const zx::Color& textColor, const zx::Color& insetColor, bool frame,
        const zx::Color& frameColor, double scale, bool shining);

    const std::string& badgeText() const { return m_text; }
    void setBadgeText(const std::string& text);
    zx::Color badgeTextColor() const { return m_textColor; }
    void setBadgeTextColor(const zx::Color& color);
    zx::Color badgeInsetColor() const { return m_insetColor; }
    void setBadgeInsetColor(const zx::Color& color);
    zx::Color badgeFrameColor() const { return m_frameColor; }
    void setBadgeFrameColor(const zx::Color& color);
    bool badgeFrame() const { return m_frame; }
    void setBadgeFrame(bool frame);
    bool badgeShining() const { return m_shining; }
    void setBadgeShining(bool shining);
    double badgeCornerRoundness() const { return m_cornerRoundness; }
    void setBadgeCornerRoundness(double roundness);
    double badgeScaleFactor() const { return m_scale; }
    void setBadgeScaleFactor(double scale);

    void autoBadgeSizeWithString(const std::string& text);
    void autoBadgeSizeWithStringEx(const std::string& text, const zx::Rect& rectCenter);

    // The text's font size and the ring's width for the current text and scale.
    double textFontSize() const;
    double ringWidth() const;
    zx::Path pillPath(const zx::Rect& r) const;

protected:
    void drawRect(const zx::Rect& rect) override;

private:
    std::string m_text;
    zx::Color m_textColor;
    zx::Color m_insetColor;
    zx::Color m_frameColor;
    bool m_frame { false };
    bool m_shining { false };
    double m_cornerRoundness { 0.4 };
    double m_scale { 1 };
};
