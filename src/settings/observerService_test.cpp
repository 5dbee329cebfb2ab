/*
 * Tests the relaying of selection changes, the view count and the memory measurements. The relay
 * tests swap delegates on the shared application and look at what a recording delegate received,
 * while the memory test compares two captures around a large allocation. Delegate and widget type
 * are process-wide, so the fixture resets them after each of its tests.
 */
#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"
#include "settings/memusage.h"
#include "settings/observerService.h"
#include "settings/observerServiceClient.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/ApplicationDelegate.h"

#include <gtest/gtest.h>

namespace {

class PlainDelegate : public zx::ApplicationDelegate { };

// Joins both interfaces in one object, which is what lets the observer find the client by casting
// the delegate.
class ListeningDelegate : public zx::ApplicationDelegate, public observerServiceClient {
public:
    void observeValueForKeyPathEx(const std::string& keyPath, const void* object, const zx::PlistDict& change,
        const std::string& context) override
    {
        // Key path and context are joined with a bar, so one string comparison checks both.
        calls.push_back(keyPath + "|" + context);
        lastObject = object;
        lastChange = change;
    }
    std::vector<std::string> calls;
    const void* lastObject { nullptr };
    zx::PlistDict lastChange;
};

class observerServiceTest : public ::testing::Test {
protected:
    // Without this, the widget type set at the end of the first test would stay in force for later
    // tests.
    void TearDown() override
    {
        zx::Application::shared().setDelegate(nullptr);
        cfgService::setWidgetType(ewtApplication);
    }
};

TEST_F(observerServiceTest, SelectionChangesReachADelegateThatListens)
{
    auto observer = observerService::sharedObserver();
    EXPECT_EQ(observer, observerService::sharedObserver());
    int view = 0;
    zx::PlistDict change { { "new", zx::PlistValue(true) } };

    // A delegate without the client interface must be passed over without failing.
    auto plain = std::make_shared<PlainDelegate>();
    zx::Application::shared().setDelegate(plain);
    observer->observeValueForKeyPath("selected", &view, change, "gmapselected"); // nobody to tell

    auto listening = std::make_shared<ListeningDelegate>();
    zx::Application::shared().setDelegate(listening);
    observer->observeValueForKeyPath("selected", &view, change, "gmapselected");
    ASSERT_EQ(listening->calls.size(), 1u);
    EXPECT_EQ(listening->calls[0], "selected|gmapselected");
    EXPECT_EQ(listening->lastObject, &view);
    EXPECT_EQ(listening->lastChange, change);

    // The listening delegate is still installed, so a count that stays at 1 shows that the widget
    // type alone stops the relay.
    cfgService::setWidgetType(ewtDayWidget);
    observer->observeValueForKeyPath("selected", &view, change, "gmapselected");
    EXPECT_EQ(listening->calls.size(), 1u);
}

TEST_F(observerServiceTest, CountsObservedViews)
{
    // A separate instance rather than the shared one, so the count starts at zero whatever ran
    // before.
    observerService observer;
    int a = 0;
    int b = 0;
    observer.add(&a);
    observer.add(&b);
    observer.remove(&a);
    EXPECT_EQ(observer.observedCount(), 1);
}

TEST(memusage, MeasuresThisProcessFromProc)
{
    EXPECT_GT(memusage::usedMemory(), 0u);
    EXPECT_GT(memusage::freeMemory(), 0u);
    // Sets the baseline; the change in the next capture is measured from here.
    memusage::captureMemUsage();
    auto first = memusage::lastSample();
    std::vector<char> block(32 * 1024 * 1024, 1); // touched, so resident
    std::string text = memusage::captureMemUsageGetString();
    auto second = memusage::lastSample();
    EXPECT_EQ(second.change, second.used - first.used);
    // Half of the 32 MiB block is enough to pass, leaving room for other memory being released
    // meanwhile.
    EXPECT_GT(second.change, 16 * 1024 * 1024) << text;
    EXPECT_EQ(text.rfind("Memory used ", 0), 0u);
    EXPECT_NE(text.find(" kb"), std::string::npos);
    // Exercises the overload with a caller's format, which takes three reals.
    EXPECT_EQ(memusage::captureMemUsageGetString("%.0f|%.0f|%.0f").find('|') != std::string::npos, true);
    EXPECT_EQ(block[12345], 1);
}

} // namespace
