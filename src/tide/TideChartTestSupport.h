#pragma once

// Shared pieces of the tide chart tests: a settings home of their own, a fixed
// phone (or pad) screen, a manual clock in English, and a small chart source
// whose lines are given as plain values.

#include "settings/ewtWidgetType.h"
#include "tide/UILineChartFooterView.h"
#include "tide/UILineChartLabelView.h"
#include "tide/UILineChartView.h"
#include "tide/UITideValueLabel.h"

#include "controls/LegibilityTestSupport.h"
#include "settings/screen/cfgScreen.h"

#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"
#include "platform/foundation/TestHome.h"
#include "platform/layers/AnimationScheduler.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TideChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zx::useProgramTestHome("zx-tide");
        usePhone();
        zx::Application::shared().resetForTesting();
        zx::Application::shared().dispatchDidBecomeActive();
        cfgService::sharedCfgService()->setColorScheme(0);
        cfgService::setWidgetType(ewtApplication);
    }

    void TearDown() override
    {
        cfgService::setWidgetType(ewtApplication);
        zx::Application::shared().resetForTesting();
        zx::DeviceProfile::setCurrent(std::nullopt);
        cfgService::resetDeviceCaches();
    }

    static void usePhone() { useProfile(zx::DeviceProfile::ScreenClass::Phone4_7); }
    static void usePad() { useProfile(zx::DeviceProfile::ScreenClass::Pad9_7); }
    static void useProfile(zx::DeviceProfile::ScreenClass screen)
    {
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(screen));
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
    }

    // Lets time pass in frames, each sending the animations' start and stop notices as a host would.
    static void run(double seconds)
    {
        const double frame = 1.0 / 60;
        for (double done = 0; done < seconds - 1e-9; done += frame) {
            zx::RunLoop::main().advanceAndRun(std::min(frame, seconds - done));
            zx::AnimationScheduler::shared().tick();
        }
    }

    zx::ScopedTimeZone m_zone { zx::TimeZone::gmt() };
    zx::ScopedLocale m_locale { "en_US", { "en-US" } };
    zx::ScopedManualClock m_clock { 1'765'000'000.0 };
};

// A chart source over plain values: NaN for a missing one. It records what
// the chart tells it.
class TestChartSource : public UILineChartViewDataSource, public UILineChartViewDelegate {
public:
    std::vector<std::vector<float>> lines;
    std::vector<zx::Rect> extremes;
    float offset { 0 };
    bool dots { false };
    int extremumQuestions { 0 };
    int deselections { 0 };
    struct Selection {
        uint32_t line;
        uint32_t index;
        zx::Point touch;
    };
    std::vector<Selection> selections;

    uint32_t numberOfLinesInLineChartView(UILineChartView&) override { return uint32_t(lines.size()); }
    uint32_t lineChartViewNumberOfVerticalValuesAtLineIndex(UILineChartView&, uint32_t line) override
    {
        return line < lines.size() ? uint32_t(lines[line].size()) : 0;
    }
    std::vector<zx::Rect> chartExtremumDataInLineChartView(UILineChartView&) override
    {
        ++extremumQuestions;
        return extremes;
    }
    bool lineChartViewDotsViewShowsDotsForLineAtLineIndex(UILineChartView&, UILineChartDotsView&, uint32_t) override
    {
        return dots;
    }
    float lineChartViewVerticalValueForHorizontalIndex(UILineChartView&, uint32_t index, uint32_t line) override
    {
        if (line == kOffsetLine)
            return offset;
        if (line >= lines.size() || index >= lines[line].size())
            return std::numeric_limits<float>::quiet_NaN();
        return lines[line][index];
    }
    void lineChartViewDidSelectLineAtIndex(UILineChartView&, uint32_t line, uint32_t index, zx::Point touch) override
    {
        selections.push_back({ line, index, touch });
    }
    void didDeselectLineInLineChartView(UILineChartView&) override { ++deselections; }
};

// The texts the tide chart draws itself (the hour ruler, the value column and
// the high and low water marks), read as the legibility checker reads labels:
// their glyphs in window points, the smallest face they use, and whether they
// run beyond the view that draws them. Texts scrolled wholly out of the
// chart's visible part are left out; one standing partly out of it at rest
// reads cut ("ec" of "Dec") and counts as cut.
namespace tideLegibility {

namespace detail {

    inline zx::Rect visible(const zx::View& view, const zx::Rect& window)
    {
        return legibility::detail::visiblePart(view, view.convertRectToView(view.bounds(), nullptr))
            .intersection(window);
    }

    inline void add(std::vector<legibility::ShownText>& out, const zx::View& view, const std::string& text,
        const zx::Rect& ink, double fontSize, zx::Color color, const zx::Rect& window)
    {
        zx::Rect box = view.convertRectToView(ink, nullptr);
        zx::Rect unit = view.convertRectToView(zx::Rect(0, 0, 1, 1), nullptr);
        zx::Rect inView = view.bounds();
        bool beyond = ink.x() < inView.x() - 0.5 || ink.maxX() > inView.maxX() + 0.5 || ink.y() < inView.y() - 0.5
            || ink.maxY() > inView.maxY() + 0.5;
        zx::Rect seen = visible(view, window);
        if (box.maxX() <= seen.x() + 0.5 || box.x() >= seen.maxX() - 0.5)
            return;
        bool partlyOut = box.x() < seen.x() - 0.5 || box.maxX() > seen.maxX() + 0.5;
        out.push_back({ text, box, fontSize * unit.height(), color, color.a, beyond || partlyOut, &view });
    }

