#include "platform/hosts/SdlHost.h"

#include "platform/hosts/DesktopScale.h"
#include "platform/hosts/X11Activation.h"
#include "platform/hosts/X11Errors.h"
#include "platform/layers/FrameClock.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "platform/base/Clock.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/RunLoop.h"
#include "platform/sdl/SdlLibrary.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zx {

namespace {

    // The GL driver SDL's renderer loaded (Mesa's DRI drivers, found by their
    // folder or name) stays mapped after SDL quits: unloading it at the end
    // gains nothing, and would take the driver's own records of what it
    // still holds with it, so that a leak check at exit counts the driver's
    // live allocations as lost.
    void keepGraphicsDriversLoaded()
    {
        std::vector<std::string> drivers;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* found) {
                std::string_view path = info->dlpi_name ? info->dlpi_name : "";
                if (path.find("/dri/") != std::string_view::npos || path.find("_dri.so") != std::string_view::npos)
                    static_cast<std::vector<std::string>*>(found)->emplace_back(path);
                return 0;
            },
            &drivers);
        for (const auto& path : drivers) {
            if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
                dlclose(handle);
        }
    }

} // namespace

SdlHost::SdlHost() = default;

SdlHost::~SdlHost()
{
    // Only the main window registered for activation requests; a panel never did.
    if (m_window && !m_panel)
        WindowActivation::setHandler(nullptr);
    if (m_frameClock)
        m_frameClock->stop();
    m_frameSurface.reset();
    if (m_frameCopy)
        m_sdl->SDL_FreeSurface(m_frameCopy);
    if (m_window) {
        // Where SDL shows the window's pixels through a renderer of its own
        // (a desktop without shared pixels), its driver stays loaded.
        keepGraphicsDriversLoaded();
        m_sdl->SDL_DestroyWindow(m_window);
        m_sdl->SDL_Quit();
    }
    if (m_frameLog)
        std::fclose(m_frameLog);
}

bool SdlHost::isDisplayAvailable()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

namespace {

    // The display variables as the environment gives them, for a message.
    std::string displayVariables()
    {
        std::string text;
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY" }) {
            const char* value = std::getenv(name);
            text += std::string(text.empty() ? "" : ", ") + name
                + (value && *value ? "=" + std::string(value) : " unset");
        }
        return text;
    }

    // Up to about a phone's screen at twice its points, one thread copies a
    // frame to the window in a few milliseconds; a window much larger needs
    // the rasteriser threads to keep up with 60 frames a second.
    constexpr double kPixelsCopiedByOneThread = 1.25e6;

    // The window's frame is drawn by cairo. Where SDL can only show the
    // window's pixels through a renderer of its own (a texture copied to the
    // screen), a software GL driver (Mesa's llvmpipe) would
    // split that copy across a pool of rasteriser threads and wake every one
    // of them on each present, a second-hand tick included, and spend more
    // in handing the work out than one thread spends copying. Read when the
    // renderer loads the driver; a hardware driver ignores it, and a value
    // the user set stays theirs.
    void keepRasterizerOnCallingThread(double windowPixels)
    {
        if (windowPixels > kPixelsCopiedByOneThread)
            return;
        ::setenv("LP_NUM_THREADS", "0", 0);
    }

} // namespace

