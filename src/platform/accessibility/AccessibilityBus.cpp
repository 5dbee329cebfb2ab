/*
 * Puts the program's views on the AT-SPI accessibility bus, so that a screen reader can query them
 * and hear their changes. The work is split between two threads: Connection talks to D-Bus on a
 * GLib loop thread, while MainSide holds the accessible objects and is reached from there only by
 * blocks posted to the main loop. After start, the thread finds the bus address, joins, registers
 * the object paths and announces the program to the registry. Events go out only while MainSide
 * holds a connection, which join hands over and leave takes back. A launcher that reappears leads
 * to a new join.
 */
#include "platform/accessibility/AccessibilityBus.h"

#include "platform/accessibility/AccessibleObjects.h"
#include "platform/accessibility/AtspiInterfaces.h"

#include "platform/runtime/GLibLoopThread.h"
#include "platform/services/BusApplication.h"

#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/Window.h"
#include "platform/views/AccessibilityNotice.h"

#include "platform/base/GLibHandles.h"
#include "platform/base/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

#include <cstdlib>

namespace zx {

namespace {

    constexpr const char* kSubtreePath = "/org/a11y/atspi/accessible";
    constexpr const char* kCachePath = "/org/a11y/atspi/cache";
    constexpr const char* kRegistryName = "org.a11y.atspi.Registry";
    constexpr const char* kObjectEvents = "org.a11y.atspi.Event.Object";
    constexpr const char* kWindowEvents = "org.a11y.atspi.Event.Window";
    // The bus launcher answers at once when it runs; no answer in this time
    // means no accessibility bus worth waiting for.
    constexpr int kLookupTimeoutMs = 3000;
    // Started by the session bus, the launcher first starts a bus of its own.
    constexpr int kStartTimeoutMs = 25000;
    // The reader speaks a polite announcement after what it is saying.
    constexpr int kPolite = 1;

    // Serves as the launcher's bus name and as its interface name.
    constexpr const char* kLauncherName = "org.a11y.Bus";
    constexpr const char* kLauncherPath = "/org/a11y/bus";

    // The accessibility bus's address from its launcher on the session bus.
    std::string launcherAddress(GDBusConnection* session, GDBusCallFlags flags)
    {
        // The call blocks its thread for up to kLookupTimeoutMs; an empty result tells the caller
        // to stay off the bus.
        GErrorPtr error;
        GVariantRef reply(g_dbus_connection_call_sync(session, kLauncherName, kLauncherPath, kLauncherName,
            "GetAddress", nullptr, G_VARIANT_TYPE("(s)"), flags, kLookupTimeoutMs, nullptr, outParam(error)));
        if (!reply) {
            logDebug("no accessibility bus: %s", error ? error->message : "");
            return {};
        }
        // "&s" only borrows the string from the reply, so it is copied into the result before the
        // reply is released.
        const char* address = nullptr;
        g_variant_get(reply.get(), "(&s)", &address);
        return address ? address : "";
    }

    // An empty array has no element to take its type from, so the type is named.
    GVariant* noProperties()
    {
        return g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0);
    }

} // namespace

// The main loop's half: the object tree and the connection that events are sent through.
// Connection and the observers hold it weakly, so a block that runs after the program has let go
// of it finds nothing to touch.
struct AccessibilityBus::MainSide {
    explicit MainSide(std::string name)
        : objects(std::move(name))
    { }

    AccessibleObjects objects;
    // A reference of its own to the connection made in join; null while off the bus.
    GObjectRef<GDBusConnection> bus;
    bool registered { false };
    ObserverToken notices { 0 };

    // Broadcasts one event from the object path of the source view. The body is the detail, two
    // numbers, a value and an empty property map: inserting "ab" at 3 goes out as "insert", 3, 2,
    // "ab" and no properties.
    void emit(const View* source, const char* interface, const char* member, const char* detail, int detail1,
        GVariant* data, int detail2 = 0)
    {
        if (!bus)
            return;
        std::string path = objects.pathOf(source);
        g_dbus_connection_emit_signal(bus.get(), nullptr, path.c_str(), interface, member,
            g_variant_new("(siiv@a{sv})", detail, detail1, detail2, data, noProperties()), nullptr);
    }

