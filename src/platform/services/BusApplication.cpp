/*
 * Puts an application on the session bus under its own name, and lets another start of the program
 * pass its request to the instance that holds that name. On the serving side, registerOnBus()
 * opens a private connection whose Connection object receives calls on a GLib loop thread, copies
 * their arguments there and posts them to the main loop, where the application's handlers run and
 * the reply is sent. On the calling side, activate(), open() and activateAction() go through
 * callRunning(), which blocks on the shared session bus connection until the instance answers.
 * Both sides derive the object path from the application id with objectPathFor(), so they agree on
 * it without exchanging it.
 */
#include "platform/services/BusApplication.h"
#include "platform/runtime/GLibLoopThread.h"

#include "platform/base/GLibHandles.h"
#include "platform/base/Log.h"
#include "platform/runtime/RunLoop.h"

#include <gio/gio.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <future>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unordered_set>

namespace zx {

namespace {

    constexpr const char* kApplicationInterface = "org.freedesktop.Application";
    constexpr const char* kSearchInterface = "org.gnome.Shell.SearchProvider2";
    // The one error name for a handler's refusal, an unknown method and an action parameter of the
    // wrong shape; a caller cannot tell these apart by it.
    constexpr const char* kRefusedError = "org.freedesktop.DBus.Error.InvalidArgs";
    // The running instance answers once its main loop gets to the call,
    // which a start still drawing its first screen may take a while to do.
    constexpr int kInstanceCallTimeoutMs = 20000;
    // Without this flag the bus would put a second instance in a queue for the name and make it
    // the owner later, when the first one leaves.
    constexpr guint32 kRequestNameDoNotQueue = 4;
    constexpr guint32 kPrimaryOwner = 1;
    constexpr guint32 kAlreadyOwner = 4;
    // A call's arguments from this size on count as large (a desktop's own
    // calls are a few hundred bytes).
    constexpr gsize kLargeCallBytes = 1 << 20;

    // GDBus compares a call's arguments with the signatures declared here before it passes the
    // call on, and answers a mismatch itself. The decoding below therefore reads arguments by
    // index without checking their outer types: a signature changed here needs the matching
    // indexes changed in applicationCall().
    constexpr const char* kApplicationXml = R"(<node>
  <interface name="org.freedesktop.Application">
    <method name="Activate"><arg type="a{sv}" name="platform_data" direction="in"/></method>
    <method name="Open">
      <arg type="as" name="uris" direction="in"/><arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
    <method name="ActivateAction">
      <arg type="s" name="action_name" direction="in"/><arg type="av" name="parameter" direction="in"/>
      <arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
  </interface>
</node>)";

