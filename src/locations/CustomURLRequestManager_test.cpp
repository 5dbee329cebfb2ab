/*
 * Runs the host hand-over against a sample service whose hosts can be told to refuse, answer with
 * a status or stay silent. A typical test sets those failures, creates a manager with a recording
 * client and pumps the run loop until the client has ended. It then compares the recorded events
 * and the requests the hosts received. Tags count from 0 and host names from 1, so tag "1" belongs
 * to loc2. The client is declared before the manager, which keeps a bare pointer to it and so must
 * be destroyed first.
 */
#include "locations/CustomURLRequestManager.h"
#include "locations/LocationServiceHosts.h"
#include "locations/LocationsTestSupport.h"

#include <vector>

using namespace locations_test;

namespace {

// Writes down what reaches the client, in order.
class RecordingClient : public CustomURLRequestManagerDelegate {
public:
    void connection(CustomURLConnection& c, const zx::HttpResponse& response) override
    {
        events.push_back("response " + c.tag() + " " + std::to_string(response.statusCode));
    }
    // A run of pieces from one host makes one event, so the expected lists do not depend on how
    // the body was split.
    void connection(CustomURLConnection& c, const std::string& data) override
    {
        body += data;
        if (events.empty() || events.back() != "data " + c.tag())
            events.push_back("data " + c.tag());
    }
    void connectionDidFinishLoading(CustomURLConnection& c) override
    {
        // Throwing here makes the manager ask the next host. ended stays false, so the pumping
        // goes on until that host has answered.
        if (c.tag() == rejectTag) {
            events.push_back("rejected " + c.tag());
            throw std::runtime_error("unreadable");
        }
        events.push_back("finish " + c.tag());
        ended = true;
    }
    void connection(CustomURLConnection& c, const zx::NetError& error) override
    {
        events.push_back("fail " + c.tag() + " " + error.domain + " " + std::to_string(error.code));
        ended = true;
    }

    std::vector<std::string> events;
    std::string body;
    bool ended { false };
    std::string rejectTag;
};

const std::string kSearch = "/tessalylocation/getLocation.aspx?filter=zur&max=5&page=0";

} // namespace

class CustomURLRequestManagerTest : public SampleServiceFixture { };

// Types -1, 1 and 2 give hosts starting with places, sst and tide, and type 7 gives places again.
// The domain stored under "2" lands at index 1, as those keys count from 1.
TEST_F(CustomURLRequestManagerTest, HostTablesFollowTheOverrideTypeAndTheSchemeSetting)
{
    auto cfg = cfgService::sharedCfgService();
    std::string port = ":" + std::to_string(service.port());
    EXPECT_EQ(LocationServiceHosts::hostTable(*cfg, -1).at(0), "http://places.loc1.localhost" + port);
    EXPECT_EQ(LocationServiceHosts::hostTable(*cfg, 1).at(2), "http://sst.loc3.localhost" + port);
    EXPECT_EQ(LocationServiceHosts::hostTable(*cfg, 2).at(4), "http://tide.loc5.localhost" + port);
    cfg->setTextSetting(Setting::LocationScheme, std::string("https"));
    cfg->setTextSetting(Setting::LocationDomain, std::string("example.net"), "2");
    auto table = LocationServiceHosts::hostTable(*cfg, 7);
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[1], "https://places.example.net");
    cfg->setTextSetting(Setting::LocationScheme, std::string("gopher"));
    // rfind with position 0 can only match at the start, so a result of 0 means that the scheme
    // fell back to http.
    EXPECT_EQ(LocationServiceHosts::hostTable(*cfg, -1)[0].rfind("http://", 0), 0u);
    for (int index = 0; index < 5; ++index)
        EXPECT_DOUBLE_EQ(CustomURLRequestManager::timeoutForHost(index), 20.0 * (index + 1));
}

TEST_F(CustomURLRequestManagerTest, RefusedFirstHostHandsOverToTheSecond)
{
    service.fail("loc1.localhost", zx::SampleFailure::Refuse);
    RecordingClient client;
    CustomURLRequestManager manager(kSearch, -1, &client);
    ASSERT_TRUE(pumpUntil([&] { return client.ended; }));
    EXPECT_EQ(client.events, (std::vector<std::string> { "response 1 200", "data 1", "finish 1" }));
    EXPECT_NE(client.body.find("Zurich"), std::string::npos);
    // Finishing cancels the manager, which empties the list.
    EXPECT_EQ(manager.connectionCount(), 0u);
    EXPECT_TRUE(service.requestsTo("loc3.localhost").empty());
}