bool SdlHost::openDisplay(std::string* failure)
{
    auto fail = [failure](const std::string& why) {
        if (failure)
            *failure = "cannot open the display (" + displayVariables() + "): " + why;
        return false;
    };
    const SdlLibrary* sdl = SdlLibrary::get();
    if (!sdl)
        return fail(SdlLibrary::error());
    if (sdl->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(sdl->SDL_GetError());
    // A driver the user named is theirs to choose; otherwise only a desktop's
    // own counts: SDL falling back on another would run without a window
    // anyone sees, owning the application's name on the bus.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = sdl->SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if ((asked && *asked) || name == "x11" || name == "wayland")
        return true;
    sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no X11 or Wayland server answers (SDL fell back on \"" + name + "\")");
}

bool SdlHost::open(const std::string& title, double windowScale)
{
    return openWindow(title, windowScale, nullptr);
}

// A panel's window is made at its own size and place, undecorated, so that it
// never shows as a screen-sized window first (until the desktop acts on a
// later resize, a screenshot or a user would see one).
bool SdlHost::openWindow(const std::string& title, double windowScale, const PanelOptions* panel)
{
    if (windowScale <= 0)
        windowScale = DesktopScale::current();
    m_windowScale = windowScale;
    // SDL is opened here, with a window, and not at the program's start.
    m_sdl = SdlLibrary::get();
    if (!m_sdl)
        return false;
    X11Errors::forgiveMessagesToClosedWindows();
    if (m_sdl->SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    Size size
        = panel && panel->size.width > 0 && panel->size.height > 0 ? panel->size : Screen::mainScreen().bounds().size;
    // A window taller or wider than the screen's work area cannot be seen
    // whole: the scale comes down until it fits.
    SDL_Rect usable {};
    if (m_sdl->SDL_GetDisplayUsableBounds(0, &usable) == 0)
        m_windowScale = DesktopScale::fitting(m_windowScale, size.width, size.height, usable.w, usable.h);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (panel && panel->position) {
        x = int(std::lround(panel->position->x));
        y = int(std::lround(panel->position->y));
    }
    // On X11 the window's pixels are shared with the server and only the
    // boxes drawn are sent; SDL's default there would copy every frame whole
    // through a GL texture. A choice in the environment stays the user's.
    if (const char* driver = m_sdl->SDL_GetCurrentVideoDriver(); driver && std::string_view(driver) == "x11")
        m_sdl->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m_window = m_sdl->SDL_CreateWindow(title.c_str(), x, y, int(std::lround(size.width * m_windowScale)),
        int(std::lround(size.height * m_windowScale)),
        SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | (panel ? SDL_WINDOW_BORDERLESS : 0));
    if (!m_window) {
        m_sdl->SDL_Quit();
        return false;
    }
    keepRasterizerOnCallingThread(size.width * size.height * m_windowScale * m_windowScale);
    applyIcon();
    m_sdl->SDL_SetWindowResizable(m_window, panel ? SDL_FALSE : SDL_TRUE);
    // The launcher that started this process knows the window by its startup id.
    X11Activation::markStartup(*m_sdl, m_window, Activation::fromEnvironment().token);
    m_sdl->SDL_ShowWindow(m_window);
    if (!panel)
        WindowActivation::setHandler([this](const Activation& activation) { raise(activation); });
    m_sdl->SDL_StartTextInput();
    // Where a renderer of SDL's shows the pixels, they are copied one to
    // one: filtering them would only cost time on every frame.
    m_sdl->SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    return true;
}

void SdlHost::setApplicationId(const std::string& id)
{
    ::setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 0);
}

void SdlHost::raise(const Activation& activation)
{
    if (!m_window)
        return;
    m_sdl->SDL_ShowWindow(m_window);
    // Only a minimised window is restored: restoring a maximised one would shrink it.
    if (m_sdl->SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED)
        m_sdl->SDL_RestoreWindow(m_window);
    if (X11Activation::activate(*m_sdl, m_window, activation))
        return;
    m_sdl->SDL_RaiseWindow(m_window);
}

void SdlHost::setIcon(ImagePtr icon)
{
    m_icon = std::move(icon);
    applyIcon();
}

void SdlHost::applyIcon()
{
    if (!m_window || !m_icon || !m_icon->surface())
        return;
    cairo_surface_t* surface = m_icon->surface();
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0)
        return;
    // SDL takes an icon's colours with straight alpha; cairo keeps them premultiplied.
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = row[x];
            std::uint32_t a = p >> 24;
            auto straight
                = [a](std::uint32_t c) { return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = (a << 24)
                | (straight((p >> 16) & 0xff) << 16) | (straight((p >> 8) & 0xff) << 8) | straight(p & 0xff);
        }
    }
    SDL_Surface* icon = m_sdl->SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    m_sdl->SDL_SetWindowIcon(m_window, icon);
    m_sdl->SDL_FreeSurface(icon);
}

bool SdlHost::openPanel(const std::string& title, const PanelOptions& options, double windowScale)
{
    m_panel = options;
    if (!openWindow(title, windowScale, &options)) {
        m_panel.reset();
        return false;
    }
    m_sdl->SDL_SetWindowAlwaysOnTop(m_window, options.alwaysOnTop ? SDL_TRUE : SDL_FALSE);
    return true;
}