    // The same holds for this description and searchCall(). Result lists go back as one array
    // inside a tuple, as the out arguments declare.
    constexpr const char* kSearchXml = R"(<node>
  <interface name="org.gnome.Shell.SearchProvider2">
    <method name="GetInitialResultSet">
      <arg type="as" name="terms" direction="in"/><arg type="as" name="results" direction="out"/>
    </method>
    <method name="GetSubsearchResultSet">
      <arg type="as" name="previous_results" direction="in"/><arg type="as" name="terms" direction="in"/>
      <arg type="as" name="results" direction="out"/>
    </method>
    <method name="GetResultMetas">
      <arg type="as" name="identifiers" direction="in"/><arg type="aa{sv}" name="metas" direction="out"/>
    </method>
    <method name="ActivateResult">
      <arg type="s" name="identifier" direction="in"/><arg type="as" name="terms" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="LaunchSearch">
      <arg type="as" name="terms" direction="in"/><arg type="u" name="timestamp" direction="in"/>
    </method>
  </interface>
</node>)";

    std::vector<std::string> strings(GVariant* array)
    {
        std::vector<std::string> list;
        GVariantIter iter;
        const char* each = nullptr;
        g_variant_iter_init(&iter, array);
        // "&s" lends a pointer into the array's own data, and emplace_back copies the text, so the
        // list stays valid after the message is gone.
        while (g_variant_iter_next(&iter, "&s", &each))
            list.emplace_back(each);
        return list;
    }

    std::vector<std::string> stringsAt(GVariant* parameters, gsize index)
    {
        return strings(GVariantRef(g_variant_get_child_value(parameters, index)).get());
    }

    // The distinct texts of the array at `index`, in order, at most `limit`:
    // read in place, so that a call repeating one text a million times costs
    // a pass over the message and no more.
    std::vector<std::string> distinctStringsAt(GVariant* parameters, gsize index, std::size_t limit)
    {
        GVariantRef array(g_variant_get_child_value(parameters, index));
        std::vector<std::string> list;
        // The views point into the message, which `array` keeps alive, and not into `list`: its
        // strings move when the vector grows, and a short string's characters move with it.
        std::unordered_set<std::string_view> seen;
        GVariantIter iter;
        const char* each = nullptr;
        g_variant_iter_init(&iter, array.get());
        // The limit is tested before the next text is read, so a full list ends the pass. With
        // limit 2, the texts a, a, b, c give a, b and c is never looked at.
        while (list.size() < limit && g_variant_iter_next(&iter, "&s", &each)) {
            std::string_view text(each);
            if (seen.insert(text).second)
                list.emplace_back(text);
        }
        return list;
    }

    std::string stringAt(GVariant* parameters, gsize index)
    {
        GVariantRef child(g_variant_get_child_value(parameters, index));
        // The returned string is a copy made before `child` gives up its reference.
        return g_variant_get_string(child.get(), nullptr);
    }

    GVariant* stringArray(const std::vector<std::string>& list)
    {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
        for (const auto& each : list)
            g_variant_builder_add(&builder, "s", each.c_str());
        return g_variant_builder_end(&builder);
    }

    GVariant* metasVariant(const std::vector<BusApplication::ResultMeta>& metas)
    {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("aa{sv}"));
        // Each result becomes one dictionary. An icon is optional and its key is left out when
        // empty, while the other three keys are sent even with empty texts.
        for (const auto& meta : metas) {
            GVariantBuilder entry;
            g_variant_builder_init(&entry, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&entry, "{sv}", "id", g_variant_new_string(meta.id.c_str()));
            g_variant_builder_add(&entry, "{sv}", "name", g_variant_new_string(meta.name.c_str()));
            g_variant_builder_add(&entry, "{sv}", "description", g_variant_new_string(meta.description.c_str()));
            // A themed icon's name and a file's path are their icons' texts.
            if (!meta.icon.empty())
                g_variant_builder_add(&entry, "{sv}", "gicon", g_variant_new_string(meta.icon.c_str()));
            g_variant_builder_add_value(&builder, g_variant_builder_end(&entry));
        }
        return g_variant_builder_end(&builder);
    }

    // An action's parameter: none, or one text; anything else is refused.
    bool actionParameter(GVariant* parameters, std::optional<std::string>& parameter)
    {
        GVariantRef list(g_variant_get_child_value(parameters, 1));
        gsize count = g_variant_n_children(list.get());
        // An empty array is a valid call without a parameter and leaves `parameter` unset. Two or
        // more values are refused.
        if (count != 1)
            return count == 0;
        GVariantRef boxed(g_variant_get_child_value(list.get(), 0));
        // The array's elements are variants themselves, so the text sits one level deeper: the
        // child has to be unboxed before its type can be tested. One boxed "x" gives the parameter
        // x, one boxed number is refused.
        GVariantRef value(g_variant_get_variant(boxed.get()));
        if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING))
            return false;
        parameter = g_variant_get_string(value.get(), nullptr);
        return true;
    }

    // What a caller handed in its platform data to bring the window forward:
    // Wayland's token, else X11's startup id (GLib sends both where it can).
    Activation platformActivation(GVariant* parameters, gsize index)
    {
        GVariantRef data(g_variant_get_child_value(parameters, index));
        Activation activation;
        // The order decides: the later key overwrites the earlier one, so activation-token wins
        // when both are present. A missing or empty value changes nothing, so an empty
        // activation-token does not wipe out a startup id.
        for (const char* key : { "desktop-startup-id", "activation-token" }) {
            const char* token = nullptr;
            if (g_variant_lookup(data.get(), key, "&s", &token) && token && *token)
                activation.token = token;
        }
        // Read from whichever token won, so it has to follow the loop.
        activation.timestamp = Activation::startupIdTime(activation.token);
        return activation;
    }

    GVariant* platformData(const Activation& activation)
    {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
        // The one token goes out under both keys that platformActivation() looks for. Without a
        // token the dictionary is empty but still sent, because the methods' signatures require
        // it.
        if (!activation.token.empty()) {
            g_variant_builder_add(&builder, "{sv}", "activation-token", g_variant_new_string(activation.token.c_str()));
            g_variant_builder_add(
                &builder, "{sv}", "desktop-startup-id", g_variant_new_string(activation.token.c_str()));
        }
        return g_variant_builder_end(&builder);
    }

    // The search's own requests carry the time of the user's action alone.
    Activation searchActivation(GVariant* parameters, gsize index)
    {
        Activation activation;
        GVariantRef child(g_variant_get_child_value(parameters, index));
        // The token stays empty here, unlike in platformActivation().
        activation.timestamp = g_variant_get_uint32(child.get());
        return activation;
    }

    // Gives the memory the allocator holds free back to the system.
    void returnFreeMemory()
    {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }

    // An empty or refused reply, sent from whichever thread the handler ran on.
    void answer(GDBusMethodInvocation* invocation, bool taken, GVariant* reply = nullptr)
    {
        // Either branch uses up the invocation, so every path through the call handlers must come
        // here or return an error exactly once: a second answer would use a released object, and
        // none at all would leave the caller waiting for its timeout. A null reply is sent as an
        // empty tuple, which suits the methods without out arguments.
        if (taken)
            g_dbus_method_invocation_return_value(invocation, reply);
        else
            g_dbus_method_invocation_return_dbus_error(invocation, kRefusedError, "refused by the application");
    }

    // The connection GLib shares within the process, used for outgoing calls only. Null when there
    // is no bus, which callRunning() reports as NoBus.
    GObjectRef<GDBusConnection> sessionBus()
    {
        if (!BusApplication::isSessionBusAvailable())
            return nullptr;
        GErrorPtr error;
        GObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, outParam(error)));
        if (!bus)
            logInfo("no session bus: %s", error ? error->message : "");
        return bus;
    }

    BusApplication::Call callRunning(
        const std::string& applicationId, const char* method, GVariant* parameters, std::string* errorText)
    {
        // Owned here whether or not a call is made, so that the arguments
        // built for it are freed either way.
        GVariantRef arguments = retain(parameters);
        GObjectRef<GDBusConnection> bus = sessionBus();
        if (!bus)
            return BusApplication::Call::NoBus;
        GErrorPtr error;
        std::string path = BusApplication::objectPathFor(applicationId);
        // NO_AUTO_START keeps the bus from launching the application to serve the call: a name
        // nobody owns comes back as an error instead, which is how NoInstance is told. The calling
        // thread is blocked until the answer or the timeout.
        GVariantRef reply(g_dbus_connection_call_sync(bus.get(), applicationId.c_str(), path.c_str(),
            kApplicationInterface, method, arguments.get(), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
            kInstanceCallTimeoutMs, nullptr, outParam(error)));
        if (reply)
            return BusApplication::Call::Taken;
        // Only these two errors mean that nobody holds the name. Everything else, a timeout
        // included, counts as Refused, so a slow instance is not mistaken for an absent one.
        bool absent = g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN)
            || g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
        if (errorText)
            *errorText = error ? error->message : "";
        return absent ? BusApplication::Call::NoInstance : BusApplication::Call::Refused;
    }

    // Children fresh from a builder or g_variant_new_string() carry a floating reference, which
    // the tuple takes over. The tuple is floating in turn until callRunning() retains it or a
    // reply consumes it.
    GVariant* tuple(std::initializer_list<GVariant*> children)
    {
        std::vector<GVariant*> list(children);
        return g_variant_new_tuple(list.data(), list.size());
    }

} // namespace