    // The length comes from characterOffset over the whole text and not from size(), which counts
    // bytes: an "é" in UTF-8 has a size of 2.
    void textSent(const View& view, const char* detail, std::size_t offset, const std::string& text)
    {
        auto length = AccessibilityNotice::characterOffset(text, text.size());
        emit(&view, kObjectEvents, "TextChanged", detail, int(offset), g_variant_new_string(text.c_str()), int(length));
    }

    // A field's edit as the reader hears it: what went, then what came, then
    // where the caret stands; a field no reader can reach says nothing.
    void textChanged(View& view, const AccessibilityNotice::TextEvent& event)
    {
        if (!bus || !AccessibilityTree::isExposed(view))
            return;
        // A caret move is an event kind of its own and carries only the offset. An edit that
        // replaces "t" with "r" at 2 sends a delete and then an insert, both at 2.
        if (event.kind == AccessibilityNotice::TextEvent::Kind::CaretMoved) {
            emit(&view, kObjectEvents, "TextCaretMoved", "", int(event.offset), g_variant_new_int32(0));
            return;
        }
        if (!event.removed.empty())
            textSent(view, "delete", event.offset, event.removed);
        if (!event.inserted.empty())
            textSent(view, "insert", event.offset, event.inserted);
    }

    // The state is cleared on the old view (0) before it is set on the new one (1). A previous
    // view that has already left its window is not reported.
    void focusMoved(View* previous, View* focused)
    {
        if (previous && previous->window())
            emit(previous, kObjectEvents, "StateChanged", "focused", 0, g_variant_new_int32(0));
        if (focused)
            emit(focused, kObjectEvents, "StateChanged", "focused", 1, g_variant_new_int32(0));
    }

    // A reader hears the new name of the element the view is, or is read in
    // (a button's label); a view no reader can reach says nothing.
    void nameChanged(View& view)
    {
        if (!bus)
            return;
        // Climbs from the view to the nearest exposed one and reports only that: a label inside an
        // exposed button gives the button's whole name. The climb stops below the window, so a
        // window's name is never sent from here.
        for (View* each = &view; each && !dynamic_cast<Window*>(each); each = each->superview()) {
            if (!AccessibilityTree::isExposed(*each))
                continue;
            std::string name = AccessibilityTree::name(*each);
            emit(each, kObjectEvents, "PropertyChange", "accessible-name", 0, g_variant_new_string(name.c_str()));
            return;
        }
    }

    void selectionChanged(View& container)
    {
        if (!bus || !AccessibilityTree::isExposed(container))
            return;
        emit(&container, kObjectEvents, "SelectionChanged", "", 0, g_variant_new_int32(0));
    }

    void noticed(const Notification& notification)
    {
        // The last window in the list is taken as the top one, and the events below are all sent
        // from it.
        auto windows = AccessibilityTree::windows();
        if (!bus || windows.empty())
            return;
        const auto& info = notification.userInfo;
        auto kindAt = info.find(AccessibilityNotice::kKindKey);
        // A notification without a kind counts as a change of the whole screen.
        auto kind = kindAt == info.end() ? AccessibilityNotice::Kind::ScreenChanged
                                         : static_cast<AccessibilityNotice::Kind>(kindAt->second.asInteger());
        auto textAt = info.find(AccessibilityNotice::kTextKey);
        std::string text = textAt == info.end() ? "" : textAt->second.asString();
        Window* top = windows.back();
        auto children = AccessibilityTree::children(*top);
        // A screen change sends Activate and then ChildrenChanged, an announcement neither of
        // them, and any other kind ChildrenChanged alone. Text is spoken whatever the kind.
        if (kind == AccessibilityNotice::Kind::ScreenChanged)
            emit(top, kWindowEvents, "Activate", "", 0, g_variant_new_string(objects.name(top).c_str()));
        // Only the first child is named, at index 0, and a window without children sends nothing
        // here.
        if (kind != AccessibilityNotice::Kind::Announcement && !children.empty())
            emit(top, kObjectEvents, "ChildrenChanged", "add", 0, objects.reference(children.front()));
        if (!text.empty())
            emit(top, kObjectEvents, "Announcement", "", kPolite, g_variant_new_string(text.c_str()));
    }
};

