/*
 * Checks the network test, the alerts, the documents path and the null handling. The network is
 * faked by making an AppContext current whose hook holds a Reachability with fixed flags, so the
 * result does not depend on the machine. The alert test finds the alert through the list of
 * windows, and closes what it opens.
 */
#include "controls/ControlsTestSupport.h"
#include "controls/UIUtils.h"

#include "platform/foundation/Paths.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/AlertView.h"

#include <cstdlib>

using namespace zx;

namespace {

struct UIUtilsTest : ControlsScreenFixture {
    // The network test looks at a network with these flags while the context is current.
    static AppContext network(Reachability::Flags flags)
    {
        return AppContext::amended<UIUtils::Hooks>([flags](UIUtils::Hooks& hooks) {
            // The probe is a function that returns the captured flags, so currentFlags gives
            // exactly these.
            hooks.reachability = std::make_shared<Reachability>([flags] { return flags; });
        });
    }
};

TEST_F(UIUtilsTest, TheNetworkIsUpOnlyWhenReachableWithoutAConnectionToMake)
{
    struct Case {
        Reachability::Flags flags;
        bool connected;
    };
    // Only the first row is connected: ConnectionRequired spoils a reachable network, and without
    // Reachable the other flag does not matter.
    const Case cases[] = {
        { Reachability::Reachable, true },
        { Reachability::Reachable | Reachability::ConnectionRequired, false },
        { Reachability::ConnectionRequired, false },
        { 0, false },
    };
    for (const Case& c : cases) {
        // The scope ends with each pass, so the next case starts from the outer context again.
        AppContext::Scope scope(network(c.flags));
        EXPECT_EQ(UIUtils::isConnectedToNetwork(), c.connected) << c.flags;
    }
    AppContext::Scope up(network(Reachability::Reachable));
    EXPECT_TRUE(UIUtils::checkNetworkConnection());
}

TEST_F(UIUtilsTest, WithoutANetworkTheUserIsToldInAnOkAlert)
{
    AppContext::Scope down(network(0));
    // Counted before the alert opens, since the fixture may have windows of its own.
    size_t before = Window::windows().size();
    EXPECT_FALSE(UIUtils::checkNetworkConnection());
    frame();
    ASSERT_EQ(Window::windows().size(), before + 1);
    // The alert's window lies above: a tap on its only button closes it.
    Window* overlay = Window::windows().back();
    // With no subviews, or a last one of another type, the pointer is null and the next assertion
    // stops the test before it is used.
    auto* failure = dynamic_cast<AlertView*>(overlay->subviews().empty() ? nullptr : overlay->subviews().back().get());
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->title(), "Reach");
    EXPECT_EQ(failure->message(), "Internet connection is not available. Please check your wifi settings.");
    // Closed without animation, so that one frame is enough for the window count to fall back.
    failure->dismissWithClickedButtonIndex(0, false);
    frame();
    EXPECT_EQ(Window::windows().size(), before);

    auto alert = UIUtils::messageAlert("Saved.", "Photos", nullptr);
    EXPECT_EQ(alert->title(), "Photos");
    EXPECT_EQ(alert->message(), "Saved.");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "Ok");
    alert->dismissWithClickedButtonIndex(0, false);
}

TEST_F(UIUtilsTest, DocumentsPathsAndNullValues)
{
    std::string documents = Paths::documents();
    // A missing documents folder would give nullopt, which equals no string, so this also checks
    // that the folder exists.
    EXPECT_EQ(UIUtils::documentDirectoryWithSubpath(std::nullopt), documents);
    EXPECT_EQ(UIUtils::documentDirectoryWithSubpath(std::string("a.txt")), documents + "/a.txt");

    EXPECT_EQ(UIUtils::checkNull(nlohmann::json()), nlohmann::json(""));
    EXPECT_EQ(UIUtils::checkNull(nlohmann::json("")), nlohmann::json(""));
    EXPECT_EQ(UIUtils::checkNull(nlohmann::json(42)), nlohmann::json(42));
    nlohmann::json dictionary = { { "id", nullptr }, { "name", "x" } };
    // The null under "id" must survive, because only a value that is itself null is replaced.
    EXPECT_EQ(UIUtils::checkNull(dictionary), dictionary);
    EXPECT_EQ(UIUtils::checkNull(dictionary["id"]), nlohmann::json(""));
    UIUtils::printLog("nothing shows");
}

} // namespace
