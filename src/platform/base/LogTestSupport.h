#pragma once

#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace zx {

// Fails the test that holds it when an error-level line is logged while it
// lives (from any thread): a screen or a feed that logs an error failed, even
// when what it drew or answered looks right.
class ErrorLogGuard {
public:
    ErrorLogGuard()
    {
        m_previous = Log::setObserver([this](const LogRecord& record) {
            if (record.level == LogLevel::Error) {
                std::lock_guard guard(m_lock);
                m_errors.push_back(record.message);
            }
            if (m_previous)
                m_previous(record);
        });
    }
    ~ErrorLogGuard()
    {
        Log::setObserver(std::move(m_previous));
        std::string lines;
        for (const auto& error : m_errors)
            lines += "\n  " + error;
        EXPECT_TRUE(m_errors.empty()) << "errors logged:" << lines;
    }
    ErrorLogGuard(const ErrorLogGuard&) = delete;
    ErrorLogGuard& operator=(const ErrorLogGuard&) = delete;

    std::vector<std::string> errors()
    {
        std::lock_guard guard(m_lock);
        return m_errors;
    }
    // Forgets the errors so far (a test that provokes one on purpose).
    void clear()
    {
        std::lock_guard guard(m_lock);
        m_errors.clear();
    }

private:
    Log::Observer m_previous;
    std::mutex m_lock;
    std::vector<std::string> m_errors;
};

} // namespace zx
