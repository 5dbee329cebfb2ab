#pragma once

// Test support: what a reader needs of a drawn screen, checked over its view
// tree and the picture drawn of it. Every shown label's text must
//  - stand whole: not cut by its own bounds (no ellipsis put in, no letters
//    or lines beyond them) nor by the window or a clipping view above it;
//  - not overlap another text or an icon (an image view the text does not
//    stand wholly inside, as it does on a badge or a background);
//  - be at least `minPoints` tall at the screen's scale;
//  - stand out from what lies under it by a contrast ratio of at least
//    `minContrast` (relative luminance, as the web's accessibility rules
//    measure it), the background taken as the middle of the drawn pixels
//    under the text's ink.
// Each finding is one line naming the rule and the text(s), for a test's
// failure message. Texts a screen cuts on purpose (drawn to end in an
// ellipsis) are passed in `mayBeCut`.

#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace legibility {

struct Limits {
    double minPoints { 9 };
    double minContrast { 4.5 };
    // How far (points) two boxes may run into each other before it counts:
    // glyph boxes of neighbouring lines touch at their accents.
    double overlapSlack { 1 };
    std::set<std::string> mayBeCut {};
    // Image views larger than this part of the window are pictures behind
    // the texts, not icons beside them.
    double iconAreaLimit { 0.125 };
};

struct ShownText {
    std::string text;
    zx::Rect box; // the glyphs, in window points
    double points { 0 };
    zx::Color color;
    double opacity { 1 };
    bool cut { false };
    const zx::View* view { nullptr };
};

struct ShownIcon {
    zx::Rect box;
    const zx::View* view { nullptr };
};

namespace detail {

    inline bool shown(const zx::View& view, double& opacity)
    {
        if (view.isHidden() || view.alpha() < 0.01)
            return false;
        opacity *= view.alpha();
        return true;
    }

    // The part of `box` (window points) that the clipping views above `view` leave visible.
    inline zx::Rect visiblePart(const zx::View& view, zx::Rect box)
    {
        for (const zx::View* above = view.superview(); above; above = above->superview()) {
            if (!above->clipsToBounds())
                continue;
            box = box.intersection(above->convertRectToView(above->bounds(), nullptr));
        }
        return box;
    }

    inline bool inside(const zx::Rect& inner, const zx::Rect& outer)
    {
        return inner.x() >= outer.x() - 0.5 && inner.y() >= outer.y() - 0.5 && inner.maxX() <= outer.maxX() + 0.5
            && inner.maxY() <= outer.maxY() + 0.5;
    }

    // Whether `box` (window points) runs past the shown area of a scroll view
    // above `view`: that part is scrolled away, not cut, and comes into view
    // when the user scrolls.
    inline bool scrolledPast(const zx::View& view, const zx::Rect& box)
    {
        for (const zx::View* above = view.superview(); above; above = above->superview()) {
            auto* scroll = dynamic_cast<const zx::ScrollView*>(above);
            if (scroll && !inside(box, scroll->convertRectToView(scroll->bounds(), nullptr)))
                return true;
        }
        return false;
    }

    inline void collect(const zx::View& view, double opacity, std::vector<ShownText>& texts,
        std::vector<ShownIcon>& icons, zx::Rect window)
    {
        if (!shown(view, opacity))
            return;
        if (auto* label = dynamic_cast<const zx::Label*>(&view); label && !label->text().empty()) {
            auto drawn = label->drawnText();
            // A label that places its text itself (at the top or bottom of its
            // area) says where through its text rectangle; the glyphs move with it.
            zx::Rect bounds = label->bounds();
            int lines = label->numberOfLines();
            double placed
                = label->textRectForBounds(bounds, lines).y() - label->zx::Label::textRectForBounds(bounds, lines).y();
            zx::Rect box = label->convertRectToView(drawn.ink.offsetBy(0, placed), nullptr);
            zx::Rect unit = label->convertRectToView(zx::Rect(0, 0, 1, 1), nullptr);
            zx::Rect visible = visiblePart(view, box).intersection(window);
            bool clipped = visible.width() < box.width() - 0.5 || visible.height() < box.height() - 0.5;
            if (clipped && scrolledPast(view, box)) {
                // Wholly scrolled away: not on the screen at all.
                if (visible.width() <= 0.5 || visible.height() <= 0.5)
                    return;
                clipped = false;
            }
            texts.push_back({ label->text(), box, drawn.fontSize * unit.height(), label->textColor(),
                opacity * label->textColor().a, drawn.cut || clipped, &view });
        } else if (auto* image = dynamic_cast<const zx::ImageView*>(&view); image && image->image()) {
            icons.push_back({ image->convertRectToView(image->bounds(), nullptr), &view });
        }
        for (const auto& child : view.subviews())
            collect(*child, opacity, texts, icons, window);
    }

    inline double channel(double c)
    {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }

    inline double luminance(const zx::Color& c)
    {
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    }

    inline bool isAncestor(const zx::View* a, const zx::View* b)
    {
        for (const zx::View* v = b ? b->superview() : nullptr; v; v = v->superview())
            if (v == a)
                return true;
        return false;
    }

    inline bool overlap(const zx::Rect& a, const zx::Rect& b, double slack)
    {
        zx::Rect both = a.intersection(b);
        return both.width() > slack && both.height() > slack;
    }

