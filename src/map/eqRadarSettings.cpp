/*
 * Builds a column of sliders for one image layer, starting from the values in the shared settings
 * store, and writes them back when the panel is applied. Each slider move goes through
 * sliderMagMoveEnd, which picks a snapping rule by the slider's tag, puts the snapped value back
 * into the slider and then has updateLabels rewrite the texts. Until onButtonApply runs, the
 * sliders alone hold the edits. Applying compares the old stored values with the new ones first,
 * then stores and saves, and on an image-related difference calls cleanup and raises the layer's
 * flag in eqRadarCtrl.
 */
#include "map/eqRadarSettings.h"

#include "map/eqRadarCtrl.h"
#include "map/layers/cRidge.h"

#include "settings-kit/SettingsListCells.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Format.h"
#include "platform/layers/BlurEffect.h"
#include "platform/net/DownloadCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/VisualEffectView.h"

#include <cmath>

namespace {

// These numbers select which of a layer's two stored qualities the store's getters and setters
// work on.
constexpr int kConnectionCellular = 1;
constexpr int kConnectionWiFi = 2;
constexpr double kSliderInset = 20;
// The length slider runs to 360 minutes, so twelve steps make one step 360 / 12 = 30 minutes.
constexpr double kLengthSteps = 12;
// In minutes; stored in place of a length slider that stands at zero.
constexpr int kShortestLength = 30;

// Where each row starts; the satellite panel has no future section.
struct Rows {
    double title = 0, time = 30, timeSlider = 60, interframe = 90, interframeSlider = 120, fps = 150, fpsSlider = 180;
    double future = 220, prediction = 250, predictionSlider = 280;
    double appearance, transparency, transparencySlider, map, quality, cellular, cellularSlider, wifi, wifiSlider;

    // Without the three future rows the later rows move up by 100 points: the appearance title
    // goes from 320 to 220 and the quality title from 465 to 365.
    explicit Rows(bool radar)
    {
        double shift = radar ? 0 : -100;
        appearance = 320 + shift;
        transparency = 350 + shift;
        transparencySlider = 380 + shift;
        map = 415 + shift;
        quality = 465 + shift;
        cellular = 495 + shift;
        cellularSlider = 525 + shift;
        wifi = 555 + shift;
        wifiSlider = 585 + shift;
    }
};

// A quality of 0 is the automatic setting and is shown as 100 percent, so 0 gives "Cellular: Auto
// (100%)" while 25 gives "Cellular: Low (25%)". The number passed to quality2String stays 0, which
// keeps the two cases apart in the name.
std::string qualityText(const std::string& name, int value)
{
    return zx::format(
        "%@: %@ (%d%%)", translated(name), translated(cfgService::quality2String(value)), value == 0 ? 100 : value);
}

} // namespace

