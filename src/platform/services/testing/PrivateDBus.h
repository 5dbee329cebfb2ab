#pragma once

// Test support: a private D-Bus daemon standing in for the session or system
// bus, and a tiny GDBus service running on a GLib loop thread, so D-Bus clients
// are tested over the real wire protocol.

#include "platform/runtime/GLibLoopThread.h"

#include <gio/gio.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace zx::testing {

// The desktop notification service's interface, for a test that stands in
// for it on a private bus.
inline constexpr const char* kNotificationsIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

class PrivateDBus {
public:
    // Starts dbus-daemon and points the given bus type's environment variable
    // at it. With a services folder, the bus starts the services whose
    // .service files are there (and only those) when a call names them.
    explicit PrivateDBus(GBusType type, const std::string& servicesFolder = {})
        : m_variable(type == G_BUS_TYPE_SYSTEM ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS")
    {
        GError* error = nullptr;
        std::string configuration
            = servicesFolder.empty() ? "--session" : "--config-file=" + configFile(servicesFolder);
        m_daemon = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error, "dbus-daemon", configuration.c_str(),
            "--nofork", "--print-address=1", nullptr);
        if (!m_daemon) {
            g_clear_error(&error);
            return;
        }
        GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(m_daemon));
        char* line = g_data_input_stream_read_line(lines, nullptr, nullptr, nullptr);
        if (line)
            m_address = line;
        g_free(line);
        g_object_unref(lines);
        if (!m_address.empty())
            setenv(m_variable.c_str(), m_address.c_str(), 1);
    }
    ~PrivateDBus()
    {
        unsetenv(m_variable.c_str());
        if (m_daemon) {
            g_subprocess_force_exit(m_daemon);
            g_subprocess_wait(m_daemon, nullptr, nullptr);
            g_object_unref(m_daemon);
        }
    }
    bool isRunning() const { return !m_address.empty(); }
    const std::string& address() const { return m_address; }

private:
    // A session bus's configuration with the folder as its only service folder.
    static std::string configFile(const std::string& servicesFolder)
    {
        std::string path = servicesFolder + "/bus.conf";
        std::ofstream(path) << "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                            << "<servicedir>" << servicesFolder << "</servicedir>"
                            << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                            << "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        return path;
    }

    std::string m_variable;
    GSubprocess* m_daemon { nullptr };
    std::string m_address;
};

// A service that owns a name on a bus and answers method calls with a
// handler, on a GLib loop thread of its own.
class FakeDBusService {
public:
    // Answers a call with a reply (nullptr: an empty one), or sets errorName
    // to answer with that D-Bus error.
    using MethodHandler = std::function<GVariant*(const std::string& path, const std::string& interface,
        const std::string& method, GVariant* parameters, std::string& errorName)>;

    FakeDBusService(const std::string& address, std::string name, std::string introspection,
        std::vector<std::string> paths, MethodHandler handler)
        : m_handler(std::move(handler))
    {
        m_loop.start([this, address, name, introspection, paths] { connect(address, name, introspection, paths); },
            [this] { g_object_unref(m_bus); });
    }
    ~FakeDBusService() { m_loop.stop(); }

    // Emits a signal from the service's thread.
    void emit(std::string path, std::string interface, std::string signal, GVariant* parameters)
    {
        g_variant_ref_sink(parameters);
        std::promise<void> done;
        auto emitted = done.get_future();
        m_loop.invoke([&] {
            g_dbus_connection_emit_signal(
                m_bus, nullptr, path.c_str(), interface.c_str(), signal.c_str(), parameters, nullptr);
            g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
            done.set_value();
        });
        emitted.wait();
        g_variant_unref(parameters);
    }

private:
    // On the loop's thread: the bus connection and the objects belong to its context.
    void connect(const std::string& address, const std::string& name, const std::string& introspection,
        const std::vector<std::string>& paths)
    {
        GError* error = nullptr;
        m_bus = g_dbus_connection_new_for_address_sync(address.c_str(),
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_clear_error(&error);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection.c_str(), nullptr);
        static const GDBusInterfaceVTable vtable = { &FakeDBusService::onCall, nullptr, nullptr, {} };
        for (const auto& path : paths) {
            for (int i = 0; node && node->interfaces[i]; ++i)
                g_dbus_connection_register_object(
                    m_bus, path.c_str(), node->interfaces[i], &vtable, this, nullptr, nullptr);
        }
        if (node)
            g_dbus_node_info_unref(node);
        GVariant* reply = g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name.c_str(), 0u), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (reply)
            g_variant_unref(reply);
    }

    static void onCall(GDBusConnection*, const char*, const char* path, const char* interface, const char* method,
        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<FakeDBusService*>(data);
        std::string errorName;
        GVariant* reply = self->m_handler(path, interface, method, parameters, errorName);
        if (!errorName.empty())
            g_dbus_method_invocation_return_dbus_error(invocation, errorName.c_str(), "refused by the test");
        else
            g_dbus_method_invocation_return_value(invocation, reply);
    }

    MethodHandler m_handler;
    GDBusConnection* m_bus { nullptr };
    // Last: its thread ends before the rest goes.
    GLibLoopThread m_loop { "zx-fake-dbus" };
};

} // namespace zx::testing
