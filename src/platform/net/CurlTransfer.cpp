#include "platform/net/CurlTransfer.h"

#include "platform/base/Log.h"

#include "platform/net/CurlLibrary.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/runtime/TaskGroup.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

namespace zx {

namespace {

    using SteadyClock = std::chrono::steady_clock;

    thread_local int t_failingStep = -1;

    // How often a running exchange looks at its cancel flag, idle timer and deadline.
    constexpr int pollMilliseconds = 50;

    // The opened library: transfers check that it opened before they start.
    const CurlLibrary& libcurl()
    {
        return *CurlLibrary::get();
    }

    void initialiseCurlOnce()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            if (CurlLibrary::get())
                libcurl().curl_global_init(CURL_GLOBAL_DEFAULT);
        });
    }

    int errorCodeFor(CURLcode code)
    {
        switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            return NetError::UnsupportedURL;
        case CURLE_URL_MALFORMAT:
            return NetError::BadURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return NetError::CannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return NetError::CannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT:
            return NetError::TimedOut;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return NetError::NetworkConnectionLost;
        case CURLE_TOO_MANY_REDIRECTS:
            return NetError::TooManyRedirects;
        case CURLE_BAD_CONTENT_ENCODING:
            return NetError::CannotDecodeContentData;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return NetError::SecureConnectionFailed;
        case CURLE_ABORTED_BY_CALLBACK:
            return NetError::Cancelled;
        default:
            return NetError::Unknown;
        }
    }

    // The proxy from the environment can never reach this machine's loopback
    // names (the sample service lives there), so they always go direct.
    std::string noProxyList()
    {
        std::string list;
        for (const char* name : { "no_proxy", "NO_PROXY" }) {
            if (const char* value = std::getenv(name); value && *value) {
                list = value;
                break;
            }
        }
        if (list == "*")
            return list;
        if (!list.empty())
            list += ",";
        return list + "localhost,127.0.0.1,::1";
    }

    // When a limit of `seconds` counted from now ends; none for no limit.
    std::optional<SteadyClock::time_point> limitFromNow(double seconds)
    {
        if (!(seconds > 0))
            return std::nullopt;
        return SteadyClock::now()
            + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
    }

    std::string trim(std::string_view text)
    {
        auto begin = text.find_first_not_of(" \t\r\n");
        if (begin == std::string_view::npos)
            return {};
        auto end = text.find_last_not_of(" \t\r\n");
        return std::string(text.substr(begin, end - begin + 1));
    }

} // namespace