void SdlHost::setPanelSize(Size size)
{
    if (!m_panel || size.width <= 0 || size.height <= 0)
        return;
    m_panel->size = size;
    if (m_window)
        m_sdl->SDL_SetWindowSize(
            m_window, int(std::lround(size.width * m_windowScale)), int(std::lround(size.height * m_windowScale)));
    m_compositor.setNeedsRedraw();
}

SdlHost::DesktopPlacement SdlHost::desktopPlacement() const
{
    DesktopPlacement placement { Point(), m_windowScale };
    if (!m_window)
        return placement;
    int x = 0, y = 0, width = 0, height = 0;
    m_sdl->SDL_GetWindowPosition(m_window, &x, &y);
    m_sdl->SDL_GetWindowSize(m_window, &width, &height);
    placement.origin = Point(x, y);
    // The window shows the screen's width, or a panel's, across its own.
    double pointsWide = m_panel ? m_panel->size.width : Screen::mainScreen().bounds().width();
    if (width > 0 && pointsWide > 0)
        placement.scale = double(width) / pointsWide;
    return placement;
}

Point SdlHost::toScreen(int x, int y) const
{
    return Point(x / m_windowScale, y / m_windowScale);
}

void SdlHost::startTextInput()
{
    if (m_sdl)
        m_sdl->SDL_StartTextInput();
}

void SdlHost::stopTextInput()
{
    if (m_sdl)
        m_sdl->SDL_StopTextInput();
}

int SdlHost::run()
{
    if (!m_window)
        return 1;
    m_running = true;
    m_compositor.setNeedsRedraw();
    if (const char* log = std::getenv("ZEPHYRIX_FRAME_LOG"); log && *log && !m_frameLog) {
        m_frameLog = std::fopen(log, "we");
        if (m_frameLog)
            std::setvbuf(m_frameLog, nullptr, _IOLBF, 0);
    }
    // Work posted from other threads wakes the wait for events below; one
    // wake event at a time is enough.
    auto wakePending = std::make_shared<std::atomic<bool>>(false);
    RunLoop::main().setWakeHandler([sdl = m_sdl, wakePending] {
        if (wakePending->exchange(true))
            return;
        SDL_Event wake {};
        wake.type = SDL_USEREVENT;
        sdl->SDL_PushEvent(&wake);
    });
    m_frameClock = std::make_unique<FrameClock>(m_compositor, [this] { return frame(); });
    m_frameClock->setVisible(m_visible);
    m_frameClock->start();
    while (m_running) {
        wakePending->store(false);
        RunLoop::main().runOnce(0);
        if (!m_running)
            break;
        // The one place the program waits: until the next timer (frames
        // are timers while they run), posted work or a desktop event.
        int wait = -1;
        if (auto next = RunLoop::main().nextTimerDate())
            wait = int(std::ceil(std::clamp(*next - Clock::timeNow(), 0.0, 3600.0) * 1000));
        SDL_Event event;
        if (m_sdl->SDL_WaitEventTimeout(&event, wait)) {
            handleEvent(event);
            while (m_running && m_sdl->SDL_PollEvent(&event))
                handleEvent(event);
        }
    }
    m_frameClock->stop();
    m_frameClock.reset();
    RunLoop::main().setWakeHandler(nullptr);
    return 0;
}

namespace {

    double steadySeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

} // namespace

