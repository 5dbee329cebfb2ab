#pragma once

#include "platform/views/View.h"

#include <memory>
#include <string>
#include <vector>

class cfgService;
namespace zx {
class Button;
class Label;
class Slider;
}

// The animation settings of one image layer, radar (type 1) or satellite
// (type 2), as a column of labelled sliders: hours shown, minutes between
// frames, play speed, for radar the prediction interval, transparency and the
// image quality on cellular and Wi-Fi connections. Values snap as the sliders
// move and are written only when the panel is applied; a change that alters
// the downloaded images (quality, length or frame spacing) empties the image
// cache and makes the map page reload when it is shown next.
class eqRadarSettings : public zx::View {
public:
    static constexpr int kRadar = 1;
    static constexpr int kSatellite = 2;
    static constexpr double kRowHeight = 30;
    // Slider tags, which select the snapping rule.
    static constexpr int kTagCellular = 1;
    static constexpr int kTagWiFi = 2;
    static constexpr int kTagLength = 3;
    static constexpr int kTagInterframe = 4;
    static constexpr int kTagFPS = 5;
    static constexpr int kTagTransparency = 6;
    static constexpr int kTagMap = 7;
    static constexpr int kTagPrediction = 61;
    static constexpr double kCacheInvalidationAge = 21600;

    // Builds nothing without a settings store; the panel then works on the shared store.
    eqRadarSettings(const zx::Rect& frame, const std::shared_ptr<cfgService>& cfg, int type);

    void updateLabels();
    void sliderMagMoveEnd(zx::Slider& slider);
    void onButtonApply();
    // Empties the shared image cache so that the next frames are downloaded again.
    static void cleanup();

    static int qualityFromSlider(double value);
    static int hoursFromSlider(double value);
    static int interframeFromSlider(double value);
    static int predictionFromSlider(double value);
    static int fpsFromSlider(double value);
    // The length slider's value snapped to half hours.
    static double lengthFromSlider(double value, double maximum);

    int m_radarType() const { return m_type; }
    zx::Slider* m_pCellular() const { return m_cellular.get(); }
    zx::Slider* m_pWiFi() const { return m_wifi.get(); }
    zx::Slider* m_pTime() const { return m_time.get(); }
    zx::Slider* m_pInterframe() const { return m_interframe.get(); }
    zx::Slider* m_pTimeFPS() const { return m_fps.get(); }
    zx::Slider* m_pTimePrediction() const { return m_prediction.get(); }
    zx::Slider* m_pTransparency() const { return m_transparency.get(); }
    zx::Label* m_pLabelCellular() const { return m_labelCellular.get(); }
    zx::Label* m_pLabelWiFi() const { return m_labelWiFi.get(); }
    zx::Label* m_pLabelTime() const { return m_labelTime.get(); }
    zx::Label* m_pLabelInterframe() const { return m_labelInterframe.get(); }
    zx::Label* m_pLabelFPS() const { return m_labelFPS.get(); }
    zx::Label* m_pLabelPrediction() const { return m_labelPrediction.get(); }
    zx::Label* m_pLabelTransparency() const { return m_labelTransparency.get(); }
    zx::Label* m_pLabelTimings() const { return m_labelTimings.get(); }
    zx::Label* m_pLabelQuality() const { return m_labelQuality.get(); }
    zx::Button* m_pMapBtn() const { return m_mapButton.get(); }
    // The top of each section title, in order (tests and layout checks).
    const std::vector<double>& sectionTops() const { return m_sectionTops; }

private:
    std::shared_ptr<zx::Label> addLabel(double y, bool section, double inset = 0);
    std::shared_ptr<zx::Slider> addSlider(double y, double minimum, double maximum, int tag);

    std::shared_ptr<zx::Label> m_labelQuality;
    std::shared_ptr<zx::Label> m_labelCellular;
    std::shared_ptr<zx::Slider> m_cellular;
    std::shared_ptr<zx::Label> m_labelWiFi;
    std::shared_ptr<zx::Slider> m_wifi;
    std::shared_ptr<cfgService> m_cfg;
    std::shared_ptr<zx::Label> m_labelTimings;
    std::shared_ptr<zx::Label> m_labelTime;
    std::shared_ptr<zx::Slider> m_time;
    std::shared_ptr<zx::Label> m_labelInterframe;
    std::shared_ptr<zx::Slider> m_interframe;
    std::shared_ptr<zx::Label> m_labelFPS;
    std::shared_ptr<zx::Slider> m_fps;
    std::shared_ptr<zx::Label> m_labelPrediction;
    std::shared_ptr<zx::Slider> m_prediction;
    std::shared_ptr<zx::Label> m_labelTransparency;
    std::shared_ptr<zx::Slider> m_transparency;
    std::shared_ptr<zx::Label> m_labelMap;
    std::shared_ptr<zx::Button> m_mapButton;
    int m_type { kRadar };
    std::vector<double> m_sectionTops;
};
