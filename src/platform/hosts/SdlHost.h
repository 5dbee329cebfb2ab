#pragma once

#include "platform/hosts/KeyRouter.h"
#include "platform/layers/Compositor.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

#include "platform/base/DeviceProfile.h"
#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/Image.h"
#include "platform/runtime/WindowActivation.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace zx {

class FrameClock;
class SdlLibrary;

// Shows the windows in a desktop window the size of the device's screen. The
// mouse acts as a finger; the wheel scrolls, or pinches with Ctrl held; F5 (or
// Ctrl+R), or dragging the desktop window into the other shape, turns the
// device when the screens allow it. Keys take the way KeyRouter gives them:
// the text input that has the keyboard first, then the program's handler,
// then Escape closes what lies on top; the window's close button and Ctrl+Q
// quit. Frames are drawn only when something shown changed or moves, and
// only where it did, straight into the window's own pixels, of which only
// the boxes drawn are sent to the display; between them the program sleeps.
// With ZEPHYRIX_FRAME_LOG naming a file, each input received and each frame
// presented is written there with its time (for the pacing benchmark).
class SdlHost {
public:
    using KeyEvent = zx::KeyEvent; // with SDL's key names ("A", "Return", "Left", ...)

    SdlHost();
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Whether a desktop display can be opened ($DISPLAY or $WAYLAND_DISPLAY set).
    static bool isDisplayAvailable();
    // Connects to the desktop's display as the window will (SDL stays
    // initialised for it). A display that is gone, or one SDL could only
    // replace by a video driver of its own choosing that puts nothing on the
    // desktop, fails: `failure` then names the display and why.
    static bool openDisplay(std::string* failure);

    // Opens the window; windowScale is desktop pixels per point (by default
    // the desktop's, see DesktopScale).
    bool open(const std::string& title, double windowScale = 0);
    // Opens a panel instead: an undecorated window of the given size in points
    // that shows the top-left part of the screen (a desktop applet), kept
    // above other windows when asked, at a desktop position when one is given.
    struct PanelOptions {
        Size size;
        bool alwaysOnTop { false };
        std::optional<Point> position;
    };
    bool openPanel(const std::string& title, const PanelOptions& options, double windowScale = 0);
    // The name the desktop knows the program's windows by (its desktop
    // entry's name without ".desktop"): X11's window class and Wayland's
    // application id. SDL reads it from the environment, so it is set there;
    // call it at the program's start, before any other thread runs. A name
    // the user's environment already gives is kept.
    static void setApplicationId(const std::string& id);
    // Shows the window, restores it when minimised and asks the desktop to
    // raise it and give it the focus, with what the caller handed (an open
    // window hears every WindowActivation request this way). On Wayland,
    // SDL asks for a token of its own: the caller's cannot be passed on.
    void raise(const Activation& activation);
    // The window's icon (before or after opening).
    void setIcon(ImagePtr icon);
    // A panel takes a new size (its content grew or shrank).
    void setPanelSize(Size size);
    bool isPanel() const { return m_panel.has_value(); }
    // Runs frames and events until closed; answers the exit status.
    int run();
    void stop() { m_running = false; }

    // Keys that the text input with the keyboard leaves come here; answering
    // true stops the host's own handling.
    void setKeyHandler(KeyRouter::Handler handler) { m_keys.setHandler(std::move(handler)); }
    void setTextInputHandler(std::function<void(const std::string&)> handler) { m_textHandler = std::move(handler); }
    // Hears the window being hidden or minimised (false) and shown again (true).
    void setVisibilityHandler(std::function<void(bool visible)> handler) { m_visibilityHandler = std::move(handler); }
    // Hears every frame drawn, after it is on the screen (the first one counts 1).
    void setFrameHandler(std::function<void(unsigned frame)> handler) { m_frameHandler = std::move(handler); }
    void startTextInput();
    void stopTextInput();

    // Where the desktop shows the screen now: the window's top-left corner
    // on the desktop and the desktop's units per point (pixels on X11). It
    // follows the window as the desktop moves or resizes it (main thread).
    struct DesktopPlacement {
        Point origin {};
        double scale { 1 };
    };
    DesktopPlacement desktopPlacement() const;

    Compositor& compositor() { return m_compositor; }
    TouchInjector& touches() { return m_touches; }
    unsigned framesDrawn() const { return m_framesDrawn; }
    // The device boxes the last frame drew.
    const std::vector<DeviceBox>& lastFrameBoxes() const { return m_lastFrameBoxes; }

private:
    bool openWindow(const std::string& title, double windowScale, const PanelOptions* panel);
    void applyIcon();
    void handleEvent(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void handleWheel(const SDL_Event& event);
    void windowVisibility(int windowEvent);
    bool frame();
    bool takeWindowSurface();
    void logInput(const SDL_Event& event);
    void rotate();
    void turnTo(DeviceProfile::Orientation orientation);
    void windowResized(int width, int height);
    void resizeToScreen();
    Point toScreen(int x, int y) const;

    const SdlLibrary* m_sdl { nullptr };
    SDL_Window* m_window { nullptr };
    // The window's pixels as SDL last answered them; the frame is drawn into
    // them when their format is cairo's, else into m_frameSurface and copied.
    SDL_Surface* m_windowSurface { nullptr };
    int m_surfaceWidth { 0 };
    int m_surfaceHeight { 0 };
    SDL_Surface* m_frameCopy { nullptr }; // m_frameSurface's pixels as SDL sees them, when copied
    double m_windowScale { 1 };
    bool m_running { false };
    bool m_mouseDown { false };
    // A wheel's stand-in drag runs the loop while it moves: notches that come
    // meanwhile wait here for the next drag instead of starting one inside it.
    bool m_wheelDragging { false };
    Point m_wheelPending;
    unsigned m_framesDrawn { 0 };
    Compositor m_compositor { Window::rootLayers };
    TouchInjector m_touches;
    std::unique_ptr<FrameClock> m_frameClock;
    CairoSurface m_frameSurface;
    std::vector<DeviceBox> m_lastFrameBoxes;
    KeyRouter m_keys;
    std::function<void(const std::string&)> m_textHandler;
    std::function<void(bool)> m_visibilityHandler;
    std::function<void(unsigned)> m_frameHandler;
    ImagePtr m_icon;
    bool m_visible { true };
    std::optional<PanelOptions> m_panel;
    std::FILE* m_frameLog { nullptr };
};

}
