#pragma once

// Shared pieces of the weather-service tests: the sample service on a port of
// its own, which the service-domain settings reach through
// ZEPHYRIX_SERVICE_PORT, and an empty feed cache for every test.

#include "feeds/FeedsTestSupport.h"
#include "feeds/sharedSessionPool.h"
#include "feeds/weatherService.h"
#include "sample-service/SampleService.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/runtime/AppContext.h"

#include <cstdlib>
#include <optional>
#include <string>

class WeatherServiceTest : public FeedsTest {
protected:
    static constexpr double kStart = 1'700'000'000.0; // 2023-11-14 22:13:20 GMT
    // The query of the map tests' area: 50.5 to 49.5 north, 10 to 12 east, 6 by 8 points at zoom 7.
    static inline const std::string kRegion
        = "top=50.500000&left=10.000000&bottom=49.500000&right=12.000000&numberX=6&numberY=8&zoom=7";

    void SetUp() override
    {
        FeedsTest::SetUp();
        ASSERT_TRUE(m_service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()).c_str(), 1);
        clearDocuments();
        weatherService::resetCountersForTesting();
        sharedSessionPool::sharedInstance().resetForTesting();
    }

    void TearDown() override
    {
        m_service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
        FeedsTest::TearDown();
    }

    // The program's context with the requests' deadlines shortened (made
    // current with a zx::AppContext::Scope).
    static zx::AppContext withTimeouts(weatherService::Timeouts timeouts)
    {
        return zx::AppContext::amended<weatherService::Hooks>(
            [timeouts](weatherService::Hooks& hooks) { hooks.timeouts = timeouts; });
    }

    static void clearDocuments()
    {
        for (const auto& name : zx::FileUtil::listFolder(zx::Paths::documents())) {
            if (name != "zxclockprefs.plist")
                zx::FileUtil::removeTree(zx::FileUtil::join(zx::Paths::documents(), name));
        }
    }

    static std::string documentsFile(const std::string& name)
    {
        return zx::FileUtil::join(zx::Paths::documents(), name);
    }

    static bool inDocuments(const std::string& name) { return zx::FileUtil::exists(documentsFile(name)); }

    // A file of the feed cache's own folder.
    static std::string cacheFile(const std::string& name)
    {
        return zx::FileUtil::join(weatherService::feedFolder(), name);
    }

    static bool inCache(const std::string& name) { return zx::FileUtil::exists(cacheFile(name)); }

    // A location's stored forecast: its feed and its index, as files.
    struct StoredCopy {
        std::optional<std::string> data;
        std::optional<std::string> index;
        bool operator==(const StoredCopy&) const = default;
    };
    static StoredCopy storedCopy(const std::string& code)
    {
        return { zx::FileUtil::readFile(cacheFile(code)), zx::FileUtil::readFile(cacheFile(code + ".idx")) };
    }
    // Downloads a location's first forecast and answers what was stored.
    static StoredCopy storeFirstCopy(const std::string& code)
    {
        {
            weatherService service;
            EXPECT_TRUE(service.requestService(code, 0, 4));
        }
        auto copy = storedCopy(code);
        EXPECT_TRUE(copy.data && copy.index);
        return copy;
    }

    // A value of a cache's index file: "<no index>" without the file, "<absent>" without the key.
    static std::string indexValue(const std::string& path, const std::string& key)
    {
        auto index = zx::PropertyList::readFile(path);
        if (!index)
            return "<no index>";
        auto value = index->find(key);
        if (!value)
            return "<absent>";
        return value->isInteger() ? std::to_string(value->asInteger()) : value->asString();
    }

    // The forecast requests the service received, in order.
    std::vector<zx::SampleRequest> forecastRequests() const
    {
        std::vector<zx::SampleRequest> list;
        for (auto& request : m_service.requests()) {
            if (request.path.find("wsiservices.aspx") != std::string::npos)
                list.push_back(request);
        }
        return list;
    }

    zx::SampleService m_service;
};
