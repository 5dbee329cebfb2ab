/*
 * Collects text, images and links for a share sheet and, when presented, reports a result without
 * showing anything. Both availability and the result come from one optional value in the
 * application context.
 */
#include "platform/services/SocialComposeSheet.h"

#include "platform/runtime/AppContext.h"
#include "platform/runtime/RunLoop.h"

namespace zx {

namespace {

    std::optional<SocialComposeSheet::Result> testResult()
    {
        return appHook(&SocialComposeSheet::Hooks::scriptedResult);
    }

} // namespace

bool SocialComposeSheet::isAvailableForServiceType(const std::string&)
{
    // The service type is not looked at, so one scripted result makes all types available.
    return testResult().has_value();
}

SocialComposeSheet::SocialComposeSheet(std::string serviceType)
    : m_serviceType(std::move(serviceType))
{ }

bool SocialComposeSheet::setInitialText(std::string text)
{
    m_log.record("setInitialText " + text);
    m_text = std::move(text);
    return true;
}

bool SocialComposeSheet::addImage(std::vector<std::uint8_t> png)
{
    m_log.record("addImage " + std::to_string(png.size()));
    m_images.push_back(std::move(png));
    return true;
}

bool SocialComposeSheet::addURL(std::string url)
{
    m_log.record("addURL " + url);
    m_urls.push_back(std::move(url));
    return true;
}

void SocialComposeSheet::present()
{
    m_log.record("present");
    // Read at the time of presenting, so a change of context before the task runs does not alter
    // the result.
    Result result = testResult().value_or(Result::Cancelled);
    // The task holds its own copy of the handler and does not refer to the sheet, which may be
    // destroyed before the loop runs it.
    if (auto completion = m_completion)
        RunLoop::main().post([completion, result] { completion(result); });
}

} // namespace zx
