#pragma once

#include "platform/gfx/CairoHandles.h"

#include <string>

namespace zx {

// A font by the names drawing code asks for ("HelveticaNeue-Light",
// "Futura-CondensedExtraBold", "Arial", the system font...), mapped to the
// families installed here (DejaVu Sans, with fontconfig falling back to Noto
// and others for scripts it lacks) with the asked weight, slant and width.
// Sizes are in points, one point per user-space unit.
class Font {
public:
    enum Weight {
        UltraLight = 200,
        Light = 300,
        Regular = 400,
        Medium = 500,
        SemiBold = 600,
        Bold = 700,
        ExtraBold = 800,
        Heavy = 900,
    };

    Font();
    Font(const std::string& name, double pointSize);

    static Font systemFont(double size);
    static Font boldSystemFont(double size);
    static Font italicSystemFont(double size);
    static Font systemFont(double size, Weight weight);

    const std::string& name() const { return m_name; }
    double pointSize() const { return m_size; }
    Font withSize(double size) const;
    const std::string& family() const { return m_family; }
    int weight() const { return m_weight; }
    bool isItalic() const { return m_italic; }
    bool isCondensed() const { return m_condensed; }

    // Metrics in points; the descender is negative (below the baseline).
    double ascender() const;
    double descender() const;
    double lineHeight() const;
    double capHeight() const;
    double xHeight() const;

    PangoFontDescriptionPtr newPangoDescription() const;
    // The pango context every layout is made in: metrics are not hinted, so text
    // measures the same at every scale.
    static PangoContext* pangoContext();

    bool operator==(const Font& other) const;

private:
    struct Metrics {
        double ascent { 0 };
        double descent { 0 };
        double height { 0 };
    };
    Metrics metrics() const;

    std::string m_name;
    double m_size { 17 };
    std::string m_family { "DejaVu Sans" };
    int m_weight { Regular };
    bool m_italic { false };
    bool m_condensed { false };
};

}
