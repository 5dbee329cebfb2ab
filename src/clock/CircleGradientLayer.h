#pragma once

#include "clock/GradientView.h"

#include <map>
#include <memory>
#include <vector>

class CClock;

// The ring around the dial that charts the next twelve hours of precipitation
// chance or UV index: 240 radial strokes, one every 1.5°, growing inward from
// the outer edge with the value, their colour blending from hour to hour.
class CircleGradientLayer : public GradientView {
public:
    static constexpr int kStrokes = 240;

    struct Stroke {
        double angleDegrees { 0 };
        double value { 0 };
        double fraction { 0 };
        zx::Color color;
    };

    CircleGradientLayer();
    ~CircleGradientLayer() override;

    static std::shared_ptr<CircleGradientLayer> layer() { return std::make_shared<CircleGradientLayer>(); }

    void setup();
    void setValues(int mode, const std::map<int, int>& values);
    void setCurrentHour(int position, bool hourCorrection);
    float getIndexValue(int position) const;
    zx::Color getColorForLevel(int level, int maxLevel) const;
    void update();

    // The strokes the next drawing makes (angle from 3 o'clock, clockwise);
    // empty when nothing is charted. Reading them settles an unset split index
    // as drawing does.
    std::vector<Stroke> strokes();

    void drawInContext(zx::GraphicsContext& context) override;

    int m_ecm() const { return m_ecm_; }
    int m_iSplitIndex() const { return m_iSplitIndex_; }
    bool m_blIsHourCorrection() const { return m_blIsHourCorrection_; }
    float circleRadius() const { return _circleRadius; }
    float circleWidth() const { return _circleWidth; }
    CClock* m_pClock() const { return m_pClock_; }
    void setM_pClock(CClock* clock) { m_pClock_ = clock; }

private:
    std::vector<double> strokeValues();
    void setupForWidget();
    void drawStrokes(zx::GraphicsContext& context);
    double strokeWidth() const;

    std::map<int, double> m_pValues;
    int m_iSplitIndex_ { -1 };
    bool m_blIsHourCorrection_ { false };
    // The clock mode charted: precipitation chance or UV index, else none.
    static constexpr int kNoMode = -1;
    int m_ecm_ { kNoMode };
    int m_ecs { -1 };
    int _numSegments { 12 };
    float _circleRadius { 103 };
    float _circleWidth { 5 };
    CClock* m_pClock_ { nullptr };
};
