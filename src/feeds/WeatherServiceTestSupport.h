#pragma once

// Shared pieces of the weather-service tests: the sample service on a port of
// its own, which the service-domain settings reach through
// ZEPHYRIX_SERVICE_PORT, and an empty feed cache for every test.

#include "feeds/FeedsTestSupport.h"
#include "sample-service/SampleService.h"
#include "feeds/sharedSessionPool.h"
#include "feeds/weatherService.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"

#include <cstdlib>
#include <string>

class WeatherServiceTest : public FeedsTest {
protected:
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
