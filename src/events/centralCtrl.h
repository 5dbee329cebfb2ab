/*
 * Declares the view that takes the picked day through the IArchiveItemEvents interface and turns
 * it into texts and pictures. It holds its labels and images by shared pointer, and the getters
 * lend them as raw pointers, which callers must not keep beyond the view's life.
 */
#pragma once

#include "events/IArchiveItemEvents.h"

#include "platform/views/View.h"

#include <memory>

namespace zx {
class ImageView;
class Label;
}

// The centre of the 365-day chart: the selected day's date, weather icon,
// high and low, precipitation probability and water temperature. Hidden
// while no day is selected.
class centralCtrl : public zx::View, public IArchiveItemEvents {
public:
    explicit centralCtrl(const zx::Rect& frame);
    ~centralCtrl() override;
    static std::shared_ptr<centralCtrl> create(const zx::Rect& frame) { return std::make_shared<centralCtrl>(frame); }

    void updateLayout();
    // A null item hides the panel. The item is read during the call and its pointer is not kept.
    void itemSelected(const sArchiveItem* item) override;

    int m_iLastItemSelected() const { return m_iLastItemSelected_; }
    zx::Label* dateLabel() const { return m_pDate.get(); }
    zx::Label* hiLabel() const { return m_pHiTemp.get(); }
    zx::Label* loLabel() const { return m_pLoTemp.get(); }
    zx::Label* ppcpLabel() const { return m_pppcp.get(); }
    zx::Label* waterLabel() const { return m_pwater.get(); }
    zx::ImageView* ppcpIcon() const { return m_ppcpIcon.get(); }
    zx::ImageView* waterIcon() const { return m_pwaterIcon.get(); }
    zx::ImageView* weatherImage() const { return m_pImage.get(); }

protected:
    void layoutSubviews() override;

private:
    void build();

    // Index of the day whose values are loaded, -1 for none; itemSelected compares against it to
    // skip a day already there.
    int m_iLastItemSelected_ { -1 };
    std::shared_ptr<zx::Label> m_pDate;
    std::shared_ptr<zx::Label> m_pHiTemp;
    std::shared_ptr<zx::Label> m_pLoTemp;
    std::shared_ptr<zx::Label> m_pSplit;
    std::shared_ptr<zx::ImageView> m_pImage;
    std::shared_ptr<zx::ImageView> m_ppcpIcon;
    std::shared_ptr<zx::ImageView> m_pwaterIcon;
    std::shared_ptr<zx::Label> m_pppcp;
    std::shared_ptr<zx::Label> m_pwater;
};
