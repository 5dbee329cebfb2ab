#pragma once

#include <map>
#include <string>
#include <vector>

struct _XDisplay;

namespace zx {

// Listens on a display's root window, as a launcher does, for the
// startup-notification messages programs send ("new: ...", "remove: ...").
// Listening starts when the object is made; received() collects what came
// since, each message whole.
class StartupMessages {
public:
    explicit StartupMessages(const std::string& display);
    ~StartupMessages();
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;

    bool isListening() const { return m_display != nullptr; }
    // Every whole message received so far, in the order they ended.
    const std::vector<std::string>& received();

private:
    _XDisplay* m_display { nullptr };
    unsigned long m_begin { 0 };
    unsigned long m_more { 0 };
    // Messages still arriving, by the window that sends them.
    std::map<unsigned long, std::string> m_partial;
    std::vector<std::string> m_whole;
};

}
