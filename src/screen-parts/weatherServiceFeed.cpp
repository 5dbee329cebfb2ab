/*
 * Answers the clockFeedService interface by passing each call unchanged to the one weatherService
 * the object owns. The last error and the attempt observer therefore belong to that service, so
 * ask for an error on the same object that made the request.
 */
#include "screen-parts/weatherServiceFeed.h"

#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"

weatherServiceFeed::weatherServiceFeed()
    : m_service(std::make_unique<weatherService>())
{ }

// Defined here, where weatherService is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
weatherServiceFeed::~weatherServiceFeed() = default;

std::unique_ptr<clockFeedService> weatherServiceFeed::make()
{
    return std::make_unique<weatherServiceFeed>();
}

void weatherServiceFeed::setFeedDisableOptions(uint32_t options)
{
    m_service->setFeedDisableOptions(options);
}

int weatherServiceFeed::checkLocation(const Text& guid)
{
    return m_service->checkLocation(guid);
}

std::unique_ptr<feedInfo> weatherServiceFeed::requestService(const Text& guid, int options, int expiretime)
{
    return m_service->requestService(guid, options, expiretime);
}

int weatherServiceFeed::getLastErrorCode() const
{
    return m_service->getLastErrorCode();
}
std::string weatherServiceFeed::getLastErrorString() const
{
    return m_service->getLastErrorString();
}

void weatherServiceFeed::setAttemptObserver(std::function<void(const std::string& status)> observer)
{
    m_service->setAttemptObserver(std::move(observer));
}
