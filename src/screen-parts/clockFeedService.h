#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class feedInfo;

// The requests a clock's reload makes of the weather service: whether a stored
// copy exists, a request with options and expiry, and the last error. The
// weather service answers them; tests may answer them from memory.
class clockFeedService {
public:
    using Text = std::optional<std::string>;
    virtual ~clockFeedService() = default;
    // Feed parts left out of every request (the widgets leave out most).
    virtual void setFeedDisableOptions(uint32_t) { }
    virtual int checkLocation(const Text& guid) = 0;
    virtual std::unique_ptr<feedInfo> requestService(const Text& guid, int options, int expiretime) = 0;
    virtual int getLastErrorCode() const = 0;
    virtual std::string getLastErrorString() const = 0;
    // Told, on the reload's thread, the status text of a request that moves on
    // to another service domain after one failed.
    virtual void setAttemptObserver(std::function<void(const std::string& status)>) { }
};
