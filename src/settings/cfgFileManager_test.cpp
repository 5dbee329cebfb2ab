/*
 * Checks which stored files the cache manager removes and which it leaves, using real files in the
 * documents and caches folders. The fixture fixes the clock at one instant and dates files in days
 * before it, so ages are exact. Most cases call `_start` directly and look at the folders as soon
 * as it returns. Those that call `start` must wait until the manager is idle before judging what
 * the worker did.
 */
#include "settings/SettingsTestSupport.h"
#include "settings/cfgFileManager.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/foundation/Paths.h"

#include <chrono>
#include <thread>

namespace {

constexpr double kNow = 1700000000.0;
constexpr double kDay = 86400.0;

class cfgFileManagerTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_documents = zx::Paths::documents();
        m_caches = zx::Paths::caches();
        m_janitor = std::make_shared<cfgFileManager>();
        m_janitor->setCachesPause(0);
    }

    // Dates the file only after writing it, since the write itself stamps the current time. The
    // parent folder is taken from the joined path because `name` may hold a folder too, as in
    // "VuvozEruzo/radar1.png".
    std::string file(
        const std::string& folder, const std::string& name, double daysOld, const std::string& bytes = "feed")
    {
        std::string path = zx::FileUtil::join(folder, name);
        zx::FileUtil::createDirectories(path.substr(0, path.find_last_of('/')));
        EXPECT_TRUE(zx::FileUtil::writeAtomically(path, bytes));
        EXPECT_TRUE(zx::FileUtil::setModificationTime(path, kNow - daysOld * kDay));
        return path;
    }

    void forecast(const std::string& code, double daysOld)
    {
        file(m_documents, code, daysOld);
        file(m_documents, code + ".idx", daysOld, "<plist/>");
    }

    bool inDocuments(const std::string& name) const
    {
        return zx::FileUtil::exists(zx::FileUtil::join(m_documents, name));
    }

    int countIn(const std::string& folder) const
    {
        return static_cast<int>(zx::FileUtil::listRecursive(folder).size());
    }

    // Polls with the steady clock, as the fixture's own clock stands still. After 20 seconds it
    // answers false, so a run that never ends fails the test and does not hang it.
    bool waitUntilIdle()
    {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_janitor->isActive()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Set during construction, so time already stands at kNow when SetUp runs. Being declared
    // before the manager, it is also destroyed after the fixture's reference to it.
    zx::ScopedManualClock m_clock { kNow };
    std::string m_documents;
    std::string m_caches;
    std::shared_ptr<cfgFileManager> m_janitor;
};

TEST_F(cfgFileManagerTest, OldForecastPairsGoAndRecentOnesStay)
{
    forecast("USNY0001", 16);
    forecast("USCA0002", 14);
    // Exactly at the limit: 15 * 86400 is 1296000 seconds, the value of diskCacheInterval(), and
    // an age equal to it already counts as old.
    forecast("GMXX0003", 15);
    file(m_documents, "zxclockprefs.plist", 40);
    m_janitor->_start(50);
    EXPECT_FALSE(inDocuments("USNY0001"));
    EXPECT_FALSE(inDocuments("USNY0001.idx"));
    EXPECT_FALSE(inDocuments("GMXX0003.idx"));
    EXPECT_TRUE(inDocuments("USCA0002"));
    EXPECT_TRUE(inDocuments("USCA0002.idx"));
    EXPECT_TRUE(inDocuments("zxclockprefs.plist"));
}

TEST_F(cfgFileManagerTest, SixtyPairsTakeTwoRuns)
{
    for (int i = 0; i < 60; ++i)
        forecast(zx::format("USXX%04d", i), 20);
    m_janitor->_start(50);
    // The limit counts pairs, not files: 60 pairs make 120 files, 50 pairs take 100 of them, and
    // 20 files stay for the second run.
    EXPECT_EQ(countIn(m_documents), 20);
    m_janitor->_start(50);
    EXPECT_EQ(countIn(m_documents), 0);
}

TEST_F(cfgFileManagerTest, OrphanedIndexFilesNoLongerBlockTheRun)
{
    for (int i = 0; i < 50; ++i)
        file(m_documents, zx::format("GONE%04d.idx", i), 20);
    forecast("USNY0001", 16);
    m_janitor->_start(50);
    EXPECT_TRUE(inDocuments("USNY0001")); // the orphans used this run's limit
    m_janitor->_start(50);
    EXPECT_FALSE(inDocuments("USNY0001"));
    EXPECT_EQ(countIn(m_documents), 0);
}