    inline double smallestSize(const zx::AttributedString& string, double otherwise)
    {
        double smallest = otherwise;
        for (const auto& range : string.ranges())
            if (range.length > 0 && range.attributes.font)
                smallest = std::min(smallest, range.attributes.font->pointSize());
        return smallest;
    }

    inline void collect(const zx::View& view, std::vector<legibility::ShownText>& out, const zx::Rect& window)
    {
        if (view.isHidden() || view.alpha() < 0.01)
            return;
        zx::Color ink = cfgService::sharedCfgService()->getColorScheme() == 1 ? zx::Color::black() : zx::Color::white();
        if (auto* footer = dynamic_cast<const UILineChartFooterView*>(&view)) {
            for (const auto& label : footer->labels(view.bounds().height())) {
                if (label.text.empty())
                    continue;
                auto drawn = footer->inkOf(label);
                add(out, view, label.text, drawn.rect, drawn.smallestFontSize, ink, window);
            }
        }
        if (auto* column = dynamic_cast<const UILineChartLabelView*>(&view)) {
            zx::Font font("HelveticaNeue-CondensedBold", cfgService::isIPad() ? 12 : 9);
            for (const auto& label : column->labels(view.bounds())) {
                zx::TextLayout layout(label.text, font);
                zx::Rect glyphs = layout.inkBounds();
                add(out, view, label.text,
                    zx::Rect(label.rect.x() + glyphs.x(), label.rect.y() + glyphs.y(), glyphs.width(), glyphs.height()),
                    font.pointSize(), ink, window);
            }
        }
        if (auto* mark = dynamic_cast<const UITideValueLabel*>(&view)) {
            const auto& layer = mark->m_label();
            const auto& string = layer.string();
            if (!layer.isHidden() && !string.text().empty()) {
                zx::Font font = cfgScreen::defaultFontOfSize(10, 8);
                zx::TextLayout layout(string, font);
                zx::Size size = layout.size();
                zx::Rect b = layer.frame();
                zx::Rect glyphs = layout.inkBounds();
                zx::Point origin(b.midX() - size.width / 2, b.midY() - size.height / 2);
                zx::Color color = zx::Color::white();
                if (!string.ranges().empty() && string.ranges().front().attributes.color)
                    color = *string.ranges().front().attributes.color;
                // Its box stands on the mark's own bounds; the text may stand over the box's edges.
                zx::Rect box = view.convertRectToView(
                    zx::Rect(origin.x + glyphs.x(), origin.y + glyphs.y(), glyphs.width(), glyphs.height()), nullptr);
                zx::Rect seen = legibility::detail::visiblePart(view, box).intersection(window);
                bool whole = seen.width() >= box.width() - 0.5 && seen.height() >= box.height() - 0.5;
                if (!seen.isEmpty())
                    out.push_back(
                        { string.text(), box, smallestSize(string, font.pointSize()), color, 1, !whole, &view });
            }
        }
        for (const auto& child : view.subviews())
            collect(*child, out, window);
    }

} // namespace detail

inline std::vector<legibility::ShownText> drawnTexts(const zx::View& root)
{
    std::vector<legibility::ShownText> out;
    detail::collect(root, out, root.convertRectToView(root.bounds(), nullptr));
    return out;
}

// The checker's findings for the labels under root, and the same rules for
// the texts the chart draws itself.
inline std::vector<std::string> problems(
    const zx::View& root, const zx::Image* picture, const legibility::Limits& limits = {})
{
    auto found = legibility::problems(root, picture, limits);
    auto drawn = drawnTexts(root);
    auto labels = legibility::texts(root);
    auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    for (size_t i = 0; i < drawn.size(); ++i) {
        const auto& text = drawn[i];
        if (text.cut && !limits.mayBeCut.count(text.text))
            found.push_back("cut: " + quoted(text.text));
        if (text.points < limits.minPoints - 0.05)
            found.push_back("small (" + std::to_string(int(std::round(text.points * 10)) / 10.0).substr(0, 4)
                + " pt): " + quoted(text.text));
        for (size_t j = i + 1; j < drawn.size(); ++j)
            if (legibility::detail::overlap(text.box, drawn[j].box, limits.overlapSlack))
                found.push_back("overlap: " + quoted(text.text) + " and " + quoted(drawn[j].text));
        for (const auto& label : labels)
            if (legibility::detail::overlap(text.box, label.box, limits.overlapSlack))
                found.push_back("overlap: " + quoted(text.text) + " and " + quoted(label.text));
        if (picture) {
            // The ink box of a bold digit is mostly ink: its surroundings give the background.
            auto around = text;
            around.box = text.box.insetBy(-2, -2);
            double ratio = legibility::contrast(around, *picture);
            if (ratio < limits.minContrast)
                found.push_back("contrast " + std::to_string(ratio).substr(0, 4) + ": " + quoted(text.text));
        }
    }
    return found;
}

} // namespace tideLegibility