// One stay on the bus: the private connection, the thread its calls arrive on and the handlers
// they lead to. GDBus holds a raw pointer to it as callback data, so it must not be moved or
// copied while its objects are registered.
struct BusApplication::Connection {
    GObjectRef<GDBusConnection> bus;
    GLibLoopThread calls;
    // Registration ids from exportObject(), kept for the teardown given to calls.start().
    std::vector<guint> objects;
    Handlers handlers;
    std::optional<SearchProvider> search;
    // Set once the bus has granted the name; before that the objects may be exported already.
    bool owner { false };

    ~Connection()
    {
        // The thread goes first: onCall() uses this object's members through a raw pointer, and
        // the thread's teardown still needs the open bus to unregister the objects. Closing the
        // connection then gives up the name.
        calls.stop();
        if (bus)
            g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
    }

    static void onCall(GDBusConnection*, const char*, const char*, const char* interface, const char* method,
        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<Connection*>(data);
        // Taken before the handlers hand the call (and its message) on.
        bool large = g_variant_get_size(parameters) >= kLargeCallBytes;
        // Without a search provider a search call falls through to applicationCall(), which knows
        // none of its methods and refuses it.
        if (g_strcmp0(interface, kSearchInterface) == 0 && self->search)
            searchCall(*self->search, method, parameters, invocation);
        else
            applicationCall(self->handlers, method, parameters, invocation);
        // A large call (a flood of identifiers) leaves megabytes free in the
        // malloc arenas of the threads that read and answered it, which the
        // C library keeps for them. They go back to the system once both
        // have let the message go: the main loop by answering, this thread
        // after the handler returns (its next turn comes after that).
        if (large) {
            // The shared pointer holds a reference to this thread's context across both hops, so
            // the context still exists when the main loop gets to the task, even if this thread
            // has ended by then.
            std::shared_ptr<GMainContext> here(g_main_context_ref_thread_default(), g_main_context_unref);
            RunLoop::main().post([here] {
                g_main_context_invoke(
                    here.get(),
                    [](gpointer) -> gboolean {
                        returnFreeMemory();
                        return G_SOURCE_REMOVE;
                    },
                    nullptr);
            });
        }
    }