eqRadarSettings::eqRadarSettings(const zx::Rect& frame, const std::shared_ptr<cfgService>& cfg, int type)
    : zx::View(frame)
    , m_type(type)
{
    // With no store the panel keeps no subviews and m_cfg stays null. updateLabels and
    // onButtonApply test m_cfg before they touch a slider, because the slider pointers are null as
    // well in that case.
    if (!cfg)
        return;
    m_cfg = cfgService::sharedCfgService();
    // A type other than kRadar is laid out, loaded and stored as satellite.
    bool radar = m_type == kRadar;
    Rows rows(radar);

    m_labelTimings = addLabel(rows.title, true);
    m_labelTimings->setText(translated(radar ? "Radar" : "Satellite"));
    m_labelTime = addLabel(rows.time, false);
    m_time = addSlider(rows.timeSlider, 0, 360, kTagLength);
    m_labelInterframe = addLabel(rows.interframe, false);
    m_interframe = addSlider(rows.interframeSlider, 5, 60, kTagInterframe);
    m_labelFPS = addLabel(rows.fps, false);
    m_fps = addSlider(rows.fpsSlider, 1, 10, kTagFPS);
    // m_prediction and m_labelPrediction stay null for satellite, so code shared by both layers
    // has to test them before use.
    if (radar) {
        addLabel(rows.future, true)->setText(translated("Future radar"));
        m_labelPrediction = addLabel(rows.prediction, false);
        m_prediction = addSlider(rows.predictionSlider, 0, 60, kTagPrediction);
    }
    addLabel(rows.appearance, true)->setText(translated("Appearance"));
    m_labelTransparency = addLabel(rows.transparency, false);
    m_transparency = addSlider(rows.transparencySlider, 0, 100, kTagTransparency);
    m_labelMap = addLabel(rows.map, false);
    m_mapButton = zx::Button::create(
        zx::ButtonType::System, { kSliderInset, rows.map, frame.width() - 2 * kSliderInset, kRowHeight });
    m_mapButton->setTag(kTagMap);
    m_mapButton->setHidden(true);
    insertSubviewBelowSubview(m_mapButton, m_labelMap.get());
    m_labelQuality = addLabel(rows.quality, true, 40);
    m_labelQuality->setText(translated("Image quality"));
    m_labelCellular = addLabel(rows.cellular, false);
    m_cellular = addSlider(rows.cellularSlider, 0, 100, kTagCellular);
    m_labelWiFi = addLabel(rows.wifi, false);
    m_wifi = addSlider(rows.wifiSlider, 0, 100, kTagWiFi);

    // Stored values go into the sliders only after the sliders have been given their ranges by
    // addSlider. They are not passed through the snapping rules here; those run on a move.
    auto& store = *m_cfg;
    if (radar) {
        m_cellular->setValue(store.getRadarQuality(kConnectionCellular));
        m_wifi->setValue(store.getRadarQuality(kConnectionWiFi));
        m_time->setValue(store.getRadarMinutes());
        m_interframe->setValue(store.getRadarInterframe());
        m_fps->setValue(store.getRadarFPS());
        m_transparency->setValue(store.getRadarTransparency());
        m_prediction->setValue(store.getRadarPrediction());
    } else {
        m_cellular->setValue(store.getGoesQuality(kConnectionCellular));
        m_wifi->setValue(store.getGoesQuality(kConnectionWiFi));
        m_time->setValue(store.getGoesMinutes());
        m_interframe->setValue(store.getGoesInterframe());
        m_fps->setValue(store.getGoesFPS());
        m_transparency->setValue(store.getGoesTransparency());
    }
    // The label texts are derived from the slider values, so this has to come after the loading
    // above.
    updateLabels();
}

// A section label gets a blurred strip behind it and an entry in m_sectionTops; a plain row gets
// only the text. The inset is taken off both sides, so an inset of 40 in a 320 point panel leaves
// 240 points for the text.
std::shared_ptr<zx::Label> eqRadarSettings::addLabel(double y, bool section, double inset)
{
    double w = frame().width();
    if (section) {
        m_sectionTops.push_back(y);
        // The strip is added before the label so that the text is drawn over it, and it takes no
        // touches.
        auto blur = zx::VisualEffectView::create(zx::BlurEffect::effectWithStyle(zx::BlurEffectStyle::Light));
        blur->setFrame({ 0, y, w, kRowHeight });
        blur->setUserInteractionEnabled(false);
        addSubview(blur);
    }
    auto label = zx::Label::create({ inset, y, w - 2 * inset, kRowHeight });
    label->setTextColor(zx::Color::white());
    label->setBackgroundColor(zx::Color::clear());
    label->setTextAlignment(zx::TextAlignment::Center);
    // Rows keep their 30 points on a tablet too, so the text keeps its size there.
    double size = section ? 16 : 15;
    label->setFont(cfgScreen::defaultFontOfSize(size, size).withSize(size));
    SettingsListCells::fitWidth(*label);
    addSubview(label);
    return label;
}

