#pragma once

#include "platform/gfx/Font.h"
#include "platform/ui/Control.h"

#include <memory>
#include <string>

namespace zx {
class TextField;
}

// A round 24-hour dial with two handles: handle 2 marks where the night
// begins, handle 1 where it ends, and the arc between them (clockwise in time
// from the beginning to the end) is lit with a gradient. Midnight is at the
// top, 06:00 at the right; time runs clockwise. The dial works in whole
// degrees, counter-clockwise on the screen from 3 o'clock, so a time moves in
// steps of 4 minutes; the two times show as text inside the ring.
class ZNCircularSlider : public zx::Control {
public:
    // The side of the arc mask's image, the popover's content size and the
    // dial's side in the popover; a presentation in a smaller area shrinks it
    // for every later dial.
    static int sharedDialSize();
    static void setSharedDialSize(int size);

    ZNCircularSlider(const zx::Rect& frame, bool updateSize);

    int angle() const { return m_angle; }
    void setAngle(int angle) { m_angle = angle; }
    int angle2() const { return m_angle2; }
    void setAngle2(int angle) { m_angle2 = angle; }
    int radius() const { return m_radius; }
    int m_lastActiveHandle() const { return m_activeHandle; }
    zx::TextField* textField() const { return m_textField.get(); }
    zx::TextField* textField2() const { return m_textField2.get(); }

    static int angleForSeconds(double seconds);
    static double secondsForAngle(int angle);
    // The handle size: 20 points on a phone, 10 on a pad, scaled.
    static double handleSize();

    void initWithFrame(const zx::Rect& frame, bool updateSize);
    void loadTimes(double handle1Seconds, double handle2Seconds);
    float getTimeForHandle(int handle) const;
    std::string getTimeStringForHandle(int handle) const;
    zx::Point pointFromAngle(int angle) const;
    zx::Rect getHandleRect(int handle) const;
    void movehandle(zx::Point point, int handle);

protected:
    void layoutSubviews() override;
    void drawRect(const zx::Rect& rect) override;
    bool beginTrackingWithTouch(const zx::Touch& touch, const zx::Event* event) override;
    bool continueTrackingWithTouch(const zx::Touch& touch, const zx::Event* event) override;
    void endTrackingWithTouch(const zx::Touch* touch, const zx::Event* event) override;
    bool highlightsWhileTracking() const override { return false; }

private:
    int handleAngle(int handle) const;
    void showTimes();

    int m_angle { 0 };
    int m_angle2 { 0 };
    int m_radius { 0 };
    std::shared_ptr<zx::TextField> m_textField;
    std::shared_ptr<zx::TextField> m_textField2;
    int m_activeHandle { -1 };
    bool m_layingOut { false };
};
