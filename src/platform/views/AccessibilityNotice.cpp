#include "platform/views/AccessibilityNotice.h"

#include "platform/foundation/NotificationCenter.h"

namespace zx {

void AccessibilityNotice::post(Kind kind, const std::string& text)
{
    NotificationCenter::defaultCenter().post(
        kNotificationName, nullptr, PlistDict { { kKindKey, static_cast<std::int64_t>(kind) }, { kTextKey, text } });
}

}
