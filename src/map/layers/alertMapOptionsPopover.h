#pragma once

#include "map/layers/IPopoverPropertyChanged.h"
#include "map/layers/ITransactionNotify.h"
#include "map/layers/MapLayerTable.h"

#include "controls/BTBlurredViewDelegate.h"
#include "controls/KVPopoverDelegates.h"
#include "controls/TapDelegate.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class FoldingTableView;

namespace zx {
class Control;
class SegmentedControl;
class Slider;
class Switch;
class Timer;
}

// The map layers popover: one folding section per map layer, its header with
// the layer's name, an on/off switch and the fold indicator, and under it the
// layer's settings (detail and transparency sliders, the weather map's data and
// time choices, the alert groups and the "Custom..." filter list). Every change
// is stored at once; half a second after the last one the settings are saved
// and the map page is told. Which sections were left open is remembered.
class alertMapOptionsPopover : public zx::ViewController,
                               public KVPopoverContentDelegate,
                               public zx::TableViewDataSource,
                               public zx::TableViewDelegate,
                               public TapDelegate,
                               public ITransactionNotify,
                               public BTBlurredViewDelegate,
                               public IPropertyChangeSource {
public:
    using Text = std::optional<std::string>;
    static constexpr double kChangeDelay = 0.5;

    // The layers, in the order of the first sections: the rows of kMapLayers.
    using Layer = MapLayer;
    static const MapLayerRow& info(Layer layer) { return mapLayerRow(layer); }

    // Header view tags.
    static constexpr int kTitleTag = 360000;
    static constexpr int kIndicatorTag = 36;
    // Slider tags.
    enum SliderTag : int {
        kMagnitudeSlider = 4,
        kRadarSlider = 5,
        kWeatherDetailSlider = 6,
        kAlertSlider = 7,
        kSatelliteSlider = 8,
        kWaveSlider = 9,
        kTideSlider = 10,
        kAirSlider = 11
    };
    static constexpr int kCustomRow = 14;
    static constexpr int kAlertTransparencyRow = 15;

    // Set the delegate, the location and the region codes first: the size
    // depends on the region codes.
    alertMapOptionsPopover();
    ~alertMapOptionsPopover() override;
    void initWithNibName(const std::string& nibName);

    void setPropertyChangedDelegate(IPopoverPropertyChanged* delegate);
    IPopoverPropertyChanged* propertyChangedDelegate() const { return m_pPropertyChanged; }
    void setChangeDelegate(IPopoverPropertyChanged* delegate) override { setPropertyChangedDelegate(delegate); }
    const Text& pstrLocation() const { return m_pstrLocation; }
    void setPstrLocation(Text location) { m_pstrLocation = std::move(location); }
    void setEuroAlert(Text code) { m_pstrEuroAlert = std::move(code); }
    void setEuroRadar(Text code) { m_pstrEuroRadar = std::move(code); }
    void setEuroGoes(Text code) { m_pstrEuroGoes = std::move(code); }
    void setAlertStorm(Text code) { m_pstrAlertStorm = std::move(code); }
    bool m_blGoes() const { return m_goes; }
    bool m_blAlert() const { return m_alert; }
    bool m_blRadar() const { return m_radar; }
    bool m_blMapTypeDark() const { return m_mapTypeDark; }
    int m_iNumberOfLines() const { return m_numberOfLines; }
    FoldingTableView* tableView() const { return m_ctvTableView.get(); }
    zx::Timer* changeTimer() const { return m_pChangeTimer.get(); }

    // The layer a section shows, by the region layers present.
    Layer layerForSection(int section) const;
    static std::string sectionTitle(int section);
    void updateSettings();
    void updateSize();
    float getWidth() const;
    // The layer bits after a switch of that tag went on or off.
    static int checkSwitch(int switchTag, bool on, int features);
    // Keeps the weather map's hours and days apart from radar and satellite.
    int featuresWillChanged(int newFeatures) const;

    void headerSwitchEvent(zx::Control* sender);
    void startChangeTimer(zx::Control* sender);
    void stopChangeTimer();
    // With a timer whose user info is a detail slider, the slider's icon loses
    // its number first. Saves the settings and tells the map page.
    void propertyChangedEvent(zx::Timer* timer);

    // Rows.
    void setupControl(zx::View& control, zx::TableViewCell& cell);
    void updateSlider(zx::Control* sender);
    void weatherMapDataChanged(zx::Control* sender);
    void weatherMapTimeChanged(zx::Control* sender);

    // The slider icons.
    static zx::ImagePtr alphaImage(const std::string& name, float value);
    static zx::ImagePtr fixedImage3(const std::string& name, float value, bool blShowText);
    static zx::ImagePtr fixedImage(const std::string& name, float value, bool blShowText);
    static zx::ImagePtr addText(const zx::ImagePtr& image, const std::string& text);
    static zx::ImagePtr imageByApplyingAlpha(const zx::ImagePtr& image, float alpha);
    // The icon of a slider of that tag at a value, with or without its number.
    static zx::ImagePtr sliderIcon(int tag, float value, bool blShowText);

    // ViewController.
    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;

    // KVPopoverContentDelegate.
    void contentOverflow(int flags) override;

    // Table.
    int numberOfSectionsInTableView(zx::TableView&) override;
    int numberOfRowsInSection(zx::TableView&, int section) override;
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    std::optional<std::string> titleForHeaderInSection(zx::TableView&, int) override { return std::nullopt; }
    std::shared_ptr<zx::View> viewForHeaderInSection(zx::TableView& table, int section) override;
    void willDisplayCell(zx::TableView&, zx::TableViewCell& cell, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    zx::TableViewCellEditingStyle editingStyleForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;

    // TapDelegate: builds a header (no view) or brings one up to date.
    std::shared_ptr<zx::View> viewForHeaderInSectionEx(zx::TableView& table, int section, zx::View* view);
    void viewForHeaderInSectionEx(zx::TableView& table, int section, zx::View* view, bool blUpdateOnly) override;
    void tappedWithIdentifier(zx::View*, const std::string&) override { }

    // ITransactionNotify: the filter list closed after a change.
    void transactionSucceeded(const Text& identifier) override;

    // BTBlurredViewDelegate.
    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;
    std::optional<int> getHardwareBlurEffectStyle() override { return m_mapTypeDark ? 2 : 1; }

private:
    zx::Color textColor() const;
    double headerHeight() const;
    void configureAlertRow(zx::TableViewCell& cell, int row);
    std::shared_ptr<zx::Slider> makeSlider(int tag, double minimum, double maximum, zx::TableViewCell& cell);
    std::shared_ptr<zx::SegmentedControl> makeSegments(
        const std::vector<std::string>& titles, bool data, zx::TableViewCell& cell);
    void openFilterList();

    std::shared_ptr<FoldingTableView> m_ctvTableView;
    std::shared_ptr<zx::Timer> m_pChangeTimer;
    IPopoverPropertyChanged* m_pPropertyChanged { nullptr };
    int m_numberOfLines { 0 };
    Text m_pstrLocation;
    Text m_pstrEuroAlert;
    Text m_pstrEuroRadar;
    Text m_pstrEuroGoes;
    Text m_pstrAlertStorm;
    bool m_goes { false };
    bool m_alert { false };
    bool m_radar { false };
    bool m_mapTypeDark { false };
    bool m_editing { false };
};