// The libcurl handles of one run, each freed by its owner in the right order:
// the easy handle leaves the multi handle before either is cleaned up.
struct EasyCleanup {
    void operator()(CURL* easy) const { libcurl().curl_easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { libcurl().curl_multi_cleanup(multi); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { libcurl().curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListCleanup>;

class MultiMembership {
public:
    MultiMembership(CURLM* multi, CURL* easy)
        : m_multi(multi)
        , m_easy(easy)
        , m_added(libcurl().curl_multi_add_handle(multi, easy) == CURLM_OK)
    { }
    ~MultiMembership()
    {
        if (m_added)
            libcurl().curl_multi_remove_handle(m_multi, m_easy);
    }
    MultiMembership(const MultiMembership&) = delete;
    MultiMembership& operator=(const MultiMembership&) = delete;
    bool added() const { return m_added; }

private:
    CURLM* m_multi;
    CURL* m_easy;
    bool m_added;
};

// The state of one run, reachable from libcurl's C callbacks. A failure raised
// by the caller's handlers (or by the run's own bookkeeping) is caught before
// it reaches libcurl, which is C and cannot be unwound through; the exchange
// is then aborted and reported as failed.
struct CurlTransfer::Run {
    CURL* easy { nullptr };
    const Events* events { nullptr };
    HttpResult result;
    HttpResponse head;
    // A head has come whole (its blank line was read), a redirect's included.
    bool headReceived { false };
    // Between a head's status line and its blank line.
    bool inHead { false };
    bool headDelivered { false };
    std::optional<std::string> handlerFailure;
    SteadyClock::time_point lastActivity { SteadyClock::now() };
    std::size_t bodyLimit { BodyLimit::document };
    std::size_t bodyReceived { 0 };
    bool bodyOverLimit { false };

    template<typename F> bool guarded(F&& fn) noexcept
    {
        if (handlerFailure)
            return false;
        try {
            fn();
            return true;
        } catch (const std::exception& error) {
            handlerFailure = error.what();
        } catch (...) {
            handlerFailure = "unknown failure";
        }
        return false;
    }

    // Checked before a piece is kept or handed on, so that no more than the
    // limit is ever held, written or delivered.
    bool admitBody(std::size_t length)
    {
        if (length > bodyLimit - bodyReceived) {
            bodyOverLimit = true;
            return false;
        }
        bodyReceived += length;
        return true;
    }

    void deliverHead()
    {
        if (headDelivered)
            return;
        headDelivered = true;
        long status = 0;
        libcurl().curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        head.statusCode = static_cast<int>(status);
        char* url = nullptr;
        libcurl().curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
        head.url = url ? url : "";
        curl_off_t length = -1;
        libcurl().curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        head.expectedContentLength = length;
        result.response = head;
        if (events && events->response)
            events->response(head);
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) noexcept
    {
        auto& run = *static_cast<Run*>(user);
        bool ok = run.guarded([&] {
            run.lastActivity = SteadyClock::now();
            std::string_view line(data, size * count);
            if (line.rfind("HTTP/", 0) == 0) {
                // A new response head: an earlier one was an interim or a redirect.
                run.head.headers = {};
                run.inHead = true;
            } else if (line == "\r\n" || line == "\n") {
                run.headReceived = true;
                run.inHead = false;
            } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
                run.head.headers.append(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
            }
        });
        // Answering less than was given makes libcurl abort the exchange.
        return ok ? size * count : 0;
    }

    static size_t onData(char* data, size_t size, size_t count, void* user) noexcept
    {
        auto& run = *static_cast<Run*>(user);
        if (!run.admitBody(size * count))
            return 0;
        bool ok = run.guarded([&] {
            run.lastActivity = SteadyClock::now();
            run.deliverHead();
            std::string_view piece(data, size * count);
            if (run.events && run.events->data)
                run.events->data(piece);
            else
                run.result.body.append(piece);
        });
        return ok ? size * count : 0;
    }

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) noexcept
    {
        auto& run = *static_cast<Run*>(user);
        if (type == CURLINFO_HEADER_OUT)
            run.guarded([&] { run.result.sentHead.assign(data, size); });
        return 0;
    }
};

CurlTransfer::CurlTransfer(HttpRequest request)
    : m_request(std::move(request))
{
    initialiseCurlOnce();
}

CurlTransfer::~CurlTransfer() = default;

void CurlTransfer::failTransferStepForTesting(int step)
{
    t_failingStep = step;
}

void CurlTransfer::cancel()
{
    m_cancelled = true;
    std::lock_guard lock(m_wakeLock);
    if (m_multi)
        libcurl().curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

// Makes the running multi handle reachable by cancel() for as long as it lives.
class CurlTransfer::WakeRegistration {
public:
    WakeRegistration(CurlTransfer& transfer, CURLM* multi)
        : m_transfer(transfer)
    {
        std::lock_guard lock(m_transfer.m_wakeLock);
        m_transfer.m_multi = multi;
    }
    ~WakeRegistration()
    {
        std::lock_guard lock(m_transfer.m_wakeLock);
        m_transfer.m_multi = nullptr;
    }
    WakeRegistration(const WakeRegistration&) = delete;
    WakeRegistration& operator=(const WakeRegistration&) = delete;

private:
    CurlTransfer& m_transfer;
};

HttpResult CurlTransfer::run(const Events& events)
{
    Run run;
    run.events = &events;
    run.bodyLimit = m_request.bodyLimit;
    if (!CurlLibrary::get()) {
        run.result.error = NetError::transport(NetError::Unknown, "no transfers: " + CurlLibrary::error());
        return std::move(run.result);
    }
    EasyHandle easyHandle(libcurl().curl_easy_init());
    MultiHandle multiHandle(libcurl().curl_multi_init());
    if (!easyHandle || !multiHandle) {
        run.result.error = NetError::transport(NetError::Unknown, "the transfer could not be set up");
        return std::move(run.result);
    }
    CURL* easy = easyHandle.get();
    CURLM* multi = multiHandle.get();
    run.easy = easy;
    char errorText[CURL_ERROR_SIZE] = {};

    const auto& r = m_request;
    auto timeoutMs = static_cast<long>(r.timeoutInterval > 0 ? r.timeoutInterval * 1000.0 : 60000.0);
    libcurl().curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    libcurl().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    libcurl().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    libcurl().curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    libcurl().curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    libcurl().curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    libcurl().curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    libcurl().curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    std::string noProxy = noProxyList();
    libcurl().curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    if (void* share = r.cookies ? r.cookies->curlShare() : nullptr) {
        libcurl().curl_easy_setopt(easy, CURLOPT_SHARE, share);
        // An empty name turns the cookie engine on without reading a file.
        libcurl().curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    }
    if (r.proxyCredentials.usable()) {
        libcurl().curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, r.proxyCredentials.user.c_str());
        libcurl().curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, r.proxyCredentials.password.c_str());
    }

    // Content decoding is libcurl's: it offers the coding and decodes the body.
    std::string acceptEncoding = r.headers.value("Accept-Encoding").value_or("");
    libcurl().curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, acceptEncoding.c_str());
    HeaderList headerList;
    auto appendHeader = [&headerList](const std::string& line) {
        if (curl_slist* longer = libcurl().curl_slist_append(headerList.get(), line.c_str())) {
            headerList.release();
            headerList.reset(longer);
        }
    };
    for (auto& [name, value] : r.headers.fields()) {
        if (HttpHeaders::sameName(name, "Accept-Encoding"))
            continue;
        // curl drops "Name:" followed by nothing but white space; "Name;" is its
        // form for a header sent with an empty value.
        bool blank = value.find_first_not_of(" \t") == std::string::npos;
        appendHeader(blank ? name + ";" : name + ": " + value);
    }
    appendHeader("Expect:");
    libcurl().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.get());