// The tag decides how moves are snapped, so a new slider needs a tag with a case in
// sliderMagMoveEnd or its value stays as dragged.
std::shared_ptr<zx::Slider> eqRadarSettings::addSlider(double y, double minimum, double maximum, int tag)
{
    auto slider
        = std::make_shared<zx::Slider>(zx::Rect(kSliderInset, y, frame().width() - 2 * kSliderInset, kRowHeight));
    slider->setMinimumValue(minimum);
    slider->setMaximumValue(maximum);
    slider->setTag(tag);
    slider->setContinuous(true);
    // The handler holds a plain pointer to the panel, so the slider must not send events after the
    // panel is gone.
    slider->addAction(
        [this](zx::Control& sender, zx::ControlEvents) {
            if (auto* moved = dynamic_cast<zx::Slider*>(&sender))
                sliderMagMoveEnd(*moved);
        },
        zx::ControlEventValueChanged);
    addSubview(slider);
    return slider;
}

// ---- Snapping -------------------------------------------------------------------------------

int eqRadarSettings::qualityFromSlider(double value)
{
    // The fraction is cut off before the comparisons, so 2.9 counts as 2 and becomes 0, whereas 3
    // becomes 10. The limits lie between the offered qualities: 67 still gives 50, 83 gives 75 and
    // 84 gives 100.
    int v = static_cast<int>(value);
    if (v < 3)
        return 0;
    if (v < 8)
        return 10;
    if (v < 35)
        return 25;
    if (v < 68)
        return 50;
    if (v < 84)
        return 75;
    return 100;
}

int eqRadarSettings::hoursFromSlider(double value)
{
    return static_cast<int>(value);
}

// Rounds down to a multiple of ten, so 37 becomes 30. A value below ten becomes 0, which the frame
// spacing slider, whose minimum is 5, turns into 5.
int eqRadarSettings::interframeFromSlider(double value)
{
    int v = static_cast<int>(value);
    return v - v % 10;
}

int eqRadarSettings::predictionFromSlider(double value)
{
    return interframeFromSlider(value);
}

int eqRadarSettings::fpsFromSlider(double value)
{
    return static_cast<int>(value);
}

// Rounds to the nearest step, not down: 100 of 360 is 3.33 steps, so 3, which is 90 minutes; 200
// is 6.67 steps, so 7, which is 210. The maximum is a divisor and must not be zero.
double eqRadarSettings::lengthFromSlider(double value, double maximum)
{
    double v = static_cast<int>(value);
    return maximum * std::round(v / maximum * kLengthSteps) / kLengthSteps;
}

void eqRadarSettings::sliderMagMoveEnd(zx::Slider& slider)
{
    double value = slider.value();
    switch (slider.tag()) {
    case kTagCellular:
    case kTagWiFi:
        slider.setValue(qualityFromSlider(value));
        break;
    case kTagLength:
        slider.setValue(lengthFromSlider(value, slider.maximumValue()));
        break;
    // Transparency shares the rule of tens with the frame spacing, so 47 becomes 40.
    case kTagInterframe:
    case kTagTransparency:
        slider.setValue(interframeFromSlider(value));
        break;
    case kTagFPS:
        slider.setValue(fpsFromSlider(value));
        break;
    case kTagPrediction:
        slider.setValue(predictionFromSlider(value));
        break;
    default:
        break;
    }
    // Has to follow the snapping, since the labels read the sliders and would otherwise show the
    // raw position.
    updateLabels();
}