// The bus thread's half: the loop thread, the connections and the ids of what is registered on
// them. GLib callbacks get a bare pointer to this object, so it has to outlive the loop.
struct AccessibilityBus::Connection {
    std::weak_ptr<MainSide> main;
    GLibLoopThread thread;
    // The session bus, where the launcher's name is watched (a connection
    // of its own: a session bus that goes away ends the watching, not the
    // program, as the shared connection would).
    GObjectRef<GDBusConnection> session;
    // Zero means no watch, as when the bus address came from the environment.
    guint launcherWatch { 0 };
    GObjectRef<GDBusConnection> bus;
    gulong closedHandler { 0 };
    guint subtreeId { 0 };
    guint cacheId { 0 };
    // The parsed interface descriptions; introspect reads them for as long as the loop runs.
    GDBusNodeInfo* interfaces { nullptr };
    GDBusNodeInfo* cache { nullptr };

    ~Connection()
    {
        // The loop has to stop before the descriptions are released, since its callbacks still
        // read them.
        thread.stop();
        if (interfaces)
            g_dbus_node_info_unref(interfaces);
        if (cache)
            g_dbus_node_info_unref(cache);
    }

    static const GDBusInterfaceVTable* vtable()
    {
        // No property getters: GDBus hands Get, GetAll and Set to onCall,
        // so they are answered on the main loop like the methods.
        static const GDBusInterfaceVTable table = { &Connection::onCall, nullptr, nullptr, {} };
        return &table;
    }

    // Takes a request on the bus thread and answers it on the main loop, where the views live.
    // GDBus lends the strings only for the length of this call, so they are copied, and the
    // parameters get a reference of their own. The invocation is passed on as it is, and each path
    // in the block must finish it exactly once.
    static void onCall(GDBusConnection*, const char*, const char* path, const char* interface, const char* method,
        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<Connection*>(data);
        RunLoop::main().post(
            [main = self->main, path = std::string(path), interface = std::string(interface),
                method = std::string(method),
                arguments = std::shared_ptr<GVariant>(g_variant_ref(parameters), g_variant_unref), invocation] {
                // With the main side gone the caller still gets an error, so it need not wait for
                // its own timeout.
                auto side = main.lock();
                if (!side) {
                    g_dbus_method_invocation_return_dbus_error(
                        invocation, "org.freedesktop.DBus.Error.Failed", "the program is closing");
                    return;
                }
                auto reply = side->objects.call(path, interface, method, arguments.get());
                if (!reply.errorName.empty())
                    g_dbus_method_invocation_return_dbus_error(
                        invocation, reply.errorName.c_str(), reply.errorText.c_str());
                else
                    g_dbus_method_invocation_return_value(invocation, reply.value);
            });
    }

    static void onCacheCall(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
        GDBusMethodInvocation* invocation, gpointer)
    {
        // Each cache method gets the same empty list, so a reader has to ask the objects
        // themselves. No view is touched, which is why this is answered on the bus thread. The
        // tuple is needed because a D-Bus reply body is always one.
        GVariant* empty = g_variant_new_array(G_VARIANT_TYPE("((so)(so)(so)iiassusau)"), nullptr, 0);
        g_dbus_method_invocation_return_value(invocation, g_variant_new_tuple(&empty, 1));
    }

    // Returns a list holding only its terminating null. The paths left out can still be called
    // because of the dispatch flag given in join.
    static char** enumerate(GDBusConnection*, const char*, const char*, gpointer)
    {
        // The views come and go; callers find them through their parents.
        return g_new0(char*, 1);
    }

    // Every path is described with the same full set of interfaces. GDBus releases the list and
    // each entry in it, so every entry gets its own reference; FALSE frees the array's wrapper but
    // keeps the null-terminated storage for the caller.
    static GDBusInterfaceInfo** introspect(GDBusConnection*, const char*, const char*, const char*, gpointer data)
    {
        auto* self = static_cast<Connection*>(data);
        GPtrArray* list = g_ptr_array_new();
        for (int i = 0; self->interfaces->interfaces[i]; ++i)
            g_ptr_array_add(list, g_dbus_interface_info_ref(self->interfaces->interfaces[i]));
        g_ptr_array_add(list, nullptr);
        return reinterpret_cast<GDBusInterfaceInfo**>(g_ptr_array_free(list, FALSE));
    }

