#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace zx {

// Sets an environment variable (or takes it away) for as long as it lives,
// then puts back what was there: for tests of what a variable changes.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value)
        : m_name(name)
        , m_old(current(name))
    {
        ::setenv(name, value.c_str(), 1);
    }
    ScopedEnvironment(const char* name, std::nullopt_t)
        : m_name(name)
        , m_old(current(name))
    {
        ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static std::optional<std::string> current(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace zx
