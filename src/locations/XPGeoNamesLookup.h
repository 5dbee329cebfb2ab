#pragma once

#include "platform/foundation/WeakPtrFactory.h"
#include "platform/net/NetError.h"
#include "platform/runtime/TaskGroup.h"
#include "platform/xml/XmlValue.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class XPGeoNamesLookup;

// One result of the location service: the attributes of one result element,
// unchanged ("N", "C", "S", "W", "F", "station", "Lat", ...).
using GeoNameRecord = std::map<std::string, std::string>;

// The records of a reply: none, a single record (the reply held one result
// element) or a list.
struct GeoNamesResult {
    enum class Kind { None, Single, List };
    Kind kind { Kind::None };
    std::vector<GeoNameRecord> records;

    bool empty() const { return records.empty(); }
};

// Hears how a lookup goes. Every call arrives on the main thread.
class XPGeoNamesLookupDelegate {
public:
    virtual ~XPGeoNamesLookupDelegate() = default;
    // True when a request was handed to the transport; false when its reply
    // was handled, when it failed and when it was cancelled.
    virtual void geoNamesLookup(XPGeoNamesLookup&, bool networkIsActive) { }
    // isAppend: the page of the request (0 for a first page); isNext: a place
    // search announces a further page; isGeoRequest: the reply is not a place
    // search's.
    virtual void geoNamesLookup(
        XPGeoNamesLookup&, const GeoNamesResult& geoNames, int totalFound, bool isNext, int isAppend, bool isGeoRequest)
    { }
    // No error when the reply was no document at all.
    virtual void geoNamesLookup(XPGeoNamesLookup&, const std::optional<zx::NetError>& error) { }
};

// The client of the location service: turns a search text or a position into
// one of its requests (place search, U.S. ZIP lookup, buoy and sea-temperature
// station search, tide-station search, nearest place, nearest tide station),
// sends it through CustomURLRequestManager on a worker thread of its own, reads
// the XML reply and reports to its delegate on the main thread.
//
// One request at a time: a new request or cancel() ends the one before, whose
// worker then touches nothing of its successor, and after cancel() returns the
// delegate hears nothing more of it. Use it on the main thread.
class XPGeoNamesLookup {
public:
    explicit XPGeoNamesLookup(std::string userID);
    ~XPGeoNamesLookup();
    XPGeoNamesLookup(const XPGeoNamesLookup&) = delete;
    XPGeoNamesLookup& operator=(const XPGeoNamesLookup&) = delete;

    // page 0 asks for the first page and remembers the query for paging; no
    // language means the program's first preferred language.
    void search(const std::string& query, int maxRows, int startRow, const std::optional<std::string>& language);
    // Rows and radius are not sent. Nothing is sent for the buoy kind.
    void findNearbyForLatitude(
        double latitude, double longitude, int maxRows, double radius, const std::optional<std::string>& languageCode);
    // Exactly five decimal digits.
    static bool validateZip(const std::string& text);
    // Starts a worker for the request text (path and query); none for "".
    void sendRequestWithURLString(const std::string& request);
    void cancel();
    // The integer after the first "page=" up to the next "&"; 0 without either.
    static int parsePage(const std::string& url);

    // The request text of a search or nearest request, as they are sent ("" when
    // none would be).
    std::string searchRequest(const std::string& query, int maxRows, int startRow,
        const std::optional<std::string>& language, const std::string& originCheck) const;
    std::string nearbyRequest(double latitude, double longitude, const std::optional<std::string>& languageCode,
        const std::string& originCheck) const;

    // Reads a reply (the top-level dictionary) and tells the delegate.
    void parseEnded(const zx::XmlDictionary& document);
    void parseError(const std::optional<zx::NetError>& error);

    const std::string& userID() const { return m_userID; }
    void setUserID(std::string userID) { m_userID = std::move(userID); }
    XPGeoNamesLookupDelegate* delegate() const { return m_delegate; }
    void setDelegate(XPGeoNamesLookupDelegate* delegate) { m_delegate = delegate; }
    const std::optional<std::string>& strLastQuery() const { return m_lastQuery; }
    int m_eltOverrideLocationType() const { return m_overrideType; }
    void setM_eltOverrideLocationType(int type) { m_overrideType = type; }
    // No request runs: the last one was answered, failed or was cancelled, and
    // its outcome has been told.
    bool done() const;

    // The records of a result container ("l", else "SST", else "ltide").
    static GeoNamesResult recordsOf(const zx::XmlValue& container);

private:
    struct Request;

    void downloadStarted(const std::shared_ptr<Request>& request);
    // Cancels a request without telling the delegate.
    static void end(std::shared_ptr<Request> request);

    std::string m_userID;
    XPGeoNamesLookupDelegate* m_delegate { nullptr };
    std::optional<std::string> m_lastQuery;
    int m_overrideType { -1 };
    std::shared_ptr<Request> m_request;
    // Last but one, so that it waits for its tasks before anything they reach goes.
    zx::TaskGroup m_workers { "zx-geonames" };
    zx::WeakPtrFactory<XPGeoNamesLookup> m_weakFactory { this };
};
