#include "locations/XPGeoNamesLookup.h"

#include "locations/CustomURLRequestManager.h"
#include "locations/LocationServiceHosts.h"

#include "feeds/originCode.h"
#include "settings/cfgService.h"

#include "platform/base/BidiControls.h"
#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/foundation/Crypto.h"
#include "platform/net/ThreadRunLoop.h"
#include "platform/runtime/RunLoop.h"
#include "platform/xml/XmlDictionaryReader.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <stdexcept>

namespace {

constexpr int kMaxRows = 1000;

// The reply is not a readable document: the transport asks the next host.
struct UnreadableReply : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string preferredLanguage()
{
    auto languages = zx::Locale::preferredLanguages();
    if (languages.empty() || languages.front().empty())
        return "en";
    std::string language = languages.front();
    auto separator = language.find_first_of("-_");
    return separator == std::string::npos ? language : language.substr(0, separator);
}

std::string withoutLineBreaks(std::string text)
{
    auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    while (!text.empty() && isBreak(text.front()))
        text.erase(text.begin());
    while (!text.empty() && isBreak(text.back()))
        text.pop_back();
    return text;
}

// The character content of a child element, when it has one.
std::optional<std::string> elementText(const zx::XmlValue& parent, const std::string& name)
{
    const zx::XmlValue* child = parent.find(name);
    if (!child)
        return std::nullopt;
    if (child->isText())
        return withoutLineBreaks(child->text());
    const zx::XmlValue* text = child->find(zx::XmlDictionaryReader::textKey);
    if (!text || !text->isText())
        return std::nullopt;
    return zx::withoutBidiControls(withoutLineBreaks(text->text()));
}

// A result's names are shown as they come: without the direction controls
// that would make them read otherwise.
GeoNameRecord recordOf(const zx::XmlValue& element)
{
    GeoNameRecord record;
    for (auto& [key, value] : element.dictionary()) {
        if (value.isText())
            record[key] = zx::withoutBidiControls(value.text());
    }
    return record;
}

} // namespace

// The state of one request, shared by its worker thread and the lookup. A
// request that was cancelled or replaced keeps its own buffer and transport,
// so its ending worker never touches its successor's.
struct XPGeoNamesLookup::Request : CustomURLRequestManagerDelegate, std::enable_shared_from_this<Request> {
    std::string text;
    int overrideType { -1 };
    std::vector<std::string> hosts;
    zx::WeakPtr<XPGeoNamesLookup> lookup;

    std::recursive_mutex lock;
    bool done { false };
    bool cancelled { false };
    std::string buffer;
    std::shared_ptr<CustomURLRequestManager> transport;
    std::shared_ptr<zx::RunLoop> loop;

    void run()
    {
        auto self = shared_from_this();
        auto ownLoop = zx::ThreadRunLoop::current();
        {
            std::lock_guard guard(lock);
            if (cancelled)
                return;
            loop = ownLoop;
            buffer.clear();
        }
        // Made outside the lock: the manager takes its own lock (and calls back
        // into this request under it), so holding this one first would take
        // the two in the opposite order. Its callbacks come through this
        // thread's loop, which does not run before the transport is kept.
        auto made = std::make_shared<CustomURLRequestManager>(text, overrideType, this, hosts);
        bool ended;
        {
            std::lock_guard guard(lock);
            ended = cancelled;
            if (!ended)
                transport = made;
        }
        if (ended) {
            made->setDelegate(nullptr);
            return;
        }
        deliver([self](XPGeoNamesLookup& lookup) { lookup.downloadStarted(self); });
        // The end of the program (or of the lookup) wakes the loop to leave.
        auto stop = zx::taskStopToken();
        std::stop_callback wake(stop, [ownLoop] { ownLoop->post([] {}); });
        while (!isDone() && !stop.stop_requested())
            ownLoop->runUntil([this, &stop] { return isDone() || stop.stop_requested(); }, 5.0);
        std::shared_ptr<CustomURLRequestManager> ending;
        {
            std::lock_guard guard(lock);
            ending = std::move(transport);
            buffer.clear();
        }
        if (ending)
            ending->setDelegate(nullptr);
    }

    bool isDone()
    {
        std::lock_guard guard(lock);
        return done;
    }

    // Runs fn with the lookup on the main thread, unless the request was
    // cancelled or the lookup has gone by then.
    void deliver(std::function<void(XPGeoNamesLookup&)> fn)
    {
        zx::RunLoop::main().post([self = shared_from_this(), fn = std::move(fn)] {
            {
                std::lock_guard guard(self->lock);
                if (self->cancelled)
                    return;
            }
            XPGeoNamesLookup* owner = self->lookup.get();
            if (owner && owner->m_request == self)
                fn(*owner);
        });
    }

    // The manager lock is held around each of these (worker thread).
    void connection(CustomURLConnection&, const zx::HttpResponse&) override
    {
        // A new host answers: whatever an earlier host sent is dropped.
        std::lock_guard guard(lock);
        buffer.clear();
    }