// Takes the window's pixels as SDL answers them now: a surface it made anew
// (the first frame, a new size) holds nothing of the last frame, and the
// whole window is drawn.
bool SdlHost::takeWindowSurface()
{
    SDL_Surface* window = m_sdl->SDL_GetWindowSurface(m_window);
    if (!window || window->w <= 0 || window->h <= 0)
        return false;
    if (window == m_windowSurface && window->w == m_surfaceWidth && window->h == m_surfaceHeight && m_frameSurface)
        return true;
    m_frameSurface.reset();
    if (m_frameCopy) {
        m_sdl->SDL_FreeSurface(m_frameCopy);
        m_frameCopy = nullptr;
    }
    m_windowSurface = window;
    m_surfaceWidth = window->w;
    m_surfaceHeight = window->h;
    // Pixels of 32 bits, red, green and blue as cairo lays them (the byte
    // left over unused or alpha) take the frame as it is drawn.
    auto format = window->format->format;
    bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (direct) {
        m_frameSurface.reset(cairo_image_surface_create_for_data(
            static_cast<unsigned char*>(window->pixels), CAIRO_FORMAT_ARGB32, window->w, window->h, window->pitch));
    } else {
        m_frameSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, window->w, window->h));
        m_frameCopy = m_sdl->SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(m_frameSurface.get()),
            window->w, window->h, 32, cairo_image_surface_get_stride(m_frameSurface.get()), SDL_PIXELFORMAT_ARGB8888);
        if (m_frameCopy)
            m_sdl->SDL_SetSurfaceBlendMode(m_frameCopy, SDL_BLENDMODE_NONE);
    }
    if (cairo_surface_status(m_frameSurface.get()) != CAIRO_STATUS_SUCCESS || (!direct && !m_frameCopy)) {
        m_frameSurface.reset();
        m_windowSurface = nullptr;
        return false;
    }
    m_compositor.setNeedsRedraw();
    return true;
}

bool SdlHost::frame()
{
    double started = m_frameLog ? steadySeconds() : 0;
    if (!takeWindowSurface())
        return false;
    int width = m_surfaceWidth, height = m_surfaceHeight;
    // A panel shows the screen's top-left part at the window's scale.
    double pointsWide = m_panel ? m_panel->size.width : Screen::mainScreen().bounds().width();
    double scale = double(width) / pointsWide;
    DeviceBox area { 0, 0, width, height };
    auto boxes = m_compositor.collectDamage(scale, area);
    if (boxes.empty())
        return false;
    {
        GraphicsContext context(m_frameSurface.get(), scale);
        m_compositor.drawDamage(context, scale, area, boxes);
    }
    cairo_surface_flush(m_frameSurface.get());
    std::vector<SDL_Rect> rects;
    rects.reserve(boxes.size());
    for (const auto& box : boxes) {
        rects.push_back({ box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0 });
        if (m_frameCopy) {
            SDL_Rect to = rects.back();
            m_sdl->SDL_UpperBlit(m_frameCopy, &rects.back(), m_windowSurface, &to);
        }
    }
    m_sdl->SDL_UpdateWindowSurfaceRects(m_window, rects.data(), int(rects.size()));
    ++m_framesDrawn;
    if (m_frameLog) {
        double done = steadySeconds();
        std::fprintf(m_frameLog, "frame %u %.6f %.3f", m_framesDrawn, done, (done - started) * 1000);
        for (const auto& r : rects)
            std::fprintf(m_frameLog, " %d,%d,%d,%d", r.x, r.y, r.w, r.h);
        std::fputc('\n', m_frameLog);
    }
    m_lastFrameBoxes = std::move(boxes);
    if (m_frameHandler)
        m_frameHandler(m_framesDrawn);
    return true;
}

// An input as the program receives it, for the time from it to the frame
// that answers it.
void SdlHost::logInput(const SDL_Event& event)
{
    const char* kind = nullptr;
    switch (event.type) {
    case SDL_KEYDOWN:
        kind = "key";
        break;
    case SDL_MOUSEBUTTONDOWN:
        kind = "press";
        break;
    case SDL_MOUSEBUTTONUP:
        kind = "release";
        break;
    case SDL_MOUSEMOTION:
        kind = m_mouseDown ? "drag" : nullptr;
        break;
    case SDL_MOUSEWHEEL:
        kind = "wheel";
        break;
    default:
        break;
    }
    if (kind)
        std::fprintf(m_frameLog, "input %s %.6f\n", kind, steadySeconds());
}

