#pragma once

#include "platform/ui/TableViewCell.h"

// A row of the clock-mode list: the mode it stands for, whether it is the
// current one, and (for the precipitation-chance and UV rows) the icon that
// switches the clock ring's second value, laid out over its button.
class clockModeCellType : public zx::TableViewCell {
public:
    static constexpr int kToggleTagBase = 9540717;

    explicit clockModeCellType(std::string reuseIdentifier);

    int m_epv() const { return m_mode; }
    void setM_epv(int mode) { m_mode = mode; }
    bool m_blSelected() const { return m_selected; }
    void setM_blSelected(bool selected) { m_selected = selected; }

    void layoutSubviews() override;

private:
    bool m_selected { false };
    int m_mode { 0 };
};
