#include "feeds/ForecastSummary.h"
#include "feeds/WeatherServiceTestSupport.h"

#include "settings/sLocation.h"

#include <algorithm>

namespace {

int lineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(WeatherServiceTest, SummaryShowsNowAndTheComingHoursThenTheStoredCopyWithoutService)
{
    auto location = sLocation::init("10001", "New York");
    std::string online = ForecastSummary::describe(*location, 3);
    EXPECT_EQ(online.rfind("New York (10001) - updated now\n", 0), 0u) << online;
    EXPECT_NE(online.find("\n  Now "), std::string::npos) << online;
    EXPECT_EQ(lineCount(online), 5) << online;
    EXPECT_EQ(forecastRequests().size(), 1u);

    // Fresh: answered from the cache.
    EXPECT_EQ(ForecastSummary::describe(*location, 3).rfind("New York (10001) - updated now\n", 0), 0u);
    EXPECT_EQ(forecastRequests().size(), 1u);

    weatherService::invalidateLocation(std::string("10001"));
    m_service.stop();
    std::string offline = ForecastSummary::describe(*location, 3);
    EXPECT_NE(offline.find("stored copy"), std::string::npos) << offline;
    EXPECT_NE(offline.find("the service is unreachable"), std::string::npos) << offline;
    EXPECT_NE(offline.find("\n  Now "), std::string::npos) << offline;

    std::string nothing = ForecastSummary::describe(*sLocation::init("USCA0638", "Los Angeles"), 3);
    EXPECT_NE(nothing.find(": no forecast"), std::string::npos) << nothing;
}

} // namespace
