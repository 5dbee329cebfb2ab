#pragma once

#include "platform/base/Locale.h"
#include "platform/color/Color.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/views/GestureRecognizerDelegate.h"
#include "platform/views/View.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class IArchiveItemEvents;
class roundArchive;
namespace zx {
class Label;
class PanGestureRecognizer;
class TapGestureRecognizer;
class Timer;
}

// The 365-day climate archive as a round chart: one radial bar per day from
// its low to its high temperature (0 °C on the inner ring), a water
// temperature line, a ring of precipitation ticks, month labels around the
// outside and a faint grid. Day i lies at i × 360/365 degrees clockwise from
// 12 o'clock. Touching or dragging selects the day under the finger: a pointer
// marks it, its bar blinks twice a second and the item delegate hears the day.
//
// The bars and the water line are rendered once per archive into cached
// images (by layer kind); the owner calls resetCache when the size changes.
class roundCtrl : public zx::View, private zx::GestureRecognizerDelegate {
public:
    // Layer kinds of the cached images.
    static constexpr int kTemperature = 3;
    static constexpr int kWater = 8;
    // What setTouchPoint answers for a point on the chart.
    static constexpr int kInsideChart = 10;

    explicit roundCtrl(const zx::Rect& frame);
    ~roundCtrl() override;
    static std::shared_ptr<roundCtrl> create(const zx::Rect& frame) { return std::make_shared<roundCtrl>(frame); }

    // Places the month labels again for the current bounds.
    void updateLayout();
    // False (and nothing changes) when the archive equals the one shown; the caller redraws.
    bool loadArchive(const roundArchive* archive);
    // A point in the chart's own coordinates. Answers kInsideChart for a point
    // on the chart, else 0. Mode 1 only answers; any other mode stores the
    // point as the selection ((0, 0) clears it) and runs the blink timer. A
    // point at the exact centre names no day and leaves the selection alone.
    int setTouchPoint(zx::Point point, int mode = 0);
    // Whether a point (chart coordinates) lies on the band of bars: outside the
    // given inner radius (the owner's centre panel) and inside the chart's
    // circle. Only touches that start there select a day; the others belong to
    // the page around the chart, so drags over the rest of it scroll.
    bool isOnRing(zx::Point point) const;
    void setRingInnerRadius(double radius) { m_ringInnerRadius = radius; }
    void onSelectTimer();
    // Stops the blinking; with false it starts again.
    void stopTimer(bool stop);
    void resetCache();

    // A month's short name in the user's language (the number of the month
    // when it has none).
    static std::string shortMonthName(int month);
    // The day under a point (0-364), nullopt at the centre itself.
    static std::optional<int> dayForPoint(zx::Point point, zx::Point centre);
    static zx::Point pointForTrapezoidWithAngle(double radians, double radius, zx::Point centre);
    // The radial length of one degree for a layer kind and the archive's highest high.
    static double getMultiply(int kind, double highest);
    static zx::Color colorForPPCP(double fraction, int colorScheme);
    // Adds the kind's segments for a rectangle to the path; answers how many.
    int drawSectorsInContext(zx::Path& path, int kind, const zx::Rect& rect) const;
    zx::ImagePtr imageWithSize(zx::Size size, int kind);
    // The name of the colour-scale picture a layer is filled with.
    std::string scaleImageName(int kind) const;

    IArchiveItemEvents* itemDelegate() const { return m_itemDelegate; }
    void setItemDelegate(IArchiveItemEvents* delegate) { m_itemDelegate = delegate; }
    zx::Point m_pntTouches() const { return m_pntTouches_; }
    int m_iTimerSequence() const { return m_iTimerSequence_; }
    bool isBlinking() const;
    const std::vector<std::shared_ptr<zx::Label>>& monthLabels() const { return m_pWindLabels; }
    const roundArchive& archive() const { return *m_pArchive; }
    size_t cachedImageCount() const { return m_pImageCache.size(); }
    // The day the last drawing pass selected; nullopt for none.
    std::optional<int> selectedDay() const { return m_selectedDay; }

    void touchesBegan(const zx::TouchSet& touches, const zx::Event* event) override;
    void drawRect(const zx::Rect& rect) override;

protected:
    void layoutSubviews() override;

private:
    void buildLabels(const zx::Rect& rect, bool updateSize);
    void onSwipeGesture(zx::GestureRecognizer& recognizer);
    bool gestureRecognizerShouldBegin(zx::GestureRecognizer& recognizer) override;
    void startBlinkTimer();
    void drawSelection(zx::GraphicsContext& context, zx::Point centre);
    void drawGrid(zx::GraphicsContext& context, zx::Point centre) const;
    void drawPrecipitation(zx::GraphicsContext& context, zx::Point centre) const;

    std::shared_ptr<roundArchive> m_pArchive;
    std::shared_ptr<zx::PanGestureRecognizer> m_pSwipeGesture;
    std::shared_ptr<zx::TapGestureRecognizer> m_pTapGesture;
    std::vector<std::shared_ptr<zx::Label>> m_pWindLabels;
    int m_iTimerSequence_ { 0 };
    std::map<int, zx::ImagePtr> m_pImageCache;
    IArchiveItemEvents* m_itemDelegate { nullptr };
    std::shared_ptr<zx::Timer> m_pSelectTimer;
    zx::Point m_pntTouches_;
    std::optional<int> m_selectedDay;
    double m_ringInnerRadius { 0 };
};