    // Two texts on one line with less between them than a space read as one
    // word ("48°31°"): their glyphs stand closer than three tenths of the
    // smaller text's size (a space and the letters' own margins come to about
    // half of it; two labels that merely touch leave about a fifth).
    inline bool runTogether(const ShownText& a, const ShownText& b)
    {
        double top = std::max(a.box.y(), b.box.y());
        double bottom = std::min(a.box.maxY(), b.box.maxY());
        double shorter = std::min(a.box.height(), b.box.height());
        if (shorter <= 0 || bottom - top < 0.5 * shorter)
            return false;
        double gap = std::max(b.box.x() - a.box.maxX(), a.box.x() - b.box.maxX());
        return gap < 0.3 * std::min(a.points, b.points);
    }

} // namespace detail

// The shown texts and icons of a window (or any root view).
inline std::vector<ShownText> texts(const zx::View& root, std::vector<ShownIcon>* icons = nullptr)
{
    std::vector<ShownText> found;
    std::vector<ShownIcon> images;
    zx::Rect window = root.convertRectToView(root.bounds(), nullptr);
    detail::collect(root, 1, found, images, window);
    if (icons)
        *icons = std::move(images);
    return found;
}

// The contrast of a text against the middle of the pixels under its glyphs.
inline double contrast(const ShownText& text, const zx::Image& picture)
{
    double scale = picture.scale();
    // The glyphs' box and a margin of two points round it, where the
    // background shows even under dense glyphs (CJK, bold digits).
    zx::Rect area = text.box.insetBy(-2, -2);
    int x0 = std::max(0, int(std::floor(area.x() * scale)));
    int y0 = std::max(0, int(std::floor(area.y() * scale)));
    int x1 = std::min(picture.pixelWidth(), int(std::ceil(area.maxX() * scale)));
    int y1 = std::min(int(std::lround(picture.size().height * scale)), int(std::ceil(area.maxY() * scale)));
    int bx0 = int(std::floor(text.box.x() * scale)), by0 = int(std::floor(text.box.y() * scale));
    int bx1 = int(std::ceil(text.box.maxX() * scale)), by1 = int(std::ceil(text.box.maxY() * scale));
    double inkColour = detail::luminance(text.color);
    std::vector<double> all, margin;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            double l = detail::luminance(picture.pixel(x, y));
            all.push_back(l);
            if (x < bx0 || x >= bx1 || y < by0 || y >= by1)
                margin.push_back(l);
        }
    }
    if (all.empty())
        return 21;
    auto middle = [](std::vector<double> pixels) {
        std::nth_element(pixels.begin(), pixels.begin() + pixels.size() / 2, pixels.end());
        return pixels[pixels.size() / 2];
    };
    // Glyph pixels are those nearer the text's colour than what the margin
    // shows: drawn ink is not always the exact colour (a gloss or tint laid
    // over the face), and dense glyphs would otherwise pass for background.
    double around = margin.empty() ? -1 : middle(margin);
    std::vector<double> under;
    for (double l : all) {
        bool ink = around < 0 ? std::fabs(l - inkColour) <= 0.02
                              : std::fabs(l - inkColour) < std::fabs(l - around) || std::fabs(l - inkColour) <= 0.02;
        if (!ink)
            under.push_back(l);
    }
    double background = middle(under.size() * 5 >= all.size() ? under : all);
    // A see-through text colour mixes with what lies under it (luminance mixes near enough alike).
    double ink = inkColour * text.opacity + background * (1 - text.opacity);
    double light = std::max(ink, background), dark = std::min(ink, background);
    return (light + 0.05) / (dark + 0.05);
}

// Every finding for the shown texts of `root`, drawn as `picture` (null: no contrast check).
inline std::vector<std::string> problems(const zx::View& root, const zx::Image* picture, const Limits& limits = {})
{
    std::vector<ShownIcon> icons;
    auto shown = texts(root, &icons);
    std::vector<std::string> found;
    auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& text = shown[i];
        if (text.cut && !limits.mayBeCut.count(text.text))
            found.push_back("cut: " + quoted(text.text));
        if (text.points < limits.minPoints - 0.05)
            found.push_back("small (" + std::to_string(int(std::round(text.points * 10)) / 10.0).substr(0, 4)
                + " pt): " + quoted(text.text));
        for (size_t j = i + 1; j < shown.size(); ++j) {
            if (detail::overlap(text.box, shown[j].box, limits.overlapSlack))
                found.push_back("overlap: " + quoted(text.text) + " and " + quoted(shown[j].text));
        }
        zx::Rect window = root.convertRectToView(root.bounds(), nullptr);
        for (const auto& icon : icons) {
            if (icon.box.width() * icon.box.height() > limits.iconAreaLimit * window.width() * window.height())
                continue;
            if (detail::isAncestor(icon.view, text.view) || detail::inside(text.box, icon.box))
                continue;
            if (detail::overlap(text.box, icon.box, limits.overlapSlack))
                found.push_back("over an icon: " + quoted(text.text));
        }
        if (picture) {
            double ratio = contrast(text, *picture);
            if (ratio < limits.minContrast)
                found.push_back("contrast " + std::to_string(ratio).substr(0, 4) + ": " + quoted(text.text));
        }
    }
    return found;
}

// A finding a test accepts for now: a pattern over "<case>: <finding>"
// lines and the reason it stands.
struct KnownFinding {
    const char* pattern;
    const char* reason;
};

template<size_t N> bool isKnown(const std::string& finding, const KnownFinding (&known)[N])
{
    for (const auto& k : known)
        if (std::regex_search(finding, std::regex(k.pattern)))
            return true;
    return false;
}

} // namespace legibility