    // All paths share one table, and the user data set here is what onCall receives as its
    // Connection.
    static const GDBusInterfaceVTable* dispatch(
        GDBusConnection*, const char*, const char*, const char*, const char*, gpointer* userData, gpointer data)
    {
        *userData = data;
        return vtable();
    }

    // On the bus's thread from here on.
    void begin()
    {
        // Parsed before any join, because join registers the cache interface and introspection
        // reads the other list.
        interfaces = g_dbus_node_info_new_for_xml(kAtspiInterfacesXml, nullptr);
        cache = g_dbus_node_info_new_for_xml(kAtspiCacheXml, nullptr);
        // An address from the environment wins: no session bus is opened and no launcher watched,
        // so nothing joins again once that bus closes.
        if (const char* given = std::getenv("AT_SPI_BUS_ADDRESS"); given && *given) {
            join(given);
            return;
        }
        if (!BusApplication::isSessionBusAvailable())
            return;
        GLibString address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        if (address)
            session.reset(g_dbus_connection_new_for_address_sync(address.get(),
                GDBusConnectionFlags(
                    G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr));
        if (!session)
            return;
        // The launcher may come later, or go and come back (a desktop that
        // restarts it): the program joins each bus it starts.
        launcherWatch = g_bus_watch_name_on_connection(session.get(), kLauncherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
            &Connection::launcherAppeared, &Connection::launcherVanished, this, nullptr);
        // Asked without NO_AUTO_START, the session bus starts the launcher
        // when none runs, as the desktop's toolkits have it started; its
        // name appearing then joins.
        g_dbus_connection_call(session.get(), kLauncherName, kLauncherPath, kLauncherName, "GetAddress", nullptr,
            G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kStartTimeoutMs, nullptr, &Connection::launcherStarted,
            nullptr);
    }

    // The thread's last work. The watch belongs to the session connection, so it is removed before
    // that connection is closed.
    void end()
    {
        leave();
        if (launcherWatch)
            g_bus_unwatch_name(launcherWatch);
        launcherWatch = 0;
        if (session)
            g_dbus_connection_close_sync(session.get(), nullptr, nullptr);
        session.reset();
    }

    // Only ends the call and logs a failure. The address in the reply is not used, since joining
    // is left to launcherAppeared.
    static void launcherStarted(GObject* source, GAsyncResult* result, gpointer)
    {
        GErrorPtr error;
        GVariantRef reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, outParam(error)));
        if (!reply)
            logDebug("the accessibility bus could not be started: %s", error ? error->message : "");
    }

    static void launcherAppeared(GDBusConnection* session, const char*, const char*, gpointer data)
    {
        auto* self = static_cast<Connection*>(data);
        // Already on a bus: a second join would replace the connection without undoing its
        // registrations.
        if (self->bus)
            return;
        // The name has just appeared, so the lookup must not start another launcher if this one is
        // gone again by now.
        std::string address = launcherAddress(session, G_DBUS_CALL_FLAGS_NO_AUTO_START);
        if (!address.empty())
            self->join(address);
    }

    static void launcherVanished(GDBusConnection*, const char*, gpointer data)
    {
        static_cast<Connection*>(data)->leave();
    }

    // The launcher vanishing and the bus closing can both report the same loss; whichever comes
    // second finds no bus, and leave returns at once.
    static void busClosed(GDBusConnection*, gboolean, GError*, gpointer data)
    {
        static_cast<Connection*>(data)->leave();
    }

    // Connects, registers the objects, hands the connection to the main loop and then announces
    // the program. It blocks the bus thread while connecting, and a failure leaves bus null, so
    // that a later launcher can be tried.
    void join(const std::string& address)
    {
        GErrorPtr error;
        bus.reset(g_dbus_connection_new_for_address_sync(address.c_str(),
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, outParam(error)));
        if (!bus) {
            logInfo("cannot join the accessibility bus at %s: %s", address.c_str(), error ? error->message : "");
            return;
        }
        // With exit on close set, GDBus would end the whole process when this bus goes; here
        // busClosed cleans up and the program runs on.
        g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
        closedHandler = g_signal_connect(bus.get(), "closed", G_CALLBACK(&Connection::busClosed), this);
        static const GDBusSubtreeVTable subtree
            = { &Connection::enumerate, &Connection::introspect, &Connection::dispatch, {} };
        // The flag is needed because enumerate lists no nodes: without it, calls to the views'
        // paths would not be dispatched.
        subtreeId = g_dbus_connection_register_subtree(bus.get(), kSubtreePath, &subtree,
            G_DBUS_SUBTREE_FLAGS_DISPATCH_TO_UNENUMERATED_NODES, this, nullptr, nullptr);
        static const GDBusInterfaceVTable cacheTable = { &Connection::onCacheCall, nullptr, nullptr, {} };
        // The cache path lies beside the subtree and not under it, so it needs a registration of
        // its own.
        cacheId = g_dbus_connection_register_object(
            bus.get(), kCachePath, cache->interfaces[0], &cacheTable, nullptr, nullptr, nullptr);
        std::string name = g_dbus_connection_get_unique_name(bus.get());
        // This extra reference travels to the main loop, where kept takes it over and releases it
        // even if the main side is gone.
        auto* connection = G_DBUS_CONNECTION(g_object_ref(bus.get()));
        RunLoop::main().post([main = main, name, connection] {
            GObjectRef<GDBusConnection> kept(connection);
            if (auto side = main.lock()) {
                // Name and connection are set in one block, so other main loop code sees either
                // both or neither.
                side->objects.setBusName(name);
                side->bus = std::move(kept);
                // Only now: without a bus, inputs keep no copies of their text for it.
                AccessibilityNotice::setTextObserver([main](View& view, const AccessibilityNotice::TextEvent& event) {
                    if (auto listening = main.lock())
                        listening->textChanged(view, event);
                });
            }
        });
        // Sent last, since the registry may query the root object as soon as it hears of it, and
        // the paths are registered by then.
        embed(name);
    }

    // The bus went (its launcher stopped, or it closed): nothing more is
    // sent to it until a launcher appears again.
    void leave()
    {
        if (!bus)
            return;
        // The member is emptied first and the closed handler taken off before the close below, so
        // closing the connection here does not run leave a second time.
        GObjectRef<GDBusConnection> gone = std::move(bus);
        g_signal_handler_disconnect(gone.get(), closedHandler);
        closedHandler = 0;
        if (subtreeId)
            g_dbus_connection_unregister_subtree(gone.get(), subtreeId);
        if (cacheId)
            g_dbus_connection_unregister_object(gone.get(), cacheId);
        subtreeId = cacheId = 0;
        if (!g_dbus_connection_is_closed(gone.get()))
            g_dbus_connection_close_sync(gone.get(), nullptr, nullptr);
        logInfo("off the accessibility bus");
        // The pointer goes along only to be compared, never followed; the main side has its own
        // reference, so a match is still a live connection.
        RunLoop::main().post([main = main, connection = gone.get()] {
            auto side = main.lock();
            // A bus joined since is left alone.
            if (!side || side->bus.get() != connection)
                return;
            side->bus.reset();
            side->registered = false;
            // Undoes the observer set in join, so inputs stop keeping copies of their text.
            AccessibilityNotice::setTextObserver(nullptr);
        });
    }

    // Gives the registry the program's bus name and root path. The answer may come after the main
    // side is gone, so the callback gets a weak pointer on the heap.
    void embed(const std::string& name)
    {
        g_dbus_connection_call(bus.get(), kRegistryName, AccessibleObjects::kRootPath, "org.a11y.atspi.Socket", "Embed",
            g_variant_new("((so))", name.c_str(), AccessibleObjects::kRootPath), G_VARIANT_TYPE("((so))"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &Connection::embedded, new std::weak_ptr<MainSide>(main));
    }

    static void embedded(GObject* source, GAsyncResult* result, gpointer data)
    {
        // Takes over the heap copy before the reply is looked at, so that a failed call releases
        // it too.
        std::unique_ptr<std::weak_ptr<MainSide>> main(static_cast<std::weak_ptr<MainSide>*>(data));
        GErrorPtr error;
        GVariantRef reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, outParam(error)));
        if (!reply) {
            logInfo("the accessibility registry did not take the program: %s", error ? error->message : "");
            return;
        }
        // The names are borrowed from the reply and so are copied into the block, which runs after
        // the reply is gone.
        const char *desktopName = nullptr, *desktopPath = nullptr;
        g_variant_get(reply.get(), "((&s&o))", &desktopName, &desktopPath);
        RunLoop::main().post(
            [main = *main, desktopName = std::string(desktopName), desktopPath = std::string(desktopPath)] {
                if (auto side = main.lock()) {
                    // The registry's answer names the desktop object; from here on isRegistered is
                    // true, until leave resets it.
                    side->objects.setDesktop(desktopName, desktopPath);
                    side->registered = true;
                    logInfo("on the accessibility bus");
                }
            });
    }
};