TEST_F(CustomURLRequestManagerTest, StatusOf400OrMoreIsNeverForwarded)
{
    service.fail("loc1.localhost", zx::SampleFailure::Status, 404);
    service.fail("loc2.localhost", zx::SampleFailure::Status, 500);
    RecordingClient client;
    CustomURLRequestManager manager(kSearch, -1, &client);
    ASSERT_TRUE(pumpUntil([&] { return client.ended; }));
    EXPECT_EQ(client.events, (std::vector<std::string> { "response 2 200", "data 2", "finish 2" }));
    EXPECT_EQ(service.requestsTo("loc1.localhost").size(), 1u);
    EXPECT_EQ(service.requestsTo("loc2.localhost").size(), 1u);
}

TEST_F(CustomURLRequestManagerTest, UnreadableReplyFromTheThirdHostAsksTheFourth)
{
    // Hosts 0 and 1 fail before any event reaches the client, so the list starts with tag 2, whose
    // reply is then rejected.
    service.fail("loc1.localhost", zx::SampleFailure::Status, 503);
    service.fail("loc2.localhost", zx::SampleFailure::Refuse);
    RecordingClient client;
    client.rejectTag = "2";
    CustomURLRequestManager manager(kSearch, -1, &client);
    ASSERT_TRUE(pumpUntil([&] { return client.ended; }));
    EXPECT_EQ(client.events,
        (std::vector<std::string> {
            "response 2 200", "data 2", "rejected 2", "response 3 200", "data 3", "finish 3" }));
    EXPECT_EQ(service.requestsTo("loc4.localhost").size(), 1u);
    EXPECT_TRUE(service.requestsTo("loc5.localhost").empty());
}

TEST_F(CustomURLRequestManagerTest, FiveFailingHostsMakeExactlyOneReport)
{
    service.fail("", zx::SampleFailure::Status, 503);
    service.fail("loc5.localhost", zx::SampleFailure::Refuse);
    RecordingClient client;
    CustomURLRequestManager manager(kSearch, 2, &client);
    ASSERT_TRUE(pumpUntil([&] { return client.ended; }));
    // A second report would come only after ended is set, so the loop runs on before the events
    // are counted.
    pumpFor(0.3);
    ASSERT_EQ(client.events.size(), 1u);
    // The last host refuses instead of answering, so there is no status to expect as the code and
    // only the start is compared.
    EXPECT_EQ(client.events[0].rfind("fail 4 ", 0), 0u) << client.events[0];
    EXPECT_EQ(service.requestsTo("tide.loc4.localhost").size(), 1u);

    // Every host answering 503: the report carries the last status.
    service.clearBehaviours();
    service.fail("", zx::SampleFailure::Status, 503);
    RecordingClient second;
    CustomURLRequestManager again(kSearch, 1, &second);
    ASSERT_TRUE(pumpUntil([&] { return second.ended; }));
    EXPECT_EQ(second.events, (std::vector<std::string> { "fail 4 Error 503" }));
    EXPECT_EQ(CustomURLRequestManager::statusError(503).description, "Server returned status code 503");
}

TEST_F(CustomURLRequestManagerTest, CancelWhileTheSecondHostWaitsEndsEverything)
{
    service.fail("loc1.localhost", zx::SampleFailure::Refuse);
    service.fail("loc2.localhost", zx::SampleFailure::NoAnswer);
    service.setNoAnswerLimit(3);
    RecordingClient client;
    CustomURLRequestManager manager(kSearch, -1, &client);
    // No event is to reach the client here, so the wait is for the second host's request, which
    // shows that the hand-over has happened.
    ASSERT_TRUE(pumpUntil([&] { return !service.requestsTo("loc2.localhost").empty(); }));
    manager.cancel();
    EXPECT_EQ(manager.connectionCount(), 0u);
    // Pumping 3.5 s goes past the limit of 3 set above, so a late end of the silent request would
    // show up.
    pumpFor(3.5);
    EXPECT_TRUE(client.events.empty());
    EXPECT_TRUE(service.requestsTo("loc3.localhost").empty());
}
