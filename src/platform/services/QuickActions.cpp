/*
 * Keeps a list of shortcut items and one handler behind a mutex, and passes a chosen item to that
 * handler through the main run loop. An item can be performed only after setShortcutItems has
 * stored it and setActionHandler has supplied a handler.
 */
#include "platform/services/QuickActions.h"

#include "platform/base/NoDestructor.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>

namespace zx {

QuickActions& QuickActions::shared()
{
    static NoDestructor<QuickActions> actions;
    return *actions;
}

void QuickActions::setShortcutItems(std::vector<ShortcutItem> items)
{
    std::string types;
    for (const auto& item : items)
        types += (types.empty() ? "" : ",") + item.type;
    m_log.record("setShortcutItems " + types);
    std::lock_guard lock(m_mutex);
    // The new list replaces the old one whole; nothing is merged.
    m_items = std::move(items);
}

std::vector<ShortcutItem> QuickActions::shortcutItems() const
{
    std::lock_guard lock(m_mutex);
    return m_items;
}

void QuickActions::setActionHandler(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

bool QuickActions::performActionForType(const std::string& type)
{
    m_log.record("performActionForType " + type);
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const ShortcutItem& item) { return item.type == type; });
    if (it == m_items.end() || !m_handler)
        return false;
    // The task owns copies of handler and item, so replacing either later does not change a queued
    // action. True means queued: the handler's own answer is dropped.
    RunLoop::main().post([handler = m_handler, item = *it] { handler(item); });
    return true;
}

void QuickActions::resetForTesting()
{
    std::lock_guard lock(m_mutex);
    m_items.clear();
    m_handler = nullptr;
    m_log.clear();
}

} // namespace zx
