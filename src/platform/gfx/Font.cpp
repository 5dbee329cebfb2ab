/*
 * Turns a requested font name into a Pango family list, weight, slant and width, and measures the
 * result. The constructor does the parsing once; later calls use the stored fields. Descriptions
 * are built from those fields on demand, and metrics come from looking such a description up in a
 * context kept for each thread. The height accessors go through that lookup on every call, so
 * nothing measured is cached in the font.
 */
#include "platform/gfx/Font.h"

#include <algorithm>
#include <cctype>
#include <pango/pangocairo.h>
#include <string_view>

namespace zx {

namespace {

    // Pango tries the families of a comma-separated list in order, so the earlier names are
    // preferred.
    constexpr const char* kSansFamilies = "DejaVu Sans, Noto Sans, WenQuanYi Micro Hei, sans-serif";
    constexpr const char* kCondensedFamilies = "DejaVu Sans Condensed, DejaVu Sans, Noto Sans, sans-serif";

    struct StyleToken {
        std::string_view token;
        int weight;
        bool italic;
        bool condensed;
    };

    // Face names after the family's '-', longest first so "CondensedExtraBold" wins over "Bold".
    constexpr StyleToken kStyles[] = {
        { "CondensedExtraBold", Font::ExtraBold, false, true },
        { "CondensedBlack", Font::Heavy, false, true },
        { "CondensedBold", Font::Bold, false, true },
        { "CondensedMedium", Font::Medium, false, true },
        { "UltraLightItalic", Font::UltraLight, true, false },
        { "LightItalic", Font::Light, true, false },
        { "MediumItalic", Font::Medium, true, false },
        { "BoldItalic", Font::Bold, true, false },
        { "BoldOblique", Font::Bold, true, false },
        { "BoldMT", Font::Bold, false, false },
        { "BoldItalicMT", Font::Bold, true, false },
        { "ItalicMT", Font::Regular, true, false },
        { "UltraLight", Font::UltraLight, false, false },
        { "ExtraLight", Font::UltraLight, false, false },
        { "Thin", Font::UltraLight, false, false },
        { "Light", Font::Light, false, false },
        { "Regular", Font::Regular, false, false },
        { "Roman", Font::Regular, false, false },
        { "Medium", Font::Medium, false, false },
        { "Semibold", Font::SemiBold, false, false },
        { "SemiBold", Font::SemiBold, false, false },
        { "Bold", Font::Bold, false, false },
        { "ExtraBold", Font::ExtraBold, false, false },
        { "Heavy", Font::Heavy, false, false },
        { "Black", Font::Heavy, false, false },
        { "Italic", Font::Regular, true, false },
        { "Oblique", Font::Regular, true, false },
        { "Condensed", Font::Regular, false, true },
    };

    // Families the program names, all drawn with the installed sans-serif.
    constexpr std::string_view kSansAliases[] = {
        "HelveticaNeue",
        "Helvetica Neue",
        "Helvetica",
        "Arial",
        "ArialMT",
        "Futura",
        "system",
        ".SFUI",
        "SFUI",
        "AvenirNext",
        "Avenir",
        "Verdana",
        "GillSans",
        "TrebuchetMS",
    };

    // Serif and monospaced families the program may name, with the installed faces that stand in for them.
    struct FamilyAlias {
        std::string_view prefix;
        const char* families;
    };
    constexpr FamilyAlias kOtherAliases[] = {
        { "Georgia", "DejaVu Serif, Noto Serif, serif" },
        { "Times", "DejaVu Serif, Noto Serif, serif" },
        { "Palatino", "DejaVu Serif, Noto Serif, serif" },
        { "Baskerville", "DejaVu Serif, Noto Serif, serif" },
        { "Courier", "DejaVu Sans Mono, monospace" },
        { "Menlo", "DejaVu Sans Mono, monospace" },
    };

    bool isSansAlias(std::string_view family)
    {
        // Prefixes count, so longer names built on an alias match too. An empty family matches
        // nothing here, which is why the constructor tests for it separately.
        for (std::string_view alias : kSansAliases)
            if (family == alias || family.starts_with(alias))
                return true;
        return false;
    }

