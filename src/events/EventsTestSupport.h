#pragma once

// Shared pieces of the events-panel tests: the forecast tests' settings home,
// phone screen and manual clock, tiles with alert slots, quakes made in code,
// a delegate that records what the panel reports, and a stand-in content for
// the tabs whose pages live elsewhere (tide, 365-day archive).

#include "events/ctrlEvents.h"
#include "events/eventTab.h"
#include "screen-parts/IRequestResync.h"

#include "feeds/EQItem.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "forecast/ForecastTestSupport.h"

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"

#include <memory>
#include <string>
#include <vector>

class TabRecorder : public IRequestResync {
public:
    void eventTabSelected(int tab) override { tabs.push_back(tab); }
    zx::Size requestDetailSize() override { return size; }
    void requestResync(zx::View*) override { ++resyncs; }

    std::vector<int> tabs;
    zx::Size size { 375, 390 };
    int resyncs { 0 };
};

// A content that only counts its loads and answers a fixed height.
class StandInTab : public eventTab {
public:
    explicit StandInTab(const zx::Rect& frame, double height = 120)
        : eventTab(frame)
        , m_height(height)
    { }
    void loadTab(const std::shared_ptr<ctrlItem>&) override { ++loads; }
    double getHeight() override { return m_height; }
    int loads { 0 };

private:
    double m_height;
};

class EventsTest : public ForecastTest {
protected:
    void SetUp() override
    {
        ForecastTest::SetUp();
        zx::Screen::mainScreen().refresh();
        cfgService::resetDeviceCaches();
        auto cfg = cfgService::sharedCfgService();
        cfg->setAlertSelectionMode(0);
        cfg->setEQSortMode(0);
        cfg->setMagnitude(0);
        cfg->setDistance(15000);
        cfg->savePrefs();
        setNow(at(13, 40));
    }

    // Stand-ins for the tide and 365-day contents.
    void useStandInTabs()
    {
        useHooks<ctrlEvents::Hooks>([](ctrlEvents::Hooks& hooks) {
            hooks.contentFactory = [](ctrlEvents::Tab, const zx::Rect& frame, auto, int, int) {
                return std::make_shared<StandInTab>(frame);
            };
        });
    }

    // A tile of current conditions whose forecast also carries a station item
    // of the type (tide, 365-day archive), filled by `fill`; the current item
    // itself (kCurrent) holds the sea-temperature station.
    template<typename Fill> static std::shared_ptr<ctrlItem> stationTile(int32_t type, Fill fill)
    {
        auto forecast = std::make_shared<cityCode>();
        auto current = std::make_shared<cityDay>(forecast);
        current->setType(cityCode::kCurrent);
        auto station = current;
        if (type != cityCode::kCurrent) {
            station = std::make_shared<cityDay>(forecast);
            station->setType(type);
        }
        fill(*station);
        forecast->addDay(current);
        if (station != current)
            forecast->addDay(station);
        auto item = tile();
        item->Load(current, std::nullopt);
        return item;
    }

    // Lets the contents' queued loads run.
    static void settleLoads()
    {
        for (int i = 0; i < 5; ++i)
            zx::RunLoop::main().runUntil([] { return false; }, 0.02);
    }

    struct Slot {
        std::string type;
        std::string text;
        double start { 0 };
        double end { 0 };
        bool opened { false };
    };

    // A tile with these weather alerts, then these special days.
    static std::shared_ptr<ctrlItem> alertTile(const std::vector<Slot>& alerts, const std::vector<Slot>& days = {})
    {
        auto item = tile();
        item->setM_iAlertCount(static_cast<int32_t>(alerts.size()));
        item->setM_iSpecDayCount(static_cast<int32_t>(days.size()));
        std::vector<Slot> all = alerts;
        all.insert(all.end(), days.begin(), days.end());
        for (size_t i = 0; i < all.size() && i < ctrlItem::kAlertSlots; ++i) {
            item->setM_iCurrentAlertIndex(static_cast<int>(i));
            item->setAlertType(all[i].type);
            item->setAlertText(all[i].text);
            item->setAlertStart(zx::Date::fromTimeIntervalSince1970(all[i].start));
            item->setAlertEnd(zx::Date::fromTimeIntervalSince1970(all[i].end));
            item->setAlertOpened(all[i].opened);
        }
        item->setM_iCurrentAlertIndex(0);
        return item;
    }

    static Slot alert(const std::string& type, bool opened = false)
    {
        double start = at(12, 0).timeIntervalSince1970();
        return { type, type + ": " + std::string(60, 'x'), start, start + 18 * 3600, opened };
    }

    // A quake `age` seconds old at the location's time now.
    static std::shared_ptr<EQItem> quake(double magnitude, double age, double distance = 100,
        const std::optional<std::string>& region = std::string("Region"), double latitude = 40)
    {
        auto q = std::make_shared<EQItem>();
        double now = at(13, 40).timeIntervalSince1970();
        q->setM_dM(magnitude);
        q->setM_d(now - age);
        q->setM_dCurrent(now);
        q->setM_dDst(distance);
        q->setM_strEQ(region);
        q->setM_dLat(latitude);
        q->setM_dLon(-74);
        q->setM_ew(2);
        q->setM_es(1);
        return q;
    }

    // `count` quakes, newest first, a minute apart.
    static std::vector<std::shared_ptr<EQItem>> quakes(int count)
    {
        std::vector<std::shared_ptr<EQItem>> list;
        for (int i = 0; i < count; ++i)
            list.push_back(quake(2.5 + (i % 30) / 10.0, 120 + 60 * i, 10 + i, "Region " + std::to_string(i), 30 + i));
        return list;
    }
};
