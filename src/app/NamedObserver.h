#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Observes one named notification of the default notification centre for as
// long as it lives. Kept apart from the notification centre's header, whose
// notification type shares its name with the user notifications'.
class NamedObserver {
public:
    NamedObserver(const std::string& name, const void* object, std::function<void()> handler);
    ~NamedObserver();
    NamedObserver(const NamedObserver&) = delete;
    NamedObserver& operator=(const NamedObserver&) = delete;

    static void post(const std::string& name, const void* object = nullptr);

private:
    std::uint64_t m_token { 0 };
};
