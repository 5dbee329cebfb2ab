#pragma once

#include "platform/services/StandInLog.h"

#include "platform/foundation/PlistValue.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// A home-screen quick action of the program.
struct ShortcutItem {
    std::string type;
    std::string localizedTitle;
    std::string localizedSubtitle;
    std::string iconTemplateImageName;
    PlistDict userInfo;
    bool operator==(const ShortcutItem&) const = default;
};

// The program's quick actions. A desktop has no home screen to show them
// on; the list is kept, and a launcher (or the program's command line) can
// perform one by type, which reaches the action handler on the main loop.
class QuickActions {
public:
    using Handler = std::function<bool(const ShortcutItem&)>;

    static QuickActions& shared();

    void setShortcutItems(std::vector<ShortcutItem> items);
    std::vector<ShortcutItem> shortcutItems() const;
    void setActionHandler(Handler handler);
    // False when no kept item has the type or no handler is set.
    bool performActionForType(const std::string& type);

    const StandInLog& log() const { return m_log; }
    void resetForTesting();

private:
    mutable std::mutex m_mutex;
    std::vector<ShortcutItem> m_items;
    Handler m_handler;
    StandInLog m_log;
};

} // namespace zx