    // Runs on the connection's thread. The arguments are copied out of `parameters` while the
    // posted task is being built, since the task runs later on the main loop and must not depend
    // on this callback's borrowed pointer. The invocation travels with the task, which answers it.
    static void applicationCall(
        const Handlers& handlers, std::string method, GVariant* parameters, GDBusMethodInvocation* invocation)
    {
        // An application without an activate handler still takes the call. Open and ActivateAction
        // are refused when their handler is missing, because their content would be lost.
        if (method == "Activate") {
            RunLoop::main().post([activate = handlers.activate, activation = platformActivation(parameters, 0),
                                     invocation] { answer(invocation, !activate || activate(activation)); });
        } else if (method == "Open") {
            GVariantRef uris(g_variant_get_child_value(parameters, 0));
            // Counted before any text is copied, so an oversized call is turned down here and
            // costs the main loop nothing.
            if (g_variant_n_children(uris.get()) > kMaxOpenURIs) {
                g_dbus_method_invocation_return_dbus_error(invocation, kLimitsExceededError,
                    ("at most " + std::to_string(kMaxOpenURIs) + " URIs a call").c_str());
                return;
            }
            RunLoop::main().post(
                [open = handlers.open, uris = strings(uris.get()), activation = platformActivation(parameters, 1),
                    invocation] { answer(invocation, open && open(uris, activation)); });
        } else if (method == "ActivateAction") {
            std::optional<std::string> parameter;
            // Checked before posting: a parameter of the wrong shape is refused on this thread and
            // the handler never hears of it.
            if (!actionParameter(parameters, parameter)) {
                answer(invocation, false);
                return;
            }
            RunLoop::main().post([action = handlers.activateAction, name = stringAt(parameters, 0), parameter,
                                     activation = platformActivation(parameters, 2), invocation] {
                answer(invocation, action && action(name, parameter, activation));
            });
        } else {
            answer(invocation, false);
        }
    }

