#pragma once

#include <memory>

class IDetailChanged;
class clockStatusNotify;
class ctrlItem;
namespace zx {
class View;
}

// One page of the detail pager, loaded with the selected forecast item.
class IDetailPage {
public:
    virtual ~IDetailPage() = default;
    virtual void Load(ctrlItem* item, bool visible) = 0;
};

// The vertical detail pager the forecast page stacks under its day strip
// (big icon, details and events panel of the selected item). The page drives
// it through these operations and hears it through IDetailChanged; the pager
// itself is plugged in by a factory of the forecast page.
class IDetailPager {
public:
    virtual ~IDetailPager() = default;
    // The pager's view; the page places it and keeps it below the strip.
    virtual std::shared_ptr<zx::View> pagerView() = 0;
    virtual void setDetailChangedDelegate(IDetailChanged* delegate) = 0;
    virtual void setStatusDelegate(clockStatusNotify* delegate) = 0;
    // Loads the item (nullptr: none) into every page, or into the pages of one type.
    virtual void setDay(ctrlItem* item) = 0;
    virtual void setDayEx(ctrlItem* item, int pageType) = 0;
    // Re-announces the visible page (detailSelected to the delegate).
    virtual void updateDisplay() = 0;
    virtual void setDetail(int index, double position, bool animate) = 0;
    virtual void stopTimer(bool stop) = 0;
    virtual void widgetActiveDisplayModeDidChange(int displayMode) = 0;
    virtual void willChangeVisibility(bool visible) = 0;
    // The last selected page index (0 to 3), -1 before the first.
    virtual int m_edtLast() const = 0;
    // The height of the events page pulled up over the place of the strip.
    virtual double pulledUpPageHeight() const = 0;
};
