#pragma once

#include "platform/map/AnnotationView.h"

#include <memory>
#include <string>

class IRadarLayerStatus;
class OutlineLabel;
class PipBadge;
class TransitionImageView;
class wxLocationAnnotation;

namespace zx {
class ImageView;
}

// The map's view of one map point (wxLocationAnnotation): a weather icon with
// a value badge (temperature, wind speed or air-quality index), a wave badge
// with the water temperature for sea-temperature and buoy stations, or a
// tide icon for tide stations. It has no callout and draws nothing of its
// own; its parts are subviews, centred on the point. Main thread only.
class wxLocationAnnotationView : public zx::AnnotationView {
public:
    wxLocationAnnotationView(
        std::shared_ptr<zx::MapAnnotation> annotation, IRadarLayerStatus* parent, const std::string& reuseIdentifier);
    ~wxLocationAnnotationView() override;

    // "WxAnnotationView%d" with the point's item type.
    static std::string reuseIdentifierFor(int itemType);

    void updateSize() { updateSize(false); }
    // Lays the bubble out for its point, then shows its values; `forced`
    // makes a tide bubble take a new icon.
    void updateSize(bool forced);
    void updateSizeWater(bool forced);
    void updateSizeTide(bool forced, bool force2);
    void updateSizeTide(bool forced) { updateSizeTide(forced, false); }
    void updateValues(const wxLocationAnnotation* point);
    void showSelected(bool selected);
    zx::Point centerOffset();
    void prepareForReuse() override;

    // A reader hears the point's place and the value its badge shows.
    std::string accessibilityText() const override;
    // "London, 11°"; a measure word goes before a bare number ("London,
    // Wind 12"); any part may be missing.
    static std::string spokenName(const std::string& place, const std::string& measure, const std::string& value);
    // The name a point goes by: a city's, else a station's full name or code.
    static std::string placeName(const wxLocationAnnotation& point);

    bool m_blSelected() const { return m_blSelected_; }
    int m_itemType() const { return m_itemType_; }
    unsigned m_mapType() const { return m_mapType_; }
    void setM_mapType(unsigned type) { m_mapType_ = type; }
    bool m_mapTypeProcessed() const { return m_mapTypeProcessed_; }
    void setM_mapTypeProcessed(bool processed) { m_mapTypeProcessed_ = processed; }
    int m_blCloseToOtherAnnotation() const { return m_blCloseToOtherAnnotation_; }
    void setM_blCloseToOtherAnnotation(int crowded) { m_blCloseToOtherAnnotation_ = crowded; }
    int m_iLastDisplayedIcon() const { return m_iLastDisplayedIcon_; }

    TransitionImageView* iconView() const { return m_pImage.get(); }
    PipBadge* badge() const { return m_pTempLabel.get(); }
    zx::ImageView* waterIcon() const { return m_pWaterIcon.get(); }
    zx::ImageView* buoyIcon() const { return m_pBuoyIcon.get(); }
    OutlineLabel* waterTemperature() const { return m_pWaterTemp.get(); }

private:
    wxLocationAnnotation* point() const;
    void resetBadgeColours();
    void showMissingValue(bool windValueMissing);
    void rememberSpokenValue(bool windMode, int type, std::string value);

    std::shared_ptr<TransitionImageView> m_pImage;
    std::shared_ptr<PipBadge> m_pTempLabel;
    bool m_blSelected_ { false };
    IRadarLayerStatus* m_pParent { nullptr };
    int m_itemType_ { 0 };
    std::shared_ptr<zx::ImageView> m_pWaterIcon;
    std::shared_ptr<zx::ImageView> m_pBuoyIcon;
    std::shared_ptr<OutlineLabel> m_pWaterTemp;
    unsigned m_mapType_ { 0 };
    bool m_mapTypeProcessed_ { false };
    int m_iSrc { -10000 };
    int m_iLastDisplayedIcon_ { -10000 };
    int m_blCloseToOtherAnnotation_ { 0 };
    // What the badge shows now, with the word for what it measures, translated.
    std::string m_spokenMeasure;
    std::string m_spokenValue;
};
