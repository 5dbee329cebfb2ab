/*
 * Pins down the text of getAppDebugString and the device and thread strings beside it. Most tests
 * put state into a store, the watch double or the folders, ask for the text, then either cut its
 * data block into lines or search it whole. The fixture fixes clock, zone, locale and device
 * profile, so the expected strings can be written out as literals. The order and format of the
 * entries are therefore part of what is checked.
 */
#include "settings/SettingsTestSupport.h"
#include "settings/cfgFileManager.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"
#include "platform/foundation/Paths.h"

#include <thread>

namespace {

// The separator is line feed then carriage return, the reverse of the usual pair. What follows the
// last separator is also a line, so "a\n\rb" gives "a" and "b", and an empty text gives one empty
// line.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find("\n\r"); at != std::string::npos; at = text.find("\n\r", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The block has to open the text. If either marker is not where it belongs the result is empty,
// which makes the size and line checks of the callers fail.
std::vector<std::string> dataBlock(const std::string& text)
{
    std::string begin = "-------data block begin-------\n\r";
    std::string end = "\n\r-------data block end-------";
    size_t from = text.find(begin);
    size_t to = text.find(end);
    if (from != 0 || to == std::string::npos)
        return {};
    return splitLines(text.substr(begin.size(), to - begin.size()));
}

// Compares whole lines, so "al=(null)" is not satisfied by "al4=(null)" or by a line that merely
// contains it.
bool hasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Moves on by one character, not by the length of the part, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class cfgServiceDiagnostics : public SettingsTest {
protected:
    void TearDown() override
    {
        // The device caches are static and outlive a test. Dropping them here keeps values worked
        // out under this device profile from reaching the next test.
        cfgService::resetDeviceCaches();
        SettingsTest::TearDown();
    }
    zx::ScopedManualClock m_clock { 1699963200.0 }; // 12:00 GMT
    zx::ScopedTimeZone m_zone { zx::TimeZone::gmt() };
    zx::ScopedDeviceProfile m_device { zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4_7) };
    zx::ScopedLocale m_locale { "en_US" };
};

TEST_F(cfgServiceDiagnostics, MissingValuesAndTheEmptyFolders)
{
    auto store = makeStore();
    std::string text = store->getAppDebugString();
    auto lines = dataBlock(text);
    // 28 entries, the alert entry on seven lines and the theme entry on eight.
    ASSERT_EQ(lines.size(), 28u + 6u + 7u) << text;
    // Asking rfind for position 0 only is a starts-with test. The assertion on the size above must
    // come first, since lines[0] and lines.back() need a line to exist.
    EXPECT_EQ(lines[0].rfind("ver=", 0), 0u);
    EXPECT_TRUE(lines[0].ends_with(",ios_quorvadial"));
    EXPECT_TRUE(hasLine(lines, "token=(null)"));
    EXPECT_TRUE(hasLine(lines, "tl=(null)"));
    EXPECT_TRUE(hasLine(lines, "al=(null)"));
    EXPECT_TRUE(hasLine(lines, "al4=(null)"));
    EXPECT_TRUE(hasLine(lines, "wl=(null)"));
    EXPECT_TRUE(hasLine(lines, "pah=3"));
    EXPECT_TRUE(hasLine(lines, "ntb=72000.00"));
    EXPECT_TRUE(hasLine(lines, "nte=21600.00"));
    EXPECT_TRUE(hasLine(lines, "att=2"));
    EXPECT_TRUE(hasLine(lines, "dtt=-1"));
    EXPECT_TRUE(hasLine(lines, "wcs:nil"));
    EXPECT_EQ(lines.back().rfind("surldisk:", 0), 0u);

    EXPECT_TRUE(text.ends_with("\n\r**********Cache**********\n\r--total 0 items with 0 KB"
                               "\n\r**********R-Cache**********\n\r--total 0 items with 0 KB\n\r***total  0 KB"))
        << text;
}

