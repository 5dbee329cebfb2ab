#include "tide/myDataProvider.h"

#include "tide/ITideViewWithStatus.h"
#include "tide/UITideVerticalCtrl.h"
#include "tide/tideDateTexts.h"

#include "platform/base/Calendar.h"
#include "platform/base/Date.h"
#include "platform/runtime/PostTask.h"

myDataProvider::myDataProvider(std::shared_ptr<UITideVerticalCtrl> source)
    : m_pSource(std::move(source))
{ }

myDataProvider::Result myDataProvider::compute(const Snapshot& snapshot, double now)
{
    Result result;
    std::vector<const sTideItem*> heads;
    for (auto& item : snapshot.items) {
        if (item.m_iNextIndex() == -1)
            heads.push_back(&item);
    }
    const sTideItem* last = nullptr;
    if (!snapshot.items.empty())
        last = &snapshot.items.back();
    if (!heads.empty())
        last = heads.back();
    if (last) {
        if (snapshot.baseMaxDate > 0 && last->m_dDate() + 1728000 < snapshot.baseMaxDate)
            result.requestDate = last->m_dDate();
    } else {
        result.requestDate = zx::Calendar::gmt().startOfDay(zx::Date(now)).timeIntervalSince1970();
    }
    if (heads.size() < 2)
        return result;
    // The last day may still grow with the next load: it is left out.
    for (size_t i = 0; i + 1 < heads.size(); ++i) {
        const sTideItem& head = *heads[i];
        if (head.m_dDate() < snapshot.maxLoaded)
            continue;
        myItem row = UITideVerticalCtrl::loadItem(snapshot.items, &head);
        row.name = tideDateTexts::dayText(head.m_dDate(), head.m_timezoneoffset());
        result.rows.push_back(std::move(row));
    }
    return result;
}

void myDataProvider::requestData(int32_t, int32_t, Listener listener)
{
    auto snapshot = std::make_shared<const Snapshot>(m_pSource->snapshot());
    // The table is held weakly, so it is never let go on the worker; the
    // delegate, a page, is asked for more days on the main thread, where it
    // lives, and only while the table that asked is still there.
    std::weak_ptr<UITideVerticalCtrl> table = m_pSource;
    zx::postTaskAndReplyWithResult(
        table, [snapshot] { return compute(*snapshot, zx::Date::now().timeIntervalSince1970()); },
        [snapshot, listener = std::move(listener)](Result result) {
            if (result.requestDate && snapshot->delegate)
                snapshot->delegate->requestTideDataFor(*result.requestDate, 3);
            listener(std::move(result.rows));
        });
}
