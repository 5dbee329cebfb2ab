/*
 * Turns a mouse wheel event over a map into a zoom by filtering SDL's events. The filter converts
 * the pointer from window pixels to screen points and hands it to zoomMapAt, which looks for a map
 * there; the answer decides whether the event is dropped or left for the host.
 */
#include "platform/map/MapWheelZoom.h"

#include "platform/map/MapView.h"

#include <platform/ui/Screen.h>
#include <platform/ui/Window.h>

#include <SDL.h>

namespace zx {

namespace {

    // Sees every event as SDL queues it; answering 0 drops it.
    int filterWheel(void*, SDL_Event* event)
    {
        if (event->type != SDL_MOUSEWHEEL || (SDL_GetModState() & KMOD_CTRL))
            return 1;
        SDL_Window* window = SDL_GetWindowFromID(event->wheel.windowID);
        if (!window)
            return 1;
        int width = 0, height = 0, x = 0, y = 0;
        SDL_GetWindowSize(window, &width, &height);
        SDL_GetMouseState(&x, &y);
        // Desktop pixels to screen points, as the host scales its window.
        double scale = width > 0 ? Screen::mainScreen().bounds().width() / width : 1;
        double notches = event->wheel.y * (event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
        // The width's scale serves y too. With 800 pixels across 400 points it is 0.5, so a
        // pointer at (300, 100) becomes (150, 50).
        return MapWheelZoom::zoomMapAt(Point(x * scale, y * scale), notches) ? 0 : 1;
    }

} // namespace

void MapWheelZoom::install()
{
    SDL_SetEventFilter(filterWheel, nullptr);
}

void MapWheelZoom::uninstall()
{
    SDL_EventFilter filter = nullptr;
    void* data = nullptr;
    // A filter that other code has set since then is left in place.
    if (SDL_GetEventFilter(&filter, &data) && filter == filterWheel)
        SDL_SetEventFilter(nullptr, nullptr);
}

bool MapWheelZoom::zoomMapAt(Point screenPoint, double notches)
{
    auto windows = Window::windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        View* hit = (*it)->hitTest((*it)->convertPointFromView(screenPoint, nullptr), nullptr);
        if (!hit)
            continue;
        for (View* view = hit; view; view = view->superview()) {
            // A map with zooming off is passed over, and one further up may still take the turn.
            if (auto* map = dynamic_cast<MapView*>(view); map && map->isZoomEnabled()) {
                map->scrollWheel(map->convertPointFromView(screenPoint, nullptr), notches);
                return true;
            }
        }
        // The first window hit decides; those earlier in the list are not tried.
        return false;
    }
    return false;
}

} // namespace zx
