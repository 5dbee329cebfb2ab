#pragma once

#include "controls/oppositeScrollCtrlDelegate.h"

#include "platform/views/View.h"

#include <cstdint>
#include <memory>

// The piece of the strip's temperature curve that runs through one tile: the
// tile's dot and the halves of the lines to its neighbours' dots. All pieces of
// a strip share one vertical scale (the strip's minimum and maximum) and one
// tile width, so side by side they join into one curve.
class ctrlGraphItem : public zx::View, public IoppositeScrollItem {
public:
    static constexpr double kUnset = -10000;

    ctrlGraphItem(const zx::Rect& frame, int mode, int colorScheme);
    static std::shared_ptr<ctrlGraphItem> create(const zx::Rect& frame, int mode, int colorScheme)
    {
        return std::make_shared<ctrlGraphItem>(frame, mode, colorScheme);
    }

    double m_dTemp() const { return m_dTemp_; }
    void setM_dTemp(double value) { m_dTemp_ = value; }
    double m_dLoTemp() const { return m_dLoTemp_; }
    void setM_dLoTemp(double value) { m_dLoTemp_ = value; }
    double m_dGraphMinTemp() const { return m_dGraphMinTemp_; }
    void setM_dGraphMinTemp(double value) { m_dGraphMinTemp_ = value; }
    double m_dGraphMaxTemp() const { return m_dGraphMaxTemp_; }
    void setM_dGraphMaxTemp(double value) { m_dGraphMaxTemp_ = value; }
    double m_dPrevTemp() const { return m_dPrevTemp_; }
    void setM_dPrevTemp(double value) { m_dPrevTemp_ = value; }
    double m_dNextTemp() const { return m_dNextTemp_; }
    void setM_dNextTemp(double value) { m_dNextTemp_ = value; }
    int32_t m_iIcon() const { return m_iIcon_; }
    void setM_iIcon(int32_t code) { m_iIcon_ = code; }
    int m_efcMode() const { return m_efcMode_; }

    // The height of a temperature between the strip's minimum (0) and maximum (1).
    double normalised(double temperature) const;
    // The vertical position of a temperature in a piece of the given height.
    double yFor(double temperature, double height) const;
    // The dot's centre and the neighbours' dot centres (in the piece's own
    // coordinates); a missing neighbour is nullopt.
    zx::Point dotCenter() const;
    std::optional<zx::Point> leftPoint() const;
    std::optional<zx::Point> rightPoint() const;

protected:
    void drawRect(const zx::Rect& rect) override;
    void layoutSubviews() override { }

private:
    double m_dTemp_ { kUnset };
    double m_dLoTemp_ { kUnset };
    double m_dGraphMinTemp_ { kUnset };
    double m_dGraphMaxTemp_ { kUnset };
    double m_dPrevTemp_ { kUnset };
    double m_dNextTemp_ { kUnset };
    int32_t m_iIcon_ { 44 };
    int m_efcMode_ { 0 };
    int m_eclColorScheme { 0 };
};
