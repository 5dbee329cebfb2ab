#pragma once

#include "forecast/IDetailPager.h"
#include "screen-parts/IRequestResync.h"

#include "platform/runtime/AppContext.h"
#include "platform/views/View.h"

#include <array>
#include <memory>
#include <vector>

class CTessalyLanguage;
class cfgService;
class clockStatusNotify;
class ctrlDetailItem;
class ctrlItem;
class forecastCtrl;
namespace zx {
class Timer;
}

// The vertical pager of a forecast page: three detail pages stacked one above
// the other (0 big icon, 1 details, 2 events panel) that move together with
// the finger and snap to a page on release. Below page 2 the pager can be
// pulled further up into the events panel's content, the free position 3.
// The first page is built at once and the other two a little later, so the
// forecast page shows without waiting for them. A horizontal swipe asks the
// main screen for the next or previous location; a tapped earthquake line
// opens the map at that earthquake.
class ctrlDetail : public zx::View, public IDetailPager, public IRequestResync {
public:
    enum DragState { kIdle = 0, kTouched = 1, kDragging = 2 };
    // m_edtLast before any page was selected; the pages are numbered as
    // ctrlDetailItem's page types.
    static constexpr int kNoPage = -1;

    ctrlDetail(const zx::Rect& frame, forecastCtrl* parent, std::shared_ptr<cfgService> cfg, int mode, int colorScheme);
    ~ctrlDetail() override;
    static std::shared_ptr<ctrlDetail> create(const zx::Rect& frame, forecastCtrl* parent,
        std::shared_ptr<CTessalyLanguage> language, std::shared_ptr<cfgService> cfg, int mode, int colorScheme);
    // Makes every forecast page built while `context` is current carry a pager.
    static void install(zx::AppContext& context);
    // Whether a forecast page made now carries a pager.
    static bool isInstalled();

    // Re-lays the pager out for a new frame; with fixDetailHeight a pulled-up
    // events page keeps its own layout while the width stays.
    void updateSize(const zx::Rect& frame, bool fixDetailHeight);

    // IDetailPager.
    std::shared_ptr<zx::View> pagerView() override { return shared_from_this(); }
    void setDetailChangedDelegate(IDetailChanged* delegate) override { m_detailChangedDelegate = delegate; }
    void setStatusDelegate(clockStatusNotify* delegate) override { m_statusDelegate = delegate; }
    void setDay(ctrlItem* item) override;
    void setDayEx(ctrlItem* item, int pageType) override;
    void updateDisplay() override;
    void setDetail(int index, double position, bool animate) override;
    void stopTimer(bool stop) override;
    void widgetActiveDisplayModeDidChange(int displayMode) override;
    void willChangeVisibility(bool visible) override;
    int m_edtLast() const override { return m_edtLast_; }
    double pulledUpPageHeight() const override;

    IDetailChanged* detailChangedDelegate() const { return m_detailChangedDelegate; }
    clockStatusNotify* statusDelegate() const { return m_statusDelegate; }
    void setM_edtLast(int index) { m_edtLast_ = index; }
    // Invalidates the pending page creations; pages not made yet never appear.
    void stopTimer();

    // IRequestResync.
    void requestResync(zx::View* sender) override;
    void eventTabSelected(int tab) override;
    zx::Size requestDetailSize() override;

    // The index (0 to 3) nearest to a position; a tie of pages 0 and 1 gives 1.
    int getVisibleIndex(double position) const;
    // Where the content of a page type lies in the stack.
    double contentOffset(int type) const;
    // The resting position of a page index (3: the given position).
    double restingPosition(int index, double position) const;
    // A touch at a point of the forecast page: phase 1 down, 2 move, 3 up.
    // Answers whether the pager used it.
    bool doDrag(zx::Point point, zx::Point previous, int phase);
    int doClick(zx::Point point, int mode);

    int m_edm() const { return m_edm_; }
    double m_dPos() const { return m_dPos_; }
    double m_dStartPos() const { return m_dStartPos_; }
    const std::vector<std::shared_ptr<ctrlDetailItem>>& pages() const { return m_pItems; }
    ctrlDetailItem* pageOfType(int type) const;
    // Where a drag of the pages may start, in the superview's coordinates.
    zx::Rect dragArea() const;
    bool hasPendingCreation(int type) const;
    int m_efcMode() const { return m_efcMode_; }

    void touchesBegan(const zx::TouchSet& touches, const zx::Event* event) override;
    void touchesMoved(const zx::TouchSet& touches, const zx::Event* event) override;
    void touchesEnded(const zx::TouchSet& touches, const zx::Event* event) override;
    void touchesCancelled(const zx::TouchSet& touches, const zx::Event* event) override;
    zx::View* hitTest(zx::Point point, const zx::Event* event) override;
    bool pointInside(zx::Point point, const zx::Event* event) const override;

protected:
    void layoutSubviews() override;

private:
    void init();
    int firstPage() const;
    void createDetailDelayed(int type, double delay);
    void createDetailEx(int type);
    void keepBigIconOffTheStrip();
    void setDetailEx(int index, double position);
    void detailWillSelected(int index, int lastDetail);
    void moveAllPages(double position);
    void selectTabLater(int tab);
    void goMapDelayed();
    int animationMode() const;
    double H(int type) const;
    double s(double n) const;
    zx::Point touchPoint(const zx::TouchSet& touches) const;
    void releaseEnded(const zx::TouchSet& touches);

    int m_edm_ { kIdle };
    zx::Point m_pntStart;
    double m_dPos_ { 0 };
    double m_dStartPos_ { 0 };
    std::vector<std::shared_ptr<ctrlDetailItem>> m_pItems;
    clockStatusNotify* m_statusDelegate { nullptr };
    IDetailChanged* m_detailChangedDelegate { nullptr };
    std::shared_ptr<cfgService> m_pCfgService;
    double m_dlon { 0 };
    double m_dlat { 0 };
    int m_ipos { 0 };
    int m_edtLast_ { kNoPage };
    std::array<std::shared_ptr<zx::Timer>, 3> m_creationTimers;
    std::shared_ptr<zx::Timer> m_tabTimer;
    std::shared_ptr<zx::Timer> m_mapTimer;
    forecastCtrl* m_pforecastCtrl { nullptr };
    int m_efcMode_ { 0 };
    int m_eclColorScheme { 0 };
    int m_edtTouchBeginEnd { kNoPage };
    zx::Rect m_lastLayoutFrame;
    bool m_inLayout { false };
};
