#pragma once

#include "forecast/IDetailPager.h"
#include "screen-parts/IEventsPanel.h"
#include "screen-parts/IRequestResync.h"

#include "platform/views/View.h"

#include <memory>
#include <optional>
#include <span>

class CTessalyLanguage;
class TransitionImageView;
class UIAnimatedImage;
class VerticallyAlignedLabel;
class cfgService;
class ctrlBigTempCtl;
class ctrlDetail2Way;
class ctrlDetailBar;
class ctrlDetailDayNight;
class ctrlItem;
class ctrlTrend;
class ctrlTrendInfo;
namespace zx {
class ImageView;
class Label;
}

// One page of the detail pager. Its type decides what it holds: 0 the big
// weather icon with the temperature and the description, 1 the details (small
// icon, day and night texts, two-value and bar tiles, the current-conditions
// tiles), 2 the events panel. Every view is built once; a new frame only
// places them again. The views stand at the page's content offset inside its
// own coordinates, so they keep their place while the pager moves the page's
// origin; the page does not clip them.
class ctrlDetailItem : public zx::View, public IDetailPage, public IRequestResync {
public:
    enum PageType { kBigIcon = 0, kDetails = 1, kEvents = 2, kEventsPulledUp = 3 };
    // The now widget's display modes as widgetActiveDisplayModeDidChange tells
    // them (0 until the first report).
    enum : int { kWidgetCompact = 1, kWidgetExpanded = 2 };

    ctrlDetailItem(const zx::Rect& frame, int type, std::shared_ptr<CTessalyLanguage> language,
        std::shared_ptr<cfgService> cfg, int mode, int colorScheme);
    ~ctrlDetailItem() override;
    static std::shared_ptr<ctrlDetailItem> create(const zx::Rect& frame, int type,
        std::shared_ptr<CTessalyLanguage> language, std::shared_ptr<cfgService> cfg, int mode, int colorScheme);

    // The height of a page of a type for an animation mode: the device page
    // height, plus the strip's height for the pulled-up events page and for
    // the big-icon page when its icon is animated.
    static double getDefaultHeight(int type, int animationMode);
    // What the program hands the detail pages (zx::AppContext): the events
    // page holds the panel this makes.
    struct Hooks {
        IEventsPanel::Factory eventsPanelFactory;
    };

    // Places the existing views for a new frame (the page keeps its type).
    void updateSize(const zx::Rect& frame);

    // IDetailPage: a page that is not visible only marks itself dirty.
    void Load(ctrlItem* item, bool visible) override;
    void updateDisplay(const ctrlItem* item);
    int doClick(zx::Point point, int mode);
    double getHeight() const;
    void setDetailPos(double position);
    void doDraggedToPosition(int position, int animationMode);
    void selectEventTab(int tab);
    void detailWillBecomeVisible();
    void detailWillBecomeHidden();
    void detailWillUnload();
    void widgetActiveDisplayModeDidChange(int displayMode);
    void stopTimer(bool) { }

    // IRequestResync, for the events panel.
    void requestResync(zx::View* sender) override;
    void eventTabSelected(int tab) override;
    zx::Size requestDetailSize() override;

    View* hitTest(zx::Point point, const zx::Event* event) override;
    bool pointInside(zx::Point point, const zx::Event* event) const override;

    int m_edtType() const { return m_edtType_; }
    bool m_blDirty() const { return m_blDirty_; }
    void setM_blDirty(bool dirty) { m_blDirty_ = dirty; }
    int m_iAlertCount() const { return m_iAlertCount_; }
    int m_iSpecDayCount() const { return m_iSpecDayCount_; }
    int m_iEQCount() const { return m_iEQCount_; }
    int m_wdsmWidgetDisplayMode() const { return m_wdsmWidgetDisplayMode_; }
    IEventsPanel* m_pEvents() const { return m_pEvents_.get(); }

    // Views, for the pager and tests (nullptr where the type has none).
    VerticallyAlignedLabel* descLabel() const { return m_pDescLabel.get(); }
    VerticallyAlignedLabel* descLabelShort() const { return m_pDescLabelShort.get(); }
    ctrlBigTempCtl* tempCtrl() const { return m_pTempCtrl.get(); }
    TransitionImageView* bigImage() const { return m_pImage.get(); }
    UIAnimatedImage* animatedImage() const { return m_pAnimatedImage.get(); }
    TransitionImageView* detailIcon() const { return m_pImgDetailIcon.get(); }
    ctrlDetailDayNight* dayCtrl() const { return m_pDayCtrl.get(); }
    ctrlDetailDayNight* nightCtrl() const { return m_pNightCtrl.get(); }
    ctrlDetail2Way* sunTile() const { return m_pSun.get(); }
    ctrlDetail2Way* moonTile() const { return m_pMoon.get(); }
    ctrlDetail2Way* phaseTile() const { return m_pPhase.get(); }
    ctrlDetail2Way* sunLenTile() const { return m_pSunLen.get(); }
    ctrlDetail2Way* windTile() const { return m_pWind.get(); }
    ctrlDetailBar* chanceBar() const { return m_pPPCP.get(); }
    ctrlDetailBar* humidityBar() const { return m_pPHUM.get(); }
    ctrlDetailBar* uvBar() const { return m_pPUV.get(); }
    ctrlDetailBar* geoBar() const { return m_pPGeo.get(); }
    ctrlDetailBar* cloudBar() const { return m_pClc.get(); }
    zx::Label* ccDescLabel() const { return m_pCCDesc.get(); }
    ctrlDetail2Way* ccPressureTile() const { return m_pCCPressure.get(); }
    ctrlDetail2Way* ccWindTile() const { return m_pCCWind.get(); }
    ctrlDetail2Way* ccHumidityTile() const { return m_pCCHumidity.get(); }
    ctrlDetail2Way* ccUVTile() const { return m_pCCUV.get(); }
    zx::ImageView* whiteTop() const { return m_pimgWhiteTop.get(); }
    ctrlTrend* trend() const { return m_pTrend.get(); }
    ctrlTrendInfo* descInfo() const { return m_pDescInfo.get(); }

protected:
    void layoutSubviews() override;

private:
    struct Geometry;
    struct DetailView;