    // Sets up one Pango context with metric and outline hinting off, since hinting would round
    // advances to the pixel grid and make text widths depend on scale.
    struct FontMapHolder {
        PangoContextRef context;
        FontMapHolder()
        {
            // The default map belongs to Pango, so it is not released here; the context created
            // from it is owned.
            PangoFontMap* map = pango_cairo_font_map_get_default();
            context.reset(pango_font_map_create_context(map));
            CairoFontOptions options(cairo_font_options_create());
            cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
            // Pango copies the options, so the local owner may free them on return.
            pango_cairo_context_set_font_options(context.get(), options.get());
            pango_cairo_context_set_resolution(context.get(), 72);
        }
    };

}

Font::Font()
    : Font(std::string(), 17)
{ }

// Splits the name into family and style, takes weight, slant and width from the first matching
// token, then picks the installed families. A size that is zero, negative or NaN becomes 17.
Font::Font(const std::string& name, double pointSize)
    : m_name(name)
    , m_size(pointSize > 0 ? pointSize : 17)
{
    std::string_view n = name;
    std::string_view familyPart = n;
    std::string_view stylePart;
    // Splits at the first dash, and a leading dash stays part of the family. "Arial-BoldMT" gives
    // "Arial" and "BoldMT".
    if (auto dash = n.find('-'); dash != std::string_view::npos && dash > 0) {
        familyPart = n.substr(0, dash);
        stylePart = n.substr(dash + 1);
    }
    // A style after a dash must equal a token whole. Without one, a token at the end of the name
    // counts only if the rest is a sans alias: "ArialBold" becomes bold Arial, while "FooLight"
    // stays a family name of its own. An unknown style leaves the regular defaults.
    for (const StyleToken& s : kStyles) {
        if (stylePart == s.token
            || (stylePart.empty() && familyPart.ends_with(s.token) && familyPart != s.token
                && isSansAlias(familyPart.substr(0, familyPart.size() - s.token.size())))) {
            m_weight = s.weight;
            m_italic = s.italic;
            m_condensed = s.condensed;
            // With a dash the family was already separated, so there is no suffix to cut.
            if (stylePart.empty())
                familyPart.remove_suffix(s.token.size());
            break;
        }
    }
    // The condensed list is chosen just for these families; elsewhere the width is left to the
    // stretch in the description.
    if (familyPart.empty() || isSansAlias(familyPart)) {
        m_family = m_condensed ? kCondensedFamilies : kSansFamilies;
        return;
    }
    for (const FamilyAlias& alias : kOtherAliases) {
        if (familyPart.starts_with(alias.prefix)) {
            m_family = alias.families;
            return;
        }
    }
    // An unknown family is asked for first, with the sans list as fallback if it is not installed.
    m_family = std::string(familyPart) + ", " + kSansFamilies;
}

Font Font::systemFont(double size)
{
    return Font(".SFUI-Regular", size);
}

Font Font::boldSystemFont(double size)
{
    return Font(".SFUI-Bold", size);
}

Font Font::italicSystemFont(double size)
{
    return Font(".SFUI-Italic", size);
}

Font Font::systemFont(double size, Weight weight)
{
    Font f = systemFont(size);
    // Replaces the weight alone; the name still ends in "-Regular", so read weight() and not
    // name() for the real one.
    f.m_weight = weight;
    return f;
}

Font Font::withSize(double size) const
{
    Font f = *this;
    // An unusable size keeps the current one, unlike the constructor, which goes to 17.
    f.m_size = size > 0 ? size : m_size;
    return f;
}

PangoFontDescriptionPtr Font::newPangoDescription() const
{
    PangoFontDescriptionPtr d(pango_font_description_new());
    pango_font_description_set_family(d.get(), m_family.c_str());
    // The cast works because the Weight values equal Pango's own numbers, such as 400 for normal
    // and 700 for bold. Keep them equal when adding one.
    pango_font_description_set_weight(d.get(), static_cast<PangoWeight>(m_weight));
    pango_font_description_set_style(d.get(), m_italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(d.get(), m_condensed ? PANGO_STRETCH_CONDENSED : PANGO_STRETCH_NORMAL);
    // An absolute size ignores the context's resolution. Pango counts in 1/1024 units, so 17 is
    // passed as 17408.
    pango_font_description_set_absolute_size(d.get(), m_size * PANGO_SCALE);
    return d;
}

PangoContext* Font::pangoContext()
{
    // Built on a thread's first call and destroyed when that thread ends. The returned pointer is
    // borrowed: do not unref it or hand it to another thread.
    thread_local FontMapHolder holder;
    return holder.context.get();
}

Font::Metrics Font::metrics() const
{
    PangoFontDescriptionPtr d = newPangoDescription();
    // Returns a reference that must be given back below, after the values are read.
    PangoFontMetrics* m = pango_context_get_metrics(pangoContext(), d.get(), nullptr);
    Metrics out;
    out.ascent = pango_font_metrics_get_ascent(m) / static_cast<double>(PANGO_SCALE);
    out.descent = pango_font_metrics_get_descent(m) / static_cast<double>(PANGO_SCALE);
    double height = pango_font_metrics_get_height(m) / static_cast<double>(PANGO_SCALE);
    // Falls back to ascent plus descent when the font reports no line height.
    out.height = height > 0 ? height : out.ascent + out.descent;
    pango_font_metrics_unref(m);
    return out;
}

double Font::ascender() const
{
    return metrics().ascent;
}

double Font::descender() const
{
    // Pango gives the descent as a positive distance, so 4 becomes -4.
    return -metrics().descent;
}

double Font::lineHeight() const
{
    return metrics().height;
}

double Font::capHeight() const
{
    // Pango does not report cap height; the usual proportion of the ascent is close for sans-serif faces.
    return metrics().ascent * 0.72 / 0.93;
}

double Font::xHeight() const
{
    // Derived from the estimated cap height: an ascent of 10 gives about 7.74 for capitals and
    // 5.65 here.
    return capHeight() * 0.73;
}

bool Font::operator==(const Font& other) const
{
    // The requested name is left out, so "Arial" and "Helvetica" at one size are equal because
    // they resolve to the same families.
    return m_family == other.m_family && m_size == other.m_size && m_weight == other.m_weight
        && m_italic == other.m_italic && m_condensed == other.m_condensed;
}

}
