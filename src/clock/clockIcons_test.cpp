// The clock's hour sectors show the still picture of each sector's code in
// the dial's icon set, and the wind-direction picture in the wind mode.
#include "clock/clockCtrl.h"

#include "clock/ClockTestSupport.h"
#include "feeds/images/iconImages.h"
#include "settings/cfgService.h"
#include "settings/eIconset.h"

#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"

namespace {

class ClockIconsTest : public ClockTest {
protected:
    // The clock is added to the shared host, so a test that makes several clocks removes each one
    // before the next.
    std::shared_ptr<clockCtrl> makeClock()
    {
        auto clock = clockCtrl::create({ 0, 0, 375, 667 }, std::string("2643743"), std::string("guid-icons"));
        m_host->addSubview(clock);
        return clock;
    }

    // Loads the forecast and lets the face redraw and the sector fades end.
    void load(clockCtrl& clock, const std::shared_ptr<cityCode>& forecast)
    {
        // Load gets a raw pointer, so the feed is held in a local that outlives both run loop
        // steps.
        auto feed = feedFor(forecast, at(13, 40).timeIntervalSince1970());
        clock.Load(feed.get());
        zx::RunLoop::main().advanceAndRun(0.1);
        zx::RunLoop::main().advanceAndRun(1.0);
    }

    // Keeps the sectors in index order whose hidden flag differs from the argument: with shown
    // true, a sector whose m_blHidden() is false is kept. The pointers are borrowed from the clock
    // and must not be used after it is gone.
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

    // Two pictures are the same when they are one image or have the same pixels.
    static bool samePicture(const zx::ImagePtr& a, const zx::ImagePtr& b)
    {
        // Two null images count as the same here; after this test, a single null one counts as
        // different.
        if (a == b)
            return true;
        if (!a || !b || a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight())
            return false;
        // Every third pixel in both directions is compared, about one in nine: a 30 by 30 picture
        // needs 100 comparisons instead of 900.
        for (int y = 0; y < a->pixelHeight(); y += 3) {
            for (int x = 0; x < a->pixelWidth(); x += 3) {
                auto p = a->pixel(x, y), q = b->pixel(x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a)
                    return false;
            }
        }
        return true;
    }

    std::shared_ptr<zx::View> m_host { zx::View::create({ 0, 0, 375, 667 }) };
};

TEST_F(ClockIconsTest, EachShownSectorShowsItsCodesPictureInTheDialsIconSet)
{
    setNow(at(13, 40));
    for (int iconset : { eisStandard, eisSymbols, eisPhoto }) {
        SCOPED_TRACE(iconset);
        // The icon set is chosen before the clock is made, and the assertion below confirms that
        // the new dial has taken it up.
        cfgService::sharedCfgService()->setIconset(iconset);
        auto clock = makeClock();
        ASSERT_EQ(clock->clock()->m_eIconset(), iconset);
        auto forecast = hourlyForecast(at(13, 0));
        forecast->getDay(3, cityCode::kHour)->setM_icon(987654); // unknown: the set's "not available" picture
        // The current conditions get a code of their own, so that the check on position 2 can tell
        // whether they replaced the hourly value.
        auto now = addItem(forecast, cityCode::kCurrent);
        now->setM_dt(at(13, 40));
        now->setM_icon(11); // rain
        load(*clock, forecast);

        auto shown = sectors(*clock, true);
        ASSERT_EQ(shown.size(), 12u);
        for (CSector* sector : shown) {
            SCOPED_TRACE(sector->m_i());
            auto image = sector->m_pImageView()->image();
            ASSERT_NE(image, nullptr);
            // The expected picture is looked up from the sector's own code, so this proves that
            // picture and code agree, not that the code is the right one; the check on position 2
            // covers that for the current hour.
            EXPECT_TRUE(samePicture(image, iconImages::imageByCode(sector->getIcon(), iconset)));
        }
        // The current hour (14:00 on the dial, position 2) shows the current conditions.
        EXPECT_EQ(clock->clock()->getSectorByIndex(2)->getIcon(), 11);
        clock->removeFromSuperview();
    }
}

TEST_F(ClockIconsTest, WindModeShowsTheWindPictureAndTheCodesPictureComesBackAfterIt)
{
    setNow(at(13, 40));
    auto clock = makeClock();
    load(*clock, hourlyForecast(at(13, 0)));
    CSector* sector = sectors(*clock, true).front();
    auto picture = iconImages::imageByCode(sector->getIcon(), clock->clock()->m_eIconset());
    ASSERT_TRUE(samePicture(sector->m_pImageView()->image(), picture));
    // The frame is noted before the mode changes, because the last check needs the original
    // placement to compare with.
    zx::Rect frame = sector->m_pImageView()->frame();

    clock->clock()->setClockMode(4);
    ASSERT_NE(sector->m_pImageView()->image(), nullptr);
    EXPECT_FALSE(samePicture(sector->m_pImageView()->image(), picture));
    // The tag tells the wind picture from a code's picture, which carries tag 0.
    EXPECT_EQ(sector->m_pImageView()->tag(), CSector::kWindIconTag);

    // Going back to mode 0 has to undo the picture, the tag and the frame together; a sector that
    // restored only its image would fail here.
    clock->clock()->setClockMode(0);
    EXPECT_TRUE(samePicture(sector->m_pImageView()->image(), picture));
    EXPECT_EQ(sector->m_pImageView()->tag(), 0);
    EXPECT_EQ(sector->m_pImageView()->frame(), frame);
}

} // namespace
