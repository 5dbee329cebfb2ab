#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace zx {
class View;
}
class clockModePopoverDelegate;

// The content of the clock-mode popover: one row per clock mode the
// location's provider offers (the precipitation amounts only with provider
// 2), the current mode marked; a tap on a row reports its mode.
class clockModeList : public zx::ViewController {
public:
    static constexpr double kRowHeight = 36;
    static constexpr double kWidth = 180;

    clockModeList(int provider, int currentMode);

    void setDelegate(clockModePopoverDelegate* delegate) { m_delegate = delegate; }
    const std::vector<int>& modes() const { return m_modes; }
    int currentMode() const { return m_currentMode; }
    zx::Size contentSize() const { return { kWidth, kRowHeight * static_cast<double>(m_modes.size()) }; }
    // A tap on a row (0 at the top).
    void selectRow(int row);
    // The row under a point of the content view, -1 outside.
    int rowAtPoint(zx::Point point) const;

    void loadView() override;

private:
    std::vector<int> m_modes;
    int m_currentMode { 0 };
    clockModePopoverDelegate* m_delegate { nullptr };
};