    if (r.method == "HEAD") {
        libcurl().curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (r.method != "GET") {
        libcurl().curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        libcurl().curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
        libcurl().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }

    libcurl().curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Run::onHeader);
    libcurl().curl_easy_setopt(easy, CURLOPT_HEADERDATA, &run);
    libcurl().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Run::onData);
    libcurl().curl_easy_setopt(easy, CURLOPT_WRITEDATA, &run);
    libcurl().curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Run::onDebug);
    libcurl().curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &run);
    libcurl().curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);

    MultiMembership membership(multi, easy);
    if (!membership.added()) {
        run.result.error = NetError::transport(NetError::Unknown, "the transfer could not be started");
        return std::move(run.result);
    }
    WakeRegistration wake(*this, multi);
    // A task whose owner is ending (or the program) leaves its exchange at once.
    std::stop_callback stopWithTask(taskStopToken(), [this] { cancel(); });

    std::optional<int> stoppedWith;
    std::optional<std::string> stepFailure;
    auto idleLimit = std::chrono::milliseconds(timeoutMs);
    auto deadline = limitFromNow(r.deadlineInterval);
    auto headDeadline = limitFromNow(r.headInterval);
    int running = 1;
    int step = 0;
    while (true) {
        if (m_cancelled) {
            stoppedWith = NetError::Cancelled;
            break;
        }
        CURLMcode performed
            = step++ == t_failingStep ? CURLM_INTERNAL_ERROR : libcurl().curl_multi_perform(multi, &running);
        if (performed != CURLM_OK) {
            stepFailure = libcurl().curl_multi_strerror(performed);
            break;
        }
        if (!running)
            break;
        auto now = SteadyClock::now();
        bool headLate = headDeadline && !run.headReceived && now > *headDeadline;
        if (now - run.lastActivity > idleLimit || (deadline && now > *deadline) || headLate) {
            stoppedWith = NetError::TimedOut;
            break;
        }
        libcurl().curl_multi_poll(multi, nullptr, 0, pollMilliseconds, nullptr);
    }

    std::optional<CURLcode> code;
    if (!stoppedWith && !stepFailure) {
        int left = 0;
        while (CURLMsg* message = libcurl().curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                code = message->data.result;
        }
    }

    if (run.handlerFailure) {
        run.result.error
            = NetError::transport(NetError::Unknown, "a handler of the exchange failed: " + *run.handlerFailure);
    } else if (run.bodyOverLimit) {
        // What came is cut at an arbitrary byte: of no use to anyone, so not kept.
        std::string().swap(run.result.body);
        run.result.error = NetError::transport(NetError::DataLengthExceedsMaximum,
            "the decoded answer passed its limit of " + std::to_string(r.bodyLimit) + " bytes");
    } else if (stoppedWith) {
        run.result.error = NetError::transport(*stoppedWith);
        // A name lookup still running is left to libcurl's resolver thread
        // rather than waited for: a cancelled exchange ends now.
        if (*stoppedWith == NetError::Cancelled)
            libcurl().curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    } else if (stepFailure) {
        run.result.error = NetError::transport(NetError::Unknown, "the transfer failed: " + *stepFailure);
    } else if (!code) {
        run.result.error = NetError::transport(NetError::Unknown, "the transfer ended without a result");
    } else if (*code != CURLE_OK) {
        std::string why = errorText[0] ? errorText : libcurl().curl_easy_strerror(*code);
        // libcurl before 8.6 tells a header line past its limit (a huge
        // cookie) as out of memory.
        if (*code == CURLE_OUT_OF_MEMORY && run.inHead)
            why = "a line of the answer's head is longer than the transfer takes";
        run.result.error = NetError::transport(errorCodeFor(*code), why);
    } else {
        run.guarded([&] { run.deliverHead(); });
        if (run.handlerFailure)
            run.result.error
                = NetError::transport(NetError::Unknown, "a handler of the exchange failed: " + *run.handlerFailure);
    }
    if (run.result.error && !run.headDelivered && !run.handlerFailure) {
        long status = 0;
        libcurl().curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status > 0)
            run.guarded([&] { run.deliverHead(); });
    }
    // A cancelled exchange is no failure: its owner went or the program ends.
    const auto& error = run.result.error;
    if (error && error->domain == NetError::transportDomain && error->code == NetError::Cancelled)
        logDebug("%@ cancelled", urlForLog(r.url));
    else if (error) // a time-out has no words of the transport's own
        logWarning("%@ failed: %@", urlForLog(r.url), error->detail.empty() ? error->description : error->detail);
    else
        logDebug("%@ answered", urlForLog(r.url));
    return std::move(run.result);
}

std::string urlForLog(std::string_view url)
{
    std::string kept(url.substr(0, url.find_first_of("?#")));
    auto scheme = kept.find("://");
    std::size_t host = scheme == std::string::npos ? 0 : scheme + 3;
    auto at = kept.find('@', host);
    auto slash = kept.find('/', host);
    if (at != std::string::npos && (slash == std::string::npos || at < slash))
        kept.erase(host, at + 1 - host);
    return kept;
}

} // namespace zx
