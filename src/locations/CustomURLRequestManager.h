#pragma once

#include "locations/CustomURLConnection.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CustomURLRequestManager;

// What the manager forwards of the host that is running, on the thread that
// created the manager. connectionDidFinishLoading may throw to say that the
// reply could not be read: the manager then asks the next host.
class CustomURLRequestManagerDelegate {
public:
    virtual ~CustomURLRequestManagerDelegate() = default;
    virtual void connection(CustomURLConnection&, const zx::HttpResponse&) { }
    virtual void connection(CustomURLConnection&, const std::string& data) { }
    virtual void connectionDidFinishLoading(CustomURLConnection&) { }
    // Only once every host has failed, with the last host's error.
    virtual void connection(CustomURLConnection&, const zx::NetError&) { }
};

// One request to the location service: five prepared connections, one per host
// of the table that the override type selects, started one after another. A
// host that cannot be reached, answers with a status of 400 or more, or sends a
// reply its client cannot read hands over to the next one; the client hears of
// the running host only, and of a failure only after the fifth.
//
// Create it on a thread that pumps its run loop (ThreadRunLoop): every callback
// arrives there. cancel() may come from any thread; after it returns the
// delegate hears nothing more.
class CustomURLRequestManager : public zx::URLConnectionDelegate {
public:
    static constexpr int kHostCount = 5;

    // The host table from the settings (LocationServiceHosts).
    CustomURLRequestManager(
        const std::string& request, int overrideLocationType, CustomURLRequestManagerDelegate* delegate);
    // An explicit table of "scheme://host" entries.
    CustomURLRequestManager(const std::string& request, int overrideLocationType,
        CustomURLRequestManagerDelegate* delegate, const std::vector<std::string>& hosts);
    ~CustomURLRequestManager() override;
    CustomURLRequestManager(const CustomURLRequestManager&) = delete;
    CustomURLRequestManager& operator=(const CustomURLRequestManager&) = delete;

    void cancel();

    CustomURLRequestManagerDelegate* delegate() const;
    void setDelegate(CustomURLRequestManagerDelegate* delegate);
    int m_eltOverrideLocationType() const { return m_overrideType; }
    int currentConnectionIndex() const;
    // The prepared connections still held (none after cancel).
    std::size_t connectionCount() const;

    // The time-out of the request to host `index` (0 to 4): 20 s times index + 1.
    static double timeoutForHost(int index) { return 20.0 * (index + 1); }
    // "Server returned status code %d" as an error of the domain "Error".
    static zx::NetError statusError(int status);
    // "XML Parser error" (code -1) of the domain "Error".
    static zx::NetError parserError();

    // URL-connection callbacks of the running host.
    void connection(zx::URLConnection&, const zx::HttpResponse& response) override;
    void connection(zx::URLConnection&, const std::string& data) override;
    void connectionDidFinishLoading(zx::URLConnection&) override;
    void connection(zx::URLConnection&, const zx::NetError& error) override;

private:
    void start(const std::string& request, const std::vector<std::string>& hosts);
    void failed(CustomURLConnection& connection, const zx::NetError& error);
    std::shared_ptr<CustomURLConnection> connectionAt(std::size_t index) const;
    bool isCancelled() const;

    const int m_overrideType;
    // Guards the host change and every forwarded callback.
    mutable std::recursive_mutex m_lock;
    // Guards the list alone, so that cancel() needs no manager lock.
    mutable std::mutex m_listLock;
    std::vector<std::shared_ptr<CustomURLConnection>> m_connections;
    int m_currentIndex { 0 };
    bool m_cancelled { false };
    CustomURLRequestManagerDelegate* m_delegate { nullptr };
};
