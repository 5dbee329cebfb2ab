#pragma once

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Font.h"
#include "platform/views/View.h"

#include <string>
#include <vector>

// One line of text set glyph by glyph along a circle, each glyph turned to
// follow it, the run centred on the start angle.
class UIRadialLabel : public zx::View {
public:
    explicit UIRadialLabel(const zx::Rect& frame = {});

    const zx::Font& font() const { return m_font; }
    void setFont(const zx::Font& font) { m_font = font; }
    const std::string& text() const { return m_text; }
    void setText(std::string text);
    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }
    zx::Color color() const { return m_color; }
    void setColor(const zx::Color& color) { m_color = color; }
    double startAngle() const { return m_startAngle; }
    void setStartAngle(double radians) { m_startAngle = radians; }
    double shiftH() const { return m_shiftH; }
    void setShiftH(double shift) { m_shiftH = shift; }
    double shiftV() const { return m_shiftV; }
    void setShiftV(double shift) { m_shiftV = shift; }
    // In degrees; kept in radians. The drawing does not use it.
    double arcSize() const;
    void setArcSize(double degrees);

    zx::AttributedString attributedString() const;

    // The angle step between glyphs before the wide-glyph extra.
    double angularStep() const;
    // The turn made before each glyph: the first is the start angle plus half
    // the whole run, each later one the negative step (with its extra).
    std::vector<double> glyphAngles(const std::vector<double>& widths) const;
    // The typographic widths of the text's glyphs in the label's font.
    std::vector<double> glyphWidths() const;

protected:
    void drawRect(const zx::Rect& rect) override;

private:
    zx::Font m_font;
    std::string m_text { "text" };
    double m_radius { 100 };
    zx::Color m_color { zx::Color::white() };
    double m_startAngle;
    double m_shiftH { 0 };
    double m_shiftV { 0 };
    double m_arcSize;
};
