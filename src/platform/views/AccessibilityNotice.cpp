#include "platform/views/AccessibilityNotice.h"

#include "platform/base/NoDestructor.h"
#include "platform/foundation/NotificationCenter.h"

namespace zx {

namespace {

    std::function<void(View&)>& nameObserver()
    {
        static NoDestructor<std::function<void(View&)>> observer;
        return *observer;
    }

}

void AccessibilityNotice::post(Kind kind, const std::string& text)
{
    NotificationCenter::defaultCenter().post(
        kNotificationName, nullptr, PlistDict { { kKindKey, static_cast<std::int64_t>(kind) }, { kTextKey, text } });
}

void AccessibilityNotice::nameChanged(View& view)
{
    if (auto& observer = nameObserver())
        observer(view);
}

void AccessibilityNotice::setNameObserver(std::function<void(View&)> observer)
{
    nameObserver() = std::move(observer);
}

}
