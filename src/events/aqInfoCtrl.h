#pragma once

#include "platform/views/View.h"

#include <memory>

class cityDay;
class ctrlAir;
namespace zx {
class ScrollView;
}

// The info view of the air-quality page: the events panel's air tab (the
// index card and the pollutant cards) in a vertical scroll view three page
// heights tall.
class aqInfoCtrl : public zx::View {
public:
    aqInfoCtrl(const zx::Rect& frame, bool darkMap);
    ~aqInfoCtrl() override;
    static std::shared_ptr<aqInfoCtrl> create(const zx::Rect& frame, bool darkMap)
    {
        return std::make_shared<aqInfoCtrl>(frame, darkMap);
    }

    void updateLayout();
    // The current values of a current-conditions item; nullptr empties the tab.
    void Load(const cityDay* item);

    zx::ScrollView* scroll() const { return m_pScroll.get(); }
    ctrlAir* airTab() const { return m_pAirCtrl.get(); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::ScrollView> m_pScroll;
    std::shared_ptr<ctrlAir> m_pAirCtrl;
};
