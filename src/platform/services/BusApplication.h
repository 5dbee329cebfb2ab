#pragma once

#include "platform/runtime/WindowActivation.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// The program's identity on the desktop's session bus: the running instance
// owns the application identifier as a bus name and exports
// org.freedesktop.Application (Activate, Open, ActivateAction) at the
// identifier's object path, and, when asked, a desktop search provider
// (org.gnome.Shell.SearchProvider2) at <path>/SearchProvider. Later starts,
// launchers and the desktop reach the running instance through it.
//
// Calls arrive on a thread of the bus's own (with its own GLib main
// context); each handler runs on the main loop and the caller gets its reply
// after the handler returned, so handlers may use main-thread objects freely.
// A handler that answers false makes the call fail with
// org.freedesktop.DBus.Error.InvalidArgs, which the caller sees as Refused:
// a request that was not taken, or one that cannot be served (a window
// asked for where no display can be opened), is never answered as done.
// Each handler that may bring the window forward hears what the caller handed
// for it: the platform data's activation token or startup id, or the search's
// timestamp. Open takes at most kMaxOpenURIs a call and refuses more with
// org.freedesktop.DBus.Error.LimitsExceeded before any reaches the main loop.
//
// Nothing here starts a bus: without a session bus (no
// DBUS_SESSION_BUS_ADDRESS and no $XDG_RUNTIME_DIR/bus) registration answers
// NoBus and the client calls answer NoBus, so the program can use another
// way.
class BusApplication {
public:
    struct ResultMeta {
        std::string id;
        std::string name;
        std::string description;
        // A themed icon's name, or a file's path; none when empty.
        std::string icon {};
    };
    struct Handlers {
        // False refuses it.
        std::function<bool(const Activation& activation)> activate;
        // The URIs of an Open call; false refuses them.
        std::function<bool(const std::vector<std::string>& uris, const Activation& activation)> open;
        // An action by name, with its one text parameter if it has one; false refuses it.
        std::function<bool(
            const std::string& name, const std::optional<std::string>& parameter, const Activation& activation)>
            activateAction;
    };
    struct SearchProvider {
        // Identifiers of the results for the terms (every term matches).
        std::function<std::vector<std::string>(const std::vector<std::string>& terms)> results;
        // Metas of the identifiers it knows, in order; it is handed each
        // identifier once and at most kMaxResultMetas of them.
        std::function<std::vector<ResultMeta>(const std::vector<std::string>& identifiers)> resultMetas;
        // A result the user chose; false refuses it (an identifier it never
        // gave, or a result that cannot be shown).
        std::function<bool(
            const std::string& identifier, const std::vector<std::string>& terms, const Activation& activation)>
            activateResult;
        // The user asked to see every result in the program itself; false refuses it.
        std::function<bool(const std::vector<std::string>& terms, const Activation& activation)> launchSearch;
    };
    // Owner: this instance owns the name now. Elsewhere: another process
    // owns it (this start should hand over to it). NoBus: no session bus.
    enum class Registration { Owner, Elsewhere, NoBus };
    // What a call to the running instance came to.
    enum class Call { Taken, Refused, NoInstance, NoBus };

    static constexpr const char* kSearchProviderPathSuffix = "/SearchProvider";
    // A caller asking for more in one call would hold the main loop that long.
    static constexpr std::size_t kMaxOpenURIs = 16;
    static constexpr const char* kLimitsExceededError = "org.freedesktop.DBus.Error.LimitsExceeded";
    // A desktop's search shows a handful of a provider's results at a time
    // and asks for the metas of those it shows: a call asking for more (or
    // for one result many times) is answered for its first distinct ones.
    static constexpr std::size_t kMaxResultMetas = 16;

    explicit BusApplication(std::string applicationId);
    ~BusApplication(); // leaves the bus (the name is released with the connection)
    BusApplication(const BusApplication&) = delete;
    BusApplication& operator=(const BusApplication&) = delete;

    // Whether a session bus is configured, without starting one.
    static bool isSessionBusAvailable();
    // "com.example.App" → "/com/example/App".
    static std::string objectPathFor(const std::string& applicationId);

    const std::string& applicationId() const { return m_applicationId; }
    const std::string& objectPath() const { return m_objectPath; }
    std::string searchProviderPath() const { return m_objectPath + kSearchProviderPathSuffix; }

    // Exports the objects, then asks for the name without queueing behind
    // another owner: the objects answer from the moment the name is ours.
    Registration registerOnBus(Handlers handlers, std::optional<SearchProvider> search = std::nullopt);
    bool isOwner() const;

    // Calls on the instance that owns the identifier (never one started for
    // the call). `error` gets the reason of a Refused or failed call. Not on
    // the main thread of an instance that is itself the owner. The
    // activation goes as the platform data's token and startup id.
    static Call activate(
        const std::string& applicationId, const Activation& activation = {}, std::string* error = nullptr);
    static Call open(const std::string& applicationId, const std::vector<std::string>& uris,
        const Activation& activation = {}, std::string* error = nullptr);
    static Call activateAction(const std::string& applicationId, const std::string& name,
        const std::optional<std::string>& parameter, const Activation& activation = {}, std::string* error = nullptr);

private:
    struct Connection;

    std::string m_applicationId;
    std::string m_objectPath;
    std::shared_ptr<Connection> m_connection;
};

} // namespace zx
