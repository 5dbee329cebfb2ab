#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace zx {

// What a stand-in service was asked to do, in order, as short texts
// ("setSubject Weather"), so tests and diagnostics can see the calls.
class StandInLog {
public:
    StandInLog() = default;
    StandInLog(const StandInLog& other)
        : m_calls(other.calls())
    { }
    StandInLog& operator=(const StandInLog& other)
    {
        auto calls = other.calls();
        std::lock_guard lock(m_mutex);
        m_calls = std::move(calls);
        return *this;
    }

    void record(std::string call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    std::vector<std::string> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

} // namespace zx