    void connection(CustomURLConnection&, const std::string& data) override
    {
        std::lock_guard guard(lock);
        buffer += data;
    }

    void connectionDidFinishLoading(CustomURLConnection& connection) override
    {
        std::string reply;
        {
            std::lock_guard guard(lock);
            reply = buffer;
        }
        int page = XPGeoNamesLookup::parsePage(connection.originalRequest().url);
        zx::XmlError error;
        auto document = zx::XmlDictionaryReader::dictionaryForXMLString(reply, &error);
        if (!document)
            throw UnreadableReply(error.description);
        if (page != 0)
            (*document)["blIsNextRequest"] = zx::XmlValue(std::to_string(page));
        deliver([document = std::move(*document)](XPGeoNamesLookup& lookup) { lookup.parseEnded(document); });
        std::lock_guard guard(lock);
        done = true;
    }

    void connection(CustomURLConnection&, const zx::NetError& error) override
    {
        {
            std::lock_guard guard(lock);
            done = true;
        }
        deliver([error](XPGeoNamesLookup& lookup) { lookup.parseError(error); });
    }
};

XPGeoNamesLookup::XPGeoNamesLookup(std::string userID)
    : m_userID(std::move(userID))
{ }

XPGeoNamesLookup::~XPGeoNamesLookup()
{
    cancel();
    m_weakFactory.invalidate();
    m_workers.stopAndWait();
}

bool XPGeoNamesLookup::validateZip(const std::string& text)
{
    try {
        static const std::regex zip("(^[0-9]{5}?$)");
        return std::regex_match(text, zip);
    } catch (const std::regex_error&) {
        return false;
    }
}

int XPGeoNamesLookup::parsePage(const std::string& url)
{
    auto start = url.find("page=");
    if (start == std::string::npos)
        return 0;
    start += 5;
    auto end = url.find('&', start);
    if (end == std::string::npos)
        return 0;
    return std::atoi(url.substr(start, end - start).c_str());
}

std::string XPGeoNamesLookup::searchRequest(const std::string& query, int maxRows, int startRow,
    const std::optional<std::string>& language, const std::string& originCheck) const
{
    std::string lang = language && !language->empty() ? *language : preferredLanguage();
    int rows = std::min(maxRows, kMaxRows);
    // The user's text is one query value: "&", "=", "?" and the like are
    // encoded too, so that it cannot add parameters of its own.
    std::string escaped = zx::percentEncodeQuery(query);
    if (m_overrideType == 1)
        return "/tessalysst/getSST.aspx?filter=" + escaped;
    if (m_overrideType == 2)
        return "/tide/tideservices.aspx?filter=" + escaped;
    if (validateZip(query)) {
        // The forwarded request rides unescaped in the query: the service reads
        // it up to the end of the URL.
        auto cfg = cfgService::sharedCfgService();
        return "/wsi/wsiservices.aspx?url=http://" + cfg->getForecastInterfaceHost() + "/weather/local/" + escaped
            + "?cc=*&dayf=10&prod=xoap&par=" + cfg->getServicePartnerID() + "&key=" + cfg->getServiceAccessKey()
            + "&unit=m&origin=" + originCheck
            + "&EarthQuake=0&DailyFC=0&HourlyFC=0&Archive=0&Alerts=0&Maps=0&appid=" + zx::percentEncodeQuery(m_userID);
    }
    return zx::format("/tessalylocation/getLocation.aspx?type=2&coordinates=1&filter=%@&max=%d&page=%d&la=%@"
                      "&order=1&origin=%@&appid=%@",
        escaped, rows, startRow, zx::percentEncodeQuery(lang), originCheck, zx::percentEncodeQuery(m_userID));
}

std::string XPGeoNamesLookup::nearbyRequest(double latitude, double longitude,
    const std::optional<std::string>& languageCode, const std::string& originCheck) const
{
    std::string lang = languageCode && !languageCode->empty() ? *languageCode : "en";
    if (m_overrideType == -1)
        return zx::format("/wsi/wsiservices.aspx?url=locfind&lat=%.8f&lon=%.8f&foreca=1&hideStreetName=1&la=%@"
                          "&origin=%@&appid=%@",
            latitude, longitude, zx::percentEncodeQuery(lang), originCheck, zx::percentEncodeQuery(m_userID));
    if (m_overrideType == 2)
        return zx::format("/tide/tideservices.aspx?geofilter=&lat=%.8f&lon=%.8f", latitude, longitude);
    return {};
}

void XPGeoNamesLookup::search(
    const std::string& query, int maxRows, int startRow, const std::optional<std::string>& language)
{
    if (startRow == 0)
        m_lastQuery = query;
    originCode stamp;
    sendRequestWithURLString(searchRequest(query, maxRows, startRow, language, stamp.getCodeString().value_or("")));
}

