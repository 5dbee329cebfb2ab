#include "app/WebServiceManager.h"

#include "controls/UIUtils.h"

#include "platform/base/Utf8.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"
#include "platform/runtime/PostTask.h"

namespace {

constexpr int kStatusOK = 200;
// Where a missing request or missing data is reported from (the file name the
// debug alert shows and its line).
constexpr const char* kSourceName = "WebServiceManager";
constexpr int kMissingRequestLine = 65;
constexpr int kMissingDataLine = 97;

bool isUtf8(std::string_view text)
{
    while (!text.empty()) {
        char32_t character = 0;
        std::size_t length = zx::utf8DecodeFirst(text, character);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

} // namespace

std::shared_ptr<zx::HttpRequest> WebServiceManager::requestWithUrlString(const std::string& url)
{
    auto request = std::make_shared<zx::HttpRequest>();
    request->url = url;
    request->method = "GET";
    return request;
}

void WebServiceManager::sendRequest(std::shared_ptr<zx::HttpRequest> request, Completion completion)
{
    if (!UIUtils::isConnectedToNetwork()) {
        if (completion)
            completion(std::nullopt, Error { kNoNetworkDomain, 0, {} });
        return;
    }
    if (!request) {
        reportConditionFailed("request", kSourceName, kMissingRequestLine);
        // Nothing to send: the caller hears of it as of any failed exchange,
        // on the main loop like every other answer.
        zx::postReply(zx::kUnowned, [completion] {
            if (completion)
                completion(std::nullopt,
                    Error { kTransportDomain, zx::NetError::BadURL, zx::NetError::describe(zx::NetError::BadURL) });
        });
        return;
    }
    ++s_inFlight;
    // The worker sends its own copy of the request. The caller's completion
    // is its own owner: it always hears how the exchange ended.
    zx::postTaskAndReplyWithResult(
        zx::kUnowned, [sent = *request] { return zx::HttpClient::sendSynchronousRequest(sent); },
        [completion = std::move(completion)](zx::HttpResult result) {
            --s_inFlight;
            if (!completion)
                return;
            std::optional<Error> error;
            if (result.error)
                error = Error { kTransportDomain, result.error->code, result.error->description };
            if (result.statusCode() == kStatusOK)
                completion(result.body, error);
            else
                completion(std::nullopt, error);
        });
}

std::optional<nlohmann::json> WebServiceManager::JSONData(const Data& data)
{
    if (!data) {
        reportConditionFailed("data", kSourceName, kMissingDataLine);
        return std::nullopt;
    }
    if (!isUtf8(*data))
        return std::nullopt;
    auto document = nlohmann::json::parse(*data, nullptr, false);
    if (document.is_discarded())
        return std::nullopt;
    return document;
}