    // Works as applicationCall() does: copy the arguments here, run the handler and answer on the
    // main loop. A missing results or resultMetas handler gives an empty list, not an error.
    static void searchCall(
        const SearchProvider& search, std::string method, GVariant* parameters, GDBusMethodInvocation* invocation)
    {
        if (method == "GetInitialResultSet") {
            RunLoop::main().post([results = search.results, terms = stringsAt(parameters, 0), invocation] {
                auto found = results ? results(terms) : std::vector<std::string>();
                answer(invocation, true, tuple({ stringArray(found) }));
            });
        } else if (method == "GetSubsearchResultSet") {
            // The desktop narrows a search as the user types: the new results
            // are those of the new terms that were already found.
            RunLoop::main().post([results = search.results, previous = stringsAt(parameters, 0),
                                     terms = stringsAt(parameters, 1), invocation] {
                std::vector<std::string> narrowed;
                // The order is that of the new search, not of the previous results: with a, b, c
                // found before and c, d, a found now, the answer is c, a.
                for (const auto& each : results ? results(terms) : std::vector<std::string>()) {
                    if (std::find(previous.begin(), previous.end(), each) != previous.end())
                        narrowed.push_back(each);
                }
                answer(invocation, true, tuple({ stringArray(narrowed) }));
            });
        } else if (method == "GetResultMetas") {
            // Repeated identifiers are dropped and the rest capped at kMaxResultMetas, so the
            // reply can hold fewer entries than were asked for. A caller has to match them by
            // their id and not by position.
            RunLoop::main().post(
                [metas = search.resultMetas, ids = distinctStringsAt(parameters, 0, kMaxResultMetas), invocation] {
                    auto found = metas ? metas(ids) : std::vector<ResultMeta>();
                    answer(invocation, true, tuple({ metasVariant(found) }));
                });
        } else if (method == "ActivateResult") {
            RunLoop::main().post(
                [activate = search.activateResult, id = stringAt(parameters, 0), terms = stringsAt(parameters, 1),
                    activation = searchActivation(parameters, 2), invocation] {
                    // Refused as an Open the application does not take is.
                    answer(invocation, activate && activate(id, terms, activation));
                });
        } else if (method == "LaunchSearch") {
            // A missing handler counts as taken here, whereas ActivateResult is refused without
            // one.
            RunLoop::main().post([launch = search.launchSearch, terms = stringsAt(parameters, 0),
                                     activation = searchActivation(parameters, 1),
                                     invocation] { answer(invocation, !launch || launch(terms, activation)); });
        } else {
            answer(invocation, false);
        }
    }

    void exportObject(const char* xml, const std::string& path)
    {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
        // The two null entries are the property getter and setter; neither interface declares a
        // property.
        static const GDBusInterfaceVTable vtable = { &Connection::onCall, nullptr, nullptr, {} };
        GErrorPtr error;
        // Only the first interface of the description is registered, so each XML text must hold
        // exactly the one meant for its path. A failure is logged and the registration carries on
        // without that object.
        guint id = g_dbus_connection_register_object(
            bus.get(), path.c_str(), node->interfaces[0], &vtable, this, nullptr, outParam(error));
        if (id)
            objects.push_back(id);
        else
            logWarning("%s not exported: %s", path.c_str(), error ? error->message : "");
        // The registration holds its own reference to the interface description, so the parsed
        // node can go.
        g_dbus_node_info_unref(node);
    }

    // Registers the objects on the connection's own thread, so that their
    // calls arrive there, and keeps that thread's loop running.
    void start(const std::string& path, const std::string& searchPath)
    {
        calls.start(
            [this, path, searchPath] {
                exportObject(kApplicationXml, path);
                if (search)
                    exportObject(kSearchXml, searchPath);
            },
            [this] {
                // Done while the bus is still open: the destructor stops this thread before it
                // closes the connection.
                for (guint id : objects)
                    g_dbus_connection_unregister_object(bus.get(), id);
            });
    }
};

BusApplication::BusApplication(std::string applicationId)
    : m_applicationId(std::move(applicationId))
    , m_objectPath(objectPathFor(m_applicationId))
{ }

BusApplication::~BusApplication() = default;