    // The details page's views, one row each: which item kinds show it, how it
    // loads, and for a bar its type in order from the top.
    static std::span<const DetailView> detailViews();
    template<auto Member> static constexpr DetailView detailRow(unsigned kinds, unsigned kindsOnMapNow);
    template<auto Member> static constexpr DetailView barRow(int type);
    bool showsOn(const DetailView& row, unsigned kind) const;

    void build(const zx::Rect& frame, bool updateSize);
    Geometry geometry(const zx::Rect& frame) const;
    void buildBigIcon(const Geometry& g, bool updateSize);
    void buildDetails(const Geometry& g, bool updateSize);
    void buildDayGroup(const Geometry& g, bool updateSize, const zx::Rect& icon);
    double buildBars(const Geometry& g, bool updateSize, double tilesBottom, double barsX, double barsW);
    void buildCurrentGroup(const Geometry& g, bool updateSize, const zx::Rect& icon);
    void fitNowRow();
    // The height of the forecast page this page stands in (0 outside one).
    double visibleHeight() const;
    void buildTrend(const Geometry& g, bool updateSize, double rowBottom);
    void buildEvents(const Geometry& g, bool updateSize);
    void hideAllDetails();
    void loadBigIcon(const ctrlItem& item);
    void loadDetails(ctrlItem& item);
    bool isEnglish() const;
    int animationMode() const;
    bool usesLiveBarometer() const;
    std::shared_ptr<ctrlDetail2Way> placeTile(
        std::shared_ptr<ctrlDetail2Way> tile, int type, const zx::Rect& frame, bool updateSize);
    IRequestResync* resyncSuperview() const;

    int m_edtType_ { 0 };
    std::shared_ptr<VerticallyAlignedLabel> m_pDescLabel;
    std::shared_ptr<VerticallyAlignedLabel> m_pDescLabelShort;
    std::shared_ptr<ctrlBigTempCtl> m_pTempCtrl;
    std::shared_ptr<TransitionImageView> m_pImage;
    std::shared_ptr<UIAnimatedImage> m_pAnimatedImage;
    std::shared_ptr<ctrlTrendInfo> m_pDescInfo;
    std::shared_ptr<TransitionImageView> m_pImgDetailIcon;
    std::shared_ptr<ctrlDetailDayNight> m_pDayCtrl;
    std::shared_ptr<ctrlDetailDayNight> m_pNightCtrl;
    std::shared_ptr<ctrlDetail2Way> m_pSun;
    std::shared_ptr<ctrlDetail2Way> m_pMoon;
    std::shared_ptr<ctrlDetail2Way> m_pPhase;
    std::shared_ptr<ctrlDetail2Way> m_pSunLen;
    std::shared_ptr<ctrlDetail2Way> m_pWind;
    std::shared_ptr<ctrlDetailBar> m_pPPCP;
    std::shared_ptr<ctrlDetailBar> m_pPHUM;
    std::shared_ptr<ctrlDetailBar> m_pPUV;
    std::shared_ptr<ctrlDetailBar> m_pPGeo;
    std::shared_ptr<ctrlDetailBar> m_pClc;
    std::shared_ptr<zx::Label> m_pCCDesc;
    std::shared_ptr<ctrlDetail2Way> m_pCCPressure;
    std::shared_ptr<ctrlDetail2Way> m_pCCWind;
    std::shared_ptr<ctrlDetail2Way> m_pCCHumidity;
    std::shared_ptr<ctrlDetail2Way> m_pCCUV;
    std::shared_ptr<ctrlTrend> m_pTrend;
    std::shared_ptr<IEventsPanel> m_pEvents_;
    int m_iAlertCount_ { 0 };
    int m_iSpecDayCount_ { 0 };
    int m_iEQCount_ { 0 };
    std::shared_ptr<cfgService> m_pCfgService;
    std::shared_ptr<CTessalyLanguage> m_lang;
    int m_efcMode { 0 };
    int m_eclColorScheme { 0 };
    std::shared_ptr<zx::ImageView> m_pimgWhiteTop;
    int m_wdsmWidgetDisplayMode_ { 0 };
    bool m_blShowsCurrent_ { false }; // the details page shows current conditions
    bool m_blDirty_ { true };
    std::optional<zx::Rect> m_lastLayout;
};
