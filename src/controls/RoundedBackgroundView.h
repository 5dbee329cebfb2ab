#pragma once

#include "platform/views/View.h"

// The normal background of a grouped table cell. The tables tell it where the
// cell sits in its section and the colour they would like; it keeps both but
// draws nothing, so the table's own look shows through.
class RoundedBackgroundView : public zx::View {
public:
    explicit RoundedBackgroundView(const zx::Rect& frame = {});
    static std::shared_ptr<RoundedBackgroundView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<RoundedBackgroundView>(frame);
    }

    bool first() const { return m_first; }
    void setFirst(bool first) { m_first = first; }
    bool single() const { return m_single; }
    void setSingle(bool single) { m_single = single; }
    zx::Color cellBackgroundColor() const { return m_cellBackgroundColor; }
    void setCellBackgroundColor(const zx::Color& color) { m_cellBackgroundColor = color; }

private:
    bool m_first { false };
    bool m_single { false };
    zx::Color m_cellBackgroundColor { zx::Color::white() };
};
