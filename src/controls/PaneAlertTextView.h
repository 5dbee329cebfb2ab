#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/View.h"

#include <string>

// The dialog's title, message and scrolling message: word-wrapped text in one
// font and colour. A scrolling one clips to its bounds and follows a drag
// within the height its text needs.
class PaneAlertTextView : public zx::View {
public:
    explicit PaneAlertTextView(bool scrolls);

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const zx::Font& font() const { return m_font; }
    void setFont(const zx::Font& font);
    void setTextColor(const zx::Color& color);
    void setTextAlignment(zx::TextAlignment alignment);
    bool scrolls() const { return m_scrolls; }
    double contentOffsetY() const { return bounds().minY(); }
    double contentHeight() const;

protected:
    void drawRect(const zx::Rect& rect) override;
    void touchesMoved(const zx::TouchSet& touches, const zx::Event* event) override;

private:
    std::string m_text;
    zx::Font m_font;
    zx::Color m_color { zx::Color::black() };
    zx::TextAlignment m_alignment { zx::TextAlignment::Center };
    bool m_scrolls { false };
};