void eqRadarSettings::updateLabels()
{
    if (!m_cfg)
        return;
    m_labelCellular->setText(qualityText("Cellular", static_cast<int>(m_cellular->value())));
    m_labelWiFi->setText(qualityText("WiFi", static_cast<int>(m_wifi->value())));
    double minutes = m_time->value();
    // The slider holds minutes and the label shows hours, so 90 reads 1.5. At zero it reads 0.5,
    // matching the 30 minutes that onButtonApply stores for that position.
    m_labelTime->setText(zx::format("%@ %.1f", translated("Hours to display:"), minutes > 1 ? minutes / 60 : 0.5));
    m_labelInterframe->setText(
        zx::format("%@ %d", translated("Minutes in each frame:"), static_cast<int>(m_interframe->value())));
    if (m_prediction) {
        m_labelPrediction->setText(
            zx::format("%@ %d", translated("Prediction interval (minutes):"), static_cast<int>(m_prediction->value())));
    }
    int transparency = static_cast<int>(m_transparency->value());
    m_labelTransparency->setText(zx::format("%@ %d", translated("Transparency:"), transparency));
    // The speed is a step that fps2String turns into a name, not the rate itself: step 4 reads "2
    // FPS".
    m_labelFPS->setText(zx::format(
        "%@ %@", translated("Play speed:"), translated(cfgService::fps2String(static_cast<int>(m_fps->value())))));
    // The label previews the setting by fading: 60 gives an alpha of 0.4. Full transparency would
    // give 0 and hide the label, so 0.1 is used instead.
    double alpha = 1 - m_transparency->value() / 100;
    if (alpha == 0)
        alpha = 0.1;
    if (m_transparency->value() == 0)
        alpha = 1;
    m_labelTransparency->setAlpha(alpha);
}

// ---- Applying -------------------------------------------------------------------------------

void eqRadarSettings::onButtonApply()
{
    if (!m_cfg)
        return;
    auto& store = *m_cfg;
    int cellular = static_cast<int>(m_cellular->value());
    int wifi = static_cast<int>(m_wifi->value());
    int length = static_cast<int>(m_time->value());
    if (m_time->value() < 1)
        length = kShortestLength;
    int interframe = static_cast<int>(m_interframe->value());
    int fps = static_cast<int>(m_fps->value());
    int transparency = static_cast<int>(m_transparency->value());
    bool changed = false;
    if (m_type == kRadar) {
        // The comparison must come before the setters, which overwrite the old values. Speed,
        // transparency and prediction are left out because changing them does not call for new
        // images.
        changed = store.getRadarQuality(kConnectionCellular) != cellular
            || store.getRadarQuality(kConnectionWiFi) != wifi || store.getRadarMinutes() != length
            || store.getRadarInterframe() != interframe;
        store.setRadarQuality(cellular, kConnectionCellular);
        store.setRadarQuality(wifi, kConnectionWiFi);
        store.setRadarMinutes(length);
        store.setRadarInterframe(interframe);
        store.setRadarFPS(fps);
        store.setRadarTransparency(transparency);
        store.setRadarPrediction(static_cast<int>(m_prediction->value()));
    } else {
        changed = store.getGoesQuality(kConnectionCellular) != cellular || store.getGoesQuality(kConnectionWiFi) != wifi
            || store.getGoesMinutes() != length || store.getGoesInterframe() != interframe;
        store.setGoesQuality(cellular, kConnectionCellular);
        store.setGoesQuality(wifi, kConnectionWiFi);
        store.setGoesMinutes(length);
        store.setGoesInterframe(interframe);
        store.setGoesFPS(fps);
        store.setGoesTransparency(transparency);
    }
    // Saving comes before the early return, so a change of speed or transparency alone is still
    // kept.
    store.savePrefs();
    if (!changed)
        return;
    // The flag is raised for the layer that changed, while the cache being emptied is the single
    // shared one.
    cleanup();
    if (m_type == kRadar)
        eqRadarCtrl::setRadarSettingsChanged(true);
    else
        eqRadarCtrl::setGoesSettingsChanged(true);
}

void eqRadarSettings::cleanup()
{
    auto cache = zx::DownloadCache::sharedCache();
    // Only a cache whose folder path contains cRidge::kCacheName is emptied; a missing cache or
    // one in another folder is left as it is.
    if (!cache || cache->folder().find(cRidge::kCacheName) == std::string::npos)
        return;
    cache->setInvalidationAge(kCacheInvalidationAge);
    cache->clear();
}
