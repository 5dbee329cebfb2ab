#pragma once

#include "screen-parts/clockFeedService.h"

#include <memory>

class weatherService;

// The clocks' requests answered by the weather service: one service per reload.
class weatherServiceFeed : public clockFeedService {
public:
    weatherServiceFeed();
    ~weatherServiceFeed() override;

    // A factory for the pages' service hooks (clockCtrl::Hooks):
    // every reload gets a service of its own.
    static std::unique_ptr<clockFeedService> make();

    void setFeedDisableOptions(uint32_t options) override;
    int checkLocation(const Text& guid) override;
    std::unique_ptr<feedInfo> requestService(const Text& guid, int options, int expiretime) override;
    int getLastErrorCode() const override;
    std::string getLastErrorString() const override;
    void setAttemptObserver(std::function<void(const std::string& status)> observer) override;

private:
    std::unique_ptr<weatherService> m_service;
};
