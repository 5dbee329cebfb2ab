#pragma once

#include "map/layers/HazardOverlay.h"

#include "platform/color/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"
#include "platform/map/OverlayView.h"

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Where the hurricane glyph is drawn: a context, the glyph's centre and the
// length of one glyph unit.
struct HazardPathBase {
    zx::GraphicsContext* context { nullptr };
    zx::Path* path { nullptr };
    zx::Point base;
    double scale { 1 };
};

// Whether (x, y) lies inside the polygon, by the even-odd crossing rule.
bool hazardPointInPolygon(int count, const float* xs, const float* ys, float x, float y);
// Fills the context's path with the hatch of a highlighted area, then
// strokes it; `unit` is the line unit, `dark` a dark base map.
void hazardHatchFill(zx::GraphicsContext& context, const zx::Path& path, double unit, bool dark);

// Draws a HazardOverlay tile by tile on the map's drawing threads: alert
// areas as filled polygons (hatched when tapped or highlighted), then storm
// tracks as segments coloured by state with a glyph per point in the colour
// of its wind, and date labels for the highlighted storm. Every size is a
// multiple of the road width at the zoom scale. Called without a context
// it only hit-tests the areas against the tap point, adding their keys to
// the overlay's hit set.
class HazardMapView : public zx::OverlayView {
public:
    explicit HazardMapView(std::shared_ptr<HazardOverlay> overlay);

    // Also empties the overlay's hit set and drops the highlight.
    void setTapCoordinate(const zx::LocationCoordinate2D& coordinate);
    zx::LocationCoordinate2D tapCoordinate() const;
    void clearTapCoordinate();
    void setActiveKeys(const std::vector<int32_t>& keys);
    std::set<int32_t> activeKeys() const;

    bool drawsOnWorkerThreads() const override { return true; }
    void drawMapRect(const zx::MapRect& mapRect, double zoomScale, zx::GraphicsContext& context) override
    {
        drawMapRect(mapRect, zoomScale, &context);
    }
    void drawMapRect(const zx::MapRect& mapRect, double zoomScale, zx::GraphicsContext* context);

    HazardOverlay* hazardOverlay() const { return m_overlay.get(); }

    // The colour of a wind category (speed in mph), or the default.
    static zx::Color colorForWindSpeed(double mph, float defaultR, float defaultG, float defaultB, float alpha);
    static zx::Color colorWithRGBHex(uint32_t hex, float alpha);
    static void moveToPoint(const HazardPathBase& base, zx::Point point);
    static void addLineToPoint(const HazardPathBase& base, zx::Point point);
    static void addCurveToPoint(
        const HazardPathBase& base, zx::Point point, zx::Point controlPoint1, zx::Point controlPoint2);
    // The hurricane glyph, about ten glyph units across each way.
    static void addHurricaneGlyph(const HazardPathBase& base);
    // Draws the text centred on the point, turned by the angle; the font's
    // size counts in units of `unit` user-space lengths.
    static void drawWithBasePoint(const std::string& text, zx::GraphicsContext& context, zx::Point basePoint,
        double angle, const zx::Font& font, const zx::Color& textColor, double unit = 1);
    // "dd MMM" of the point's time, empty without one.
    static std::string getTrackPointString(const HazardRecord& record);

private:
    void drawAreas(const HazardRecords& records, zx::GraphicsContext* context, double roadWidth,
        const std::optional<zx::Point>& tap, const std::set<int32_t>& highlighted, uint64_t round);
    void drawTrack(const HazardRecords& records, zx::GraphicsContext& context, const zx::Rect& tileRect,
        double roadWidth, const std::set<int32_t>& highlighted);
    bool crowdedOnTrack(const HazardRecord& record, double roadWidth) const;

    std::shared_ptr<HazardOverlay> m_overlay;
    mutable std::mutex m_lock; // the tap point and the highlight, read by drawing threads
    zx::LocationCoordinate2D m_tapCoordinate { std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::infinity() };
    std::set<int32_t> m_parrActiveKeys;
};