// Only builds the two halves and links them; nothing reaches a bus before start.
AccessibilityBus::AccessibilityBus(std::string applicationName)
    : m_main(std::make_shared<MainSide>(applicationName))
    , m_connection(std::make_shared<Connection>())
{
    m_connection->main = m_main;
}

AccessibilityBus::~AccessibilityBus()
{
    // The observers go first, so that no view change is reported during the shutdown. The text
    // observer is cleared here as well, because the block leave posts does nothing once the main
    // side is gone.
    KeyboardFocus::shared().setObserver(nullptr);
    AccessibilityNotice::setNameObserver(nullptr);
    AccessibilityNotice::setTextObserver(nullptr);
    AccessibilityNotice::setSelectionObserver(nullptr);
    if (m_main->notices)
        NotificationCenter::defaultCenter().removeObserver(m_main->notices);
    // Stops the bus thread while the main side still exists; blocks that it posts on the way out
    // may run later and then find their weak pointer empty.
    m_connection.reset();
}

// Installs the observers and starts the bus thread. The text observer is missing here on purpose
// of join, which sets it once there is a bus to send to.
void AccessibilityBus::start()
{
    std::weak_ptr<MainSide> main = m_main;
    KeyboardFocus::shared().setObserver([main](View* previous, View* focused) {
        if (auto side = main.lock())
            side->focusMoved(previous, focused);
    });
    AccessibilityNotice::setNameObserver([main](View& view) {
        if (auto side = main.lock())
            side->nameChanged(view);
    });
    AccessibilityNotice::setSelectionObserver([main](View& container) {
        if (auto side = main.lock())
            side->selectionChanged(container);
    });
    m_main->notices = NotificationCenter::defaultCenter().addObserver(
        AccessibilityNotice::kNotificationName, nullptr, [main](const Notification& notification) {
            if (auto side = main.lock())
                side->noticed(notification);
        });
    // A bare pointer is enough, because the Connection's destructor stops the thread before the
    // object goes.
    Connection* connection = m_connection.get();
    m_connection->thread.start(
        [connection] {
            // begin is queued as idle work, so it runs once from inside the loop. The source is
            // attached to the thread's own default context, which is also where GDBus delivers the
            // callbacks of the calls begin makes.
            GSource* idle = g_idle_source_new();
            g_source_set_callback(
                idle,
                [](gpointer data) -> gboolean {
                    static_cast<Connection*>(data)->begin();
                    return G_SOURCE_REMOVE;
                },
                connection, nullptr);
            g_source_attach(idle, g_main_context_get_thread_default());
            // The context keeps its own reference to the attached source.
            g_source_unref(idle);
        },
        [connection] { connection->end(); });
}

void AccessibilityBus::setPlacement(AccessibleObjects::PlacementSource source)
{
    m_main->objects.setPlacement(std::move(source));
}

// Being connected is not enough: this stays false until the registry has answered, and turns false
// again when the bus is left.
bool AccessibilityBus::isRegistered() const
{
    return m_main->registered;
}

}