TEST_F(cfgFileManagerTest, PendingAnswersWithoutAnIndexGo)
{
    std::string pending = "<x dataPending=\"1\" sessionID=\"s1\" sessionT=\"2\"/>";
    file(m_documents, "USNY0001.s1", 16, pending);
    // The answer above is 16 days old, yet it must stay while this pair, only 2 days old, still
    // has its index.
    forecast("USNY0001", 2);
    file(m_documents, "GMXX0003.abc.def", 16, pending); // its index is long gone
    file(m_documents, "FRXX0004.s2", 3, pending); // too recent to judge
    file(m_documents, "notes.txt", 30, "not a pending answer");
    m_janitor->_start(50);
    EXPECT_TRUE(inDocuments("USNY0001.s1"));
    EXPECT_FALSE(inDocuments("GMXX0003.abc.def"));
    EXPECT_TRUE(inDocuments("FRXX0004.s2"));
    EXPECT_TRUE(inDocuments("notes.txt"));

    // Once the forecast pair has aged out, its pending answer follows.
    zx::FileUtil::setModificationTime(zx::FileUtil::join(m_documents, "USNY0001"), kNow - 16 * kDay);
    zx::FileUtil::setModificationTime(zx::FileUtil::join(m_documents, "USNY0001.idx"), kNow - 16 * kDay);
    // A single run has to remove both the aged pair and its answer, so answers must be judged
    // after the pairs are gone.
    m_janitor->_start(50);
    EXPECT_FALSE(inDocuments("USNY0001.s1"));
}

TEST_F(cfgFileManagerTest, OnlyTheImageCacheIsCleanedInCaches)
{
    file(m_caches, "VuvozEruzo/radar1.png", 16);
    file(m_caches, "VuvozEruzo/radar2.png", 1);
    file(m_caches, "other/old.png", 100);
    file(m_caches, "old.png", 100);
    // Creating files in the folder gave it a time from the real clock. Setting it to kNow makes
    // its age zero, leaving the outcome to the ages of the images.
    zx::FileUtil::setModificationTime(zx::FileUtil::join(m_caches, "VuvozEruzo"), kNow);
    m_janitor->_start(50);
    EXPECT_FALSE(zx::FileUtil::exists(zx::FileUtil::join(m_caches, "VuvozEruzo/radar1.png")));
    EXPECT_TRUE(zx::FileUtil::exists(zx::FileUtil::join(m_caches, "VuvozEruzo/radar2.png")));
    EXPECT_TRUE(zx::FileUtil::exists(zx::FileUtil::join(m_caches, "other/old.png")));
    EXPECT_TRUE(zx::FileUtil::exists(zx::FileUtil::join(m_caches, "old.png")));
}

TEST_F(cfgFileManagerTest, ABackgroundRunEndsInactive)
{
    forecast("USNY0001", 16);
    m_janitor->start();
    // An assertion that ends the test here, because the checks below mean nothing while the worker
    // may still be deleting.
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(m_janitor->m_dtStarted(), 0.0);
    EXPECT_FALSE(inDocuments("USNY0001"));
}

TEST_F(cfgFileManagerTest, AnActiveRunBlocksANewOneForADay)
{
    m_janitor->setM_blStarted(true);
    m_janitor->setM_dtStarted(kNow - 3600);
    forecast("USNY0001", 16);
    m_janitor->start();
    EXPECT_EQ(m_janitor->m_dtStarted(), kNow - 3600);
    EXPECT_TRUE(inDocuments("USNY0001"));

    // 25 hours is past the one-day mark, so the flag left set above no longer holds back a new
    // run.
    m_janitor->setM_dtStarted(kNow - 25 * 3600);
    m_janitor->start();
    EXPECT_EQ(m_janitor->m_dtStarted() == 0.0 || m_janitor->m_dtStarted() == kNow, true);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(inDocuments("USNY0001"));
}

TEST_F(cfgFileManagerTest, TheURLCacheIsSetUpOnce)
{
    m_janitor->checkURLCache();
    m_janitor->checkURLCache();
    EXPECT_EQ(m_janitor->urlCacheInstallCount(), 1);
    EXPECT_TRUE(zx::FileUtil::isDirectory(cfgFileManager::urlCacheFolder()));
    EXPECT_EQ(cfgFileManager::diskCacheInterval(), 1296000.0);
    EXPECT_EQ(cfgService::sharedFileManager(), cfgService::sharedFileManager());
}

TEST_F(cfgFileManagerTest, DeleteFileReportsWhatHappened)
{
    std::string path = file(m_documents, "x", 0);
    EXPECT_TRUE(cfgFileManager::deleteFile(path));
    // The path is already gone, so a second delete reports false.
    EXPECT_FALSE(cfgFileManager::deleteFile(path));
    file(m_documents, "folder/inner", 0);
    // A folder that still holds a file is removed as well.
    EXPECT_TRUE(cfgFileManager::deleteFile(zx::FileUtil::join(m_documents, "folder")));
}

} // namespace
