#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

class ctrlBigTempCtl;

// A row of the badge value list: the value's name and, at its right, a sample
// of the large temperature block in the user's unit; the row of the current
// choice shows its sample as the red badge.
class myCellPopOverType : public zx::TableViewCell {
public:
    explicit myCellPopOverType(std::string reuseIdentifier);

    int m_tempUnits() const { return m_units; }
    void setM_tempUnits(int units) { m_units = units; }
    int m_epv() const { return m_type; }
    void setM_epv(int type) { m_type = type; }
    bool m_blSelected() const { return m_selected; }
    void setM_blSelected(bool selected) { m_selected = selected; }
    ctrlBigTempCtl* m_pTempCtrl() const { return m_control.get(); }

    static double rowHeight();
    void initViews();
    void layoutSubviews() override;

private:
    int m_units { 1 };
    int m_type { 1 };
    bool m_selected { false };
    std::shared_ptr<ctrlBigTempCtl> m_control;
};