void SdlHost::handleEvent(const SDL_Event& event)
{
    if (m_frameLog)
        logInput(event);
    switch (event.type) {
    case SDL_QUIT:
        m_running = false;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            m_mouseDown = true;
            m_touches.touchDown(0, toScreen(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_mouseDown)
            m_touches.touchMove(0, toScreen(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
            m_mouseDown = false;
            m_touches.touchUp(0, toScreen(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEWHEEL:
        handleWheel(event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKey(event);
        break;
    case SDL_TEXTINPUT:
        if (m_textHandler)
            m_textHandler(event.text.text);
        else
            Keyboard::shared().insertText(event.text.text);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            windowResized(event.window.data1, event.window.data2);
        windowVisibility(event.window.event);
        m_compositor.setNeedsRedraw();
        if (m_frameClock)
            m_frameClock->setNeedsFrame();
        break;
    default:
        break;
    }
}

void SdlHost::windowVisibility(int windowEvent)
{
    bool visible = m_visible;
    if (windowEvent == SDL_WINDOWEVENT_HIDDEN || windowEvent == SDL_WINDOWEVENT_MINIMIZED)
        visible = false;
    else if (windowEvent == SDL_WINDOWEVENT_SHOWN || windowEvent == SDL_WINDOWEVENT_RESTORED)
        visible = true;
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (m_frameClock)
        m_frameClock->setVisible(visible);
    if (m_visibilityHandler)
        m_visibilityHandler(visible);
}

void SdlHost::handleWheel(const SDL_Event& event)
{
    int x = event.wheel.mouseX;
    int y = event.wheel.mouseY;
    Point at = toScreen(x, y);
    bool control = m_sdl->SDL_GetModState() & KMOD_CTRL;
    double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    // A view under the pointer that takes the wheel (a map zooms) has it;
    // otherwise it scrolls, or pinches with Ctrl held.
    if (!control && Window::dispatchWheel(at, event.wheel.x * flip, event.wheel.y * flip))
        return;
    if (m_mouseDown)
        return;
    if (control) {
        // One notch is one small pinch about the pointer.
        double factor = std::pow(1.15, event.wheel.y);
        m_touches.pinch(at, 120, 120 * factor, 3, 0.03);
        return;
    }
    m_wheelPending = m_wheelPending + Point(event.wheel.x * -24.0, event.wheel.y * 24.0);
    if (m_wheelDragging)
        return;
    m_wheelDragging = true;
    while (m_wheelPending != Point()) {
        Point delta = std::exchange(m_wheelPending, Point());
        m_touches.drag(at, at + delta, 3, 0.03);
    }
    m_wheelDragging = false;
}

void SdlHost::handleKey(const SDL_Event& event)
{
    KeyEvent key;
    key.key = m_sdl->SDL_GetKeyName(event.key.keysym.sym);
    key.down = event.type == SDL_KEYDOWN;
    key.shift = event.key.keysym.mod & KMOD_SHIFT;
    key.control = event.key.keysym.mod & KMOD_CTRL;
    key.alt = event.key.keysym.mod & KMOD_ALT;
    key.super = event.key.keysym.mod & KMOD_GUI;
    switch (m_keys.route(key)) {
    case KeyRouter::Outcome::Quit:
        m_running = false;
        break;
    case KeyRouter::Outcome::Turn:
        rotate();
        break;
    case KeyRouter::Outcome::Taken:
    case KeyRouter::Outcome::Unused:
        break;
    }
}

void SdlHost::rotate()
{
    turnTo(Screen::mainScreen().profile().isLandscape() ? DeviceProfile::Orientation::Portrait
                                                        : DeviceProfile::Orientation::LandscapeHomeRight);
}

// The device turns when the screens on show allow it; the desktop window then takes the screen's new shape.
void SdlHost::turnTo(DeviceProfile::Orientation orientation)
{
    if (Window::interfaceCanRotateTo(orientation))
        Screen::mainScreen().setOrientation(orientation);
    resizeToScreen();
}

// A desktop window dragged into the other shape turns the device.
void SdlHost::windowResized(int width, int height)
{
    if (m_panel)
        return;
    bool landscape = width > height;
    if (width == height || landscape == Screen::mainScreen().profile().isLandscape())
        return;
    turnTo(landscape ? DeviceProfile::Orientation::LandscapeHomeRight : DeviceProfile::Orientation::Portrait);
}

void SdlHost::resizeToScreen()
{
    if (m_panel) {
        setPanelSize(m_panel->size);
        return;
    }
    Rect bounds = Screen::mainScreen().bounds();
    m_sdl->SDL_SetWindowSize(
        m_window, int(std::lround(bounds.width() * m_windowScale)), int(std::lround(bounds.height() * m_windowScale)));
    m_compositor.setNeedsRedraw();
}

}
