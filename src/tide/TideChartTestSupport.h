#pragma once

// Shared pieces of the tide chart tests: a settings home of their own, a fixed
// phone (or pad) screen, a manual clock in English, and a small chart source
// whose lines are given as plain values.

#include "tide/UILineChartView.h"

#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"
#include "platform/foundation/TestHome.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/AnimationScheduler.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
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
        cfgService::setWidgetType(0);
    }

    void TearDown() override
    {
        cfgService::setWidgetType(0);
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