TEST_F(cfgServiceDiagnostics, SettingsAndLocationsAppearAndNoSecret)
{
    auto store = makeStore();
    store->setPushToken(std::string("a1b2c3d4e5"));
    store->setProxyUsername(std::string("proxyuser"));
    store->setProxyPassword(std::string("pr0xy-s3cret"));
    auto badge = sLocation::init("10001", "New York");
    store->addLocation(badge);
    store->setBadgeForLocation(0, true);
    store->setPushAlertForLocation(0, true);
    store->setThemeNightMode(1);
    store->setTimeForColorTheme(2, 16);
    store->savePrefs();

    std::string text = store->getAppDebugString();
    auto lines = dataBlock(text);
    EXPECT_TRUE(hasLine(lines, "token=a1b2c3d4e5"));
    // The whole text is searched here, so the token may stand in its own entry and nowhere else.
    EXPECT_EQ(occurrences(text, "a1b2c3d4e5"), 1u);
    EXPECT_TRUE(hasLine(lines, "tl=10001"));
    EXPECT_TRUE(hasLine(lines, "al=10001"));
    EXPECT_TRUE(hasLine(lines, "tnm=1"));
    EXPECT_TRUE(hasLine(lines, "dtt=16"));
    EXPECT_TRUE(hasLine(lines, "ct=16"));
    // The proxy name and password must be missing from the file listings as well as from the data
    // block.
    EXPECT_EQ(text.find("pr0xy-s3cret"), std::string::npos);
    EXPECT_EQ(text.find("proxyuser"), std::string::npos);
}

TEST_F(cfgServiceDiagnostics, TheWatchLineWithoutAPairedWatch)
{
    m_watch->setSupported(true);
    auto store = makeStore();
    auto lines = dataBlock(store->getAppDebugString());
    EXPECT_TRUE(hasLine(lines, "wcs:y (state=NotAct) pair:not paired reach:n app:no app compl:0 crem:0"));
    m_watch->setPaired(true);
    m_watch->setWatchAppInstalled(true);
    m_watch->activateSession();
    // The same store is asked again, so the line has to follow the watch's present state and not
    // the one it had when the store was made.
    lines = dataBlock(store->getAppDebugString());
    EXPECT_TRUE(hasLine(lines, "wcs:y (state=Act) pair:paired reach:n app:instl compl:0 crem:0"));
}

TEST_F(cfgServiceDiagnostics, FileListingsCountWholeKilobytes)
{
    std::string documents = zx::Paths::documents();
    // The sizes sit one byte under a kilobyte to show where the rounding happens. Documents hold
    // 1023 + 1023 = 2046 bytes, which is 1 KB, though each file alone would give 0. The caches
    // hold 1023 bytes, which is 0 KB. The grand total is 3069 bytes, hence 2 KB, not the 1 KB that
    // adding the rounded totals would give.
    zx::FileUtil::writeAtomically(zx::FileUtil::join(documents, "a"), std::string(1023, 'x'));
    // Only this file gets a fixed date, so only its line is checked in full; for "b" the check
    // stops before the date.
    zx::FileUtil::setModificationTime(zx::FileUtil::join(documents, "a"), 1699963200.0);
    zx::FileUtil::writeAtomically(zx::FileUtil::join(documents, "b"), std::string(1023, 'x'));
    std::string caches = zx::Paths::caches();
    zx::FileUtil::writeAtomically(zx::FileUtil::join(caches, "c"), std::string(1023, 'x'));

    auto store = makeStore();
    std::string text = store->getAppDebugString();
    EXPECT_NE(text.find("\n\r1) a --- 11/14/23 --- 1023"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\r2) b --- "), std::string::npos);
    EXPECT_NE(text.find("\n\r--total 2 items with 1 KB\n\r**********R-Cache**********"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\r--total 1 items with 0 KB"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\n\r***total  2 KB"));
}

TEST_F(cfgServiceDiagnostics, DeviceLineAndWidgets)
{
    std::string line = cfgService::getDeviceInfoString();
    EXPECT_EQ(line,
        "[ios:14.0 devscale:2.000000 natscale:2.000000 bnds:{{0, 0}, {750, 1334}} ipX:0 ipXMax:0 ipXR:0  ip5.5:0 "
        "ip4.7:1 ip4:0 ip3:0 retina:1 ipad:0 ipadretina:0 ipad105:0 ipad129:0 arm64:1]");
    // With a widget type set, the fixed sentence replaces the whole text, data block and listings
    // included.
    cfgService::setWidgetType(ewtNowWidget);
    EXPECT_EQ(makeStore()->getAppDebugString(), "watchOS or Widget or Intent or Service");
}

TEST_F(cfgServiceDiagnostics, ThreadNumbers)
{
    EXPECT_EQ(cfgService::getCurrentThreadID().rfind("1, name = ", 0), 0u);
    std::string other;
    std::thread worker([&] { other = cfgService::getCurrentThreadID(); });
    // The worker writes into a local of this test, so it must have ended before that string is
    // read.
    worker.join();
    // The comma belongs to the prefix: without it a thread numbered 10 would be taken for number
    // 1.
    EXPECT_NE(other.rfind("1, ", 0), 0u);
    EXPECT_EQ(other.find("number"), std::string::npos);
}

} // namespace