bool BusApplication::isSessionBusAvailable()
{
    // GLib would otherwise try to start a bus of its own when none is set up.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat info { };
    // The usual place of a user's bus: with XDG_RUNTIME_DIR at /run/user/1000 this looks for
    // /run/user/1000/bus. An ordinary file of that name does not count.
    return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::string BusApplication::objectPathFor(const std::string& applicationId)
{
    std::string path = "/" + applicationId;
    // Object paths separate their elements with slashes and allow no dash in them:
    // org.example.My-App becomes /org/example/My_App.
    for (char& c : path) {
        if (c == '.')
            c = '/';
        else if (c == '-')
            c = '_';
    }
    return path;
}

BusApplication::Registration BusApplication::registerOnBus(Handlers handlers, std::optional<SearchProvider> search)
{
    // The former registration goes first. Its connection would otherwise still own the name, and
    // the new one, a different client to the bus, would be told that the name is taken. After any
    // failure below, the application is therefore not registered at all.
    m_connection.reset();
    if (!isSessionBusAvailable())
        return Registration::NoBus;
    // A connection of its own: leaving the bus closes it, which gives the
    // name back at once, and no other user of the shared connection sees
    // these objects.
    GErrorPtr error;
    GLibString address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, outParam(error)));
    GObjectRef<GDBusConnection> bus(address ? g_dbus_connection_new_for_address_sync(address.get(),
                                        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                            | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                        nullptr, nullptr, outParam(error))
                                            : nullptr);
    if (!bus) {
        logInfo("no session bus: %s", error ? error->message : "");
        return Registration::NoBus;
    }
    // Losing the bus must not end the process, which is what GIO does to a connection with this
    // setting on.
    g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    // Held locally until the name is granted: each early return below drops it, which stops its
    // thread, withdraws the objects and closes the connection.
    auto connection = std::make_shared<Connection>();
    connection->bus = std::move(bus);
    connection->handlers = std::move(handlers);
    connection->search = std::move(search);
    // Comes before the name request, because calls can arrive as soon as the name is owned.
    connection->start(m_objectPath, searchProviderPath());

    GVariantRef reply(g_dbus_connection_call_sync(connection->bus.get(), "org.freedesktop.DBus",
        "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", m_applicationId.c_str(), kRequestNameDoNotQueue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, kInstanceCallTimeoutMs, nullptr, outParam(error)));
    if (!reply) {
        logWarning("the application's bus name was not requested: %s", error ? error->message : "");
        return Registration::NoBus;
    }
    guint32 answer = 0;
    g_variant_get(reply.get(), "(u)", &answer);
    // With queueing turned off, any other answer means that another connection holds the name. The
    // caller can then pass its request on with activate(), open() or activateAction().
    if (answer != kPrimaryOwner && answer != kAlreadyOwner)
        return Registration::Elsewhere;
    connection->owner = true;
    m_connection = std::move(connection);
    return Registration::Owner;
}

bool BusApplication::isOwner() const
{
    return m_connection && m_connection->owner;
}

BusApplication::Call BusApplication::activate(
    const std::string& applicationId, const Activation& activation, std::string* error)
{
    return callRunning(applicationId, "Activate", tuple({ platformData(activation) }), error);
}

BusApplication::Call BusApplication::open(const std::string& applicationId, const std::vector<std::string>& uris,
    const Activation& activation, std::string* error)
{
    return callRunning(applicationId, "Open", tuple({ stringArray(uris), platformData(activation) }), error);
}

BusApplication::Call BusApplication::activateAction(const std::string& applicationId, const std::string& name,
    const std::optional<std::string>& parameter, const Activation& activation, std::string* error)
{
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("av"));
    // The counterpart of actionParameter(): no parameter is sent as an empty array, a text as its
    // single element. An empty text is still a parameter and is sent.
    if (parameter)
        g_variant_builder_add(&list, "v", g_variant_new_string(parameter->c_str()));
    return callRunning(applicationId, "ActivateAction",
        tuple({ g_variant_new_string(name.c_str()), g_variant_builder_end(&list), platformData(activation) }), error);
}

} // namespace zx
