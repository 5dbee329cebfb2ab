// The clock's hour sectors show the animated weather icons: the class of
// each sector's code (the static icon for a code without one), running only
// while the sector is shown, the wind picture instead in the wind mode, and
// nothing made while the application is away.
#include "clock/clockCtrl.h"

#include "clock/ClockTestSupport.h"
#include "feeds/iconService.h"
#include "screen-parts/UIAnimatedImage.h"
#include "screen-parts/UISunMoon.h"
#include "screen-parts/WXCloud.h"

#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"

#include <set>

namespace {

class ClockIconsTest : public ClockTest {
protected:
    std::shared_ptr<clockCtrl> makeClock()
    {
        auto clock = clockCtrl::create({ 0, 0, 375, 667 }, std::string("2643743"), std::string("guid-icons"));
        m_host->addSubview(clock);
        return clock;
    }

    // Loads the forecast and lets the face redraw and the sector fades end.
    void load(clockCtrl& clock, const std::shared_ptr<cityCode>& forecast)
    {
        auto feed = feedFor(forecast, at(13, 40).timeIntervalSince1970());
        clock.Load(feed.get());
        zx::RunLoop::main().advanceAndRun(0.1);
        zx::RunLoop::main().advanceAndRun(1.0);
    }

    static std::vector<CSector*> sectors(clockCtrl& clock, bool shown)
    {
        std::vector<CSector*> list;
        for (int i = 0; i < CClock::kSectorCount; ++i) {
            CSector* sector = clock.clock()->getSectorByIndex(i);
            if (sector->m_blHidden() != shown)
                list.push_back(sector);
        }
        return list;
    }

    static std::string expectedClass(int code)
    {
        std::string name = iconService::animatedClassByCode(code);
        return UIAnimatedImage::isIconClass(name) ? name : "WXStatic";
    }

    std::shared_ptr<zx::View> m_host { zx::View::create({ 0, 0, 375, 667 }) };
};

TEST_F(ClockIconsTest, ShownSectorsRunTheClassOfTheirCodeAndHiddenSectorsRunNothing)
{
    setNow(at(13, 40));
    auto clock = makeClock();
    auto forecast = hourlyForecast(at(13, 0));
    // An unknown code in the shown window, and current conditions of their own.
    forecast->getDay(3, cityCode::kHour)->setM_icon(987654);
    auto now = addItem(forecast, cityCode::kCurrent);
    now->setM_dt(at(13, 40));
    now->setM_icon(11); // rain
    load(*clock, forecast);

    auto shown = sectors(*clock, true);
    ASSERT_EQ(shown.size(), 12u);
    std::set<std::string> classes;
    for (CSector* sector : shown) {
        SCOPED_TRACE(sector->m_i());
        auto& icon = sector->animatedIcon();
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->isHidden());
        EXPECT_EQ(icon->activeClassName(), expectedClass(sector->getIcon()));
        EXPECT_EQ(icon->iconCode().m_iIconCode, sector->getIcon());
        EXPECT_EQ(sector->m_pImageView()->image(), nullptr) << "no static picture under the animation";
        classes.insert(icon->activeClassName());
        if (auto* sun = dynamic_cast<UISunMoon*>(icon->iconView("WXSun")); sun && !sun->isHidden()) {
            EXPECT_TRUE(sun->isRunning());
        }
    }
    EXPECT_TRUE(classes.count("WXStatic")) << "the unknown code shows the static icon";
    EXPECT_TRUE(classes.count("WXSun"));
    EXPECT_TRUE(classes.count("WXCloud"));
    // The current hour (14:00 on the dial, position 2) shows the current conditions.
    EXPECT_EQ(clock->clock()->getSectorByIndex(2)->animatedIcon()->activeClassName(), expectedClass(11));

    for (CSector* sector : sectors(*clock, false)) {
        SCOPED_TRACE(sector->m_i());
        EXPECT_EQ(sector->animatedIcon()->activeClassName(), "") << "a hidden sector runs no icon";
        if (auto* sun = dynamic_cast<UISunMoon*>(sector->animatedIcon()->iconView("WXSun"))) {
            EXPECT_FALSE(sun->isRunning());
        }
    }
}

TEST_F(ClockIconsTest, WindModeShowsTheWindPictureAndTheIconsComeBackAfterIt)
{
    setNow(at(13, 40));
    auto clock = makeClock();
    load(*clock, hourlyForecast(at(13, 0)));
    CSector* sector = sectors(*clock, true).front();
    ASSERT_FALSE(sector->animatedIcon()->activeClassName().empty());

    clock->clock()->setClockMode(4);
    EXPECT_NE(sector->m_pImageView()->image(), nullptr);
    EXPECT_TRUE(sector->animatedIcon()->isHidden());
    EXPECT_EQ(sector->animatedIcon()->activeClassName(), "");

    clock->clock()->setClockMode(0);
    EXPECT_EQ(sector->m_pImageView()->image(), nullptr);
    EXPECT_FALSE(sector->animatedIcon()->isHidden());
    EXPECT_EQ(sector->animatedIcon()->activeClassName(), expectedClass(sector->getIcon()));
}

TEST_F(ClockIconsTest, NothingIsMadeInTheBackgroundAndTheIconsShowInTheForeground)
{
    auto& app = zx::Application::shared();
    setNow(at(13, 40));
    auto clock = makeClock();
    app.dispatchMoveToBackground();
    load(*clock, hourlyForecast(at(13, 0)));
    for (int i = 0; i < CClock::kSectorCount; ++i)
        EXPECT_EQ(clock->clock()->getSectorByIndex(i)->animatedIcon()->iconViewCount(), 0u) << i;

    app.dispatchMoveToForeground();
    for (CSector* sector : sectors(*clock, true)) {
        SCOPED_TRACE(sector->m_i());
        EXPECT_EQ(sector->animatedIcon()->activeClassName(), expectedClass(sector->getIcon()));
    }
    for (CSector* sector : sectors(*clock, false))
        EXPECT_EQ(sector->animatedIcon()->iconViewCount(), 0u) << "hidden sectors make no icon";

    // A reload in the background with other codes: the shown icons change
    // classes once the application is back, and their clouds were paused meanwhile.
    CSector* cloudy = nullptr;
    for (CSector* sector : sectors(*clock, true)) {
        if (sector->animatedIcon()->activeClassName() == "WXCloud")
            cloudy = sector;
    }
    ASSERT_NE(cloudy, nullptr);
    auto* clouds = dynamic_cast<WXCloud*>(cloudy->animatedIcon()->iconView("WXCloud"));
    ASSERT_NE(clouds, nullptr);
    app.dispatchMoveToBackground();
    EXPECT_EQ(clouds->middleCloud()->cloudLayer()->speed(), 0.0);
    auto other = hourlyForecast(at(13, 0));
    for (int i = 0; i < other->getDayNumber(cityCode::kHour); ++i)
        other->getDay(i, cityCode::kHour)->setM_icon(11);
    load(*clock, other);
    for (CSector* sector : sectors(*clock, true))
        EXPECT_EQ(sector->animatedIcon()->activeClassName(), "") << "set while away: shown once back";
    app.dispatchMoveToForeground();
    for (CSector* sector : sectors(*clock, true)) {
        SCOPED_TRACE(sector->m_i());
        EXPECT_EQ(sector->animatedIcon()->activeClassName(), expectedClass(11));
        EXPECT_FALSE(sector->animatedIcon()->isModifiedInBackground(expectedClass(11)));
    }
}

} // namespace
