#pragma once

#include "platform/views/View.h"

#include <memory>

class EarthquakeLocationAnnotation;
namespace zx {
class ImageView;
class Label;
}

// The earthquake detail panel: magnitude with its icon, distance from the
// location, depth, the description and the quake's local time and date. The
// map pages keep it hidden inside their touch view until a quake is chosen.
class MoreInfoView : public zx::View {
public:
    explicit MoreInfoView(const zx::Rect& frame);

    // Fills the labels from a quake; nothing changes without one. A quake
    // without a time leaves the time label empty.
    void load(const EarthquakeLocationAnnotation* quake);

    zx::Label* m_M() const { return m_magnitude.get(); }
    zx::Label* m_dst() const { return m_distance.get(); }
    zx::Label* m_depth() const { return m_depthLabel.get(); }
    zx::Label* m_desc() const { return m_description.get(); }
    zx::Label* m_time() const { return m_timeLabel.get(); }
    zx::ImageView* m_icon() const { return m_iconView.get(); }

private:
    std::shared_ptr<zx::Label> addLabel(const zx::Rect& frame, double fontSize, int lines);

    std::shared_ptr<zx::ImageView> m_background;
    std::shared_ptr<zx::Label> m_magnitude;
    std::shared_ptr<zx::Label> m_distance;
    std::shared_ptr<zx::Label> m_depthLabel;
    std::shared_ptr<zx::Label> m_description;
    std::shared_ptr<zx::Label> m_timeLabel;
    std::shared_ptr<zx::ImageView> m_iconView;
    double m_timeFontSize { 0 };
};
