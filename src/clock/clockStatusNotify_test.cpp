/*
 * Checks that conformance to the status role follows the base classes of the real object, not the
 * methods it happens to offer or the pointer type it is passed through.
 */
#include "screen-parts/clockStatusNotify.h"

#include "controls/conformsToClockStatusNotify.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct StatusReceiver : clockStatusNotify {
    void statusChanged(int, const Text&) override { }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text&, const Text&) override { }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }
};

// The same methods, without the role.
struct LookAlike {
    virtual ~LookAlike() = default;
    virtual void statusChanged(int, const std::optional<std::string>&) { }
    virtual void showInfo(int) { }
};

// The role sits in the second base, so a LookAlike pointer to this object does not show it by its
// static type; the check has to find it in the whole object.
struct ReceiverWithMore : LookAlike, StatusReceiver { };

TEST(ClockStatusRole, OnlyObjectsWithTheStatusRoleConform)
{
    StatusReceiver receiver;
    LookAlike lookAlike;
    ReceiverWithMore both;
    EXPECT_TRUE(conformsToClockStatusNotify(&receiver));
    EXPECT_FALSE(conformsToClockStatusNotify(&lookAlike));
    EXPECT_TRUE(conformsToClockStatusNotify(static_cast<LookAlike*>(&both)));
    EXPECT_FALSE(conformsToClockStatusNotify(static_cast<LookAlike*>(nullptr)));
}

} // namespace
