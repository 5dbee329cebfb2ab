#pragma once

#include "platform/views/View.h"

// The selected background of a grouped table cell: a flat light grey over the
// whole cell, wherever the cell sits in its section.
class RoundedBackgroundSelectedView : public zx::View {
public:
    static constexpr zx::Color kSelectedGray { 205 / 255.0, 205 / 255.0, 205 / 255.0, 1.0 };

    explicit RoundedBackgroundSelectedView(const zx::Rect& frame = {});
    static std::shared_ptr<RoundedBackgroundSelectedView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<RoundedBackgroundSelectedView>(frame);
    }

    bool first() const { return m_first; }
    void setFirst(bool first) { m_first = first; }
    bool single() const { return m_single; }
    void setSingle(bool single) { m_single = single; }

protected:
    void drawRect(const zx::Rect& rect) override;

private:
    bool m_first { false };
    bool m_single { false };
};