void XPGeoNamesLookup::findNearbyForLatitude(
    double latitude, double longitude, int maxRows, double radius, const std::optional<std::string>& languageCode)
{
    originCode stamp;
    sendRequestWithURLString(nearbyRequest(latitude, longitude, languageCode, stamp.getCodeString().value_or("")));
}

void XPGeoNamesLookup::sendRequestWithURLString(const std::string& text)
{
    if (text.empty())
        return;
    auto request = std::make_shared<Request>();
    request->text = text;
    request->overrideType = m_overrideType;
    // Read on the main thread; the worker keeps its own copy.
    request->hosts = LocationServiceHosts::hostTable(*cfgService::sharedCfgService(), m_overrideType);
    request->lookup = m_weakFactory.weak();
    end(std::move(m_request));
    m_request = request;
    // The task of the request ended before leaves by itself; the group
    // waits for it, and for every task still running when the lookup or the
    // program ends. Its own run loop waits for the transport, so it does not
    // hold one of the shared queue's workers meanwhile.
    m_workers.post([request] { request->run(); });
}

void XPGeoNamesLookup::downloadStarted(const std::shared_ptr<Request>& request)
{
    if (request == m_request && m_delegate)
        m_delegate->geoNamesLookup(*this, true);
}

void XPGeoNamesLookup::cancel()
{
    if (m_delegate)
        m_delegate->geoNamesLookup(*this, false);
    end(std::move(m_request));
}

void XPGeoNamesLookup::end(std::shared_ptr<Request> request)
{
    if (!request)
        return;
    std::shared_ptr<CustomURLRequestManager> transport;
    std::shared_ptr<zx::RunLoop> loop;
    {
        std::lock_guard guard(request->lock);
        request->cancelled = true;
        request->done = true;
        transport = request->transport;
        loop = request->loop;
    }
    // Outside the request's lock: cancelling waits for a transport callback
    // that may be running on the worker, and such a callback takes that lock.
    if (transport)
        transport->cancel();
    if (loop)
        loop->post([] {});
}

bool XPGeoNamesLookup::done() const
{
    // A request stays current until its outcome has been told (or it was
    // cancelled), so that "done" also means "reported".
    return !m_request;
}

GeoNamesResult XPGeoNamesLookup::recordsOf(const zx::XmlValue& container)
{
    GeoNamesResult result;
    for (const char* name : { "l", "SST", "ltide" }) {
        const zx::XmlValue* value = container.find(name);
        if (!value)
            continue;
        if (value->isList()) {
            result.kind = GeoNamesResult::Kind::List;
            for (auto& element : value->list())
                result.records.push_back(recordOf(element));
        } else {
            result.kind = GeoNamesResult::Kind::Single;
            result.records.push_back(recordOf(*value));
        }
        return result;
    }
    return result;
}

void XPGeoNamesLookup::parseEnded(const zx::XmlDictionary& document)
{
    m_request.reset();
    if (m_delegate)
        m_delegate->geoNamesLookup(*this, false);
    if (!m_delegate)
        return;
    auto topText = [&](const std::string& key) -> std::optional<std::string> {
        auto it = document.find(key);
        if (it == document.end() || !it->second.isText())
            return std::nullopt;
        return it->second.text();
    };
    int isAppend = std::atoi(topText("blIsNextRequest").value_or("0").c_str());
    bool isNext = false;
    bool isGeoRequest = false;
    GeoNamesResult result;
    const zx::XmlValue* container = nullptr;
    bool made = false;
    if (auto it = document.find("locations"); it != document.end()) {
        container = &it->second;
        const zx::XmlValue* next = container->find("next");
        isNext = next && next->isText() && std::atoi(next->text().c_str()) != 0;
    } else if (auto ls = document.find("ls"); ls != document.end()) {
        container = &ls->second;
        isGeoRequest = true;
    } else if (auto weather = document.find("weather"); weather != document.end()) {
        auto name = elementText(weather->second, "LN");
        auto first = elementText(weather->second, "LN_wc");
        auto second = elementText(weather->second, "LN_fc");
        if (name && (first || second)) {
            GeoNameRecord record { { "N", *name } };
            if (first)
                record["W"] = *first;
            else
                record["F"] = *second;
            result.kind = GeoNamesResult::Kind::List;
            result.records.push_back(std::move(record));
            isGeoRequest = true;
            made = true;
        } else {
            container = &weather->second;
        }
    }
    if (!made && container)
        result = recordsOf(*container);
    int total = static_cast<int>(result.records.size());
    if (auto count = topText("resultscount"))
        total = std::atoi(count->c_str());
    m_delegate->geoNamesLookup(*this, result, total, isNext, isAppend, isGeoRequest);
}

void XPGeoNamesLookup::parseError(const std::optional<zx::NetError>& error)
{
    m_request.reset();
    if (!m_delegate)
        return;
    m_delegate->geoNamesLookup(*this, false);
    m_delegate->geoNamesLookup(*this, error);
}
