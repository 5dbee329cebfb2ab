#pragma once

#include "platform/views/View.h"

#include <memory>
#include <optional>
#include <string>

class IPopoverPropertyChanged;
class UISegmentedControlAllChanges;
class cfgService;

namespace zx {
class TapGestureRecognizer;
}

// The bar under the map page that the page curl uncovers: the base map
// style (standard, satellite, hybrid). A choice or a tap elsewhere on the bar
// tells the delegate, which curls the page down; a changed style is stored
// and marks the bar dirty, so the page reloads once it is down.
class eqRadarCtrlOptionsView : public zx::View {
public:
    using Text = std::optional<std::string>;

    eqRadarCtrlOptionsView(const zx::Rect& frame, std::shared_ptr<cfgService> cfg);
    void initWithFrame(const zx::Rect& frame, bool blUpdateSize);

    void setStatusDelegate(IPopoverPropertyChanged* delegate) { m_pDelegate = delegate; }
    IPopoverPropertyChanged* statusDelegate() const { return m_pDelegate; }
    void updateControls();
    void indexDidChangeForSegmentedControl(UISegmentedControlAllChanges& control);
    void dismissOptions();
    bool m_blDirty() const { return m_blDirty_; }
    void setM_blDirty(bool dirty) { m_blDirty_ = dirty; }
    UISegmentedControlAllChanges* mapStyle() const { return m_pMapStyle.get(); }

    // The segment of a stored style, and the style of a segment.
    static int segmentForStyle(int style);
    static int styleForSegment(int segment);

private:
    static constexpr double kTitlePadding = 4;
    zx::Rect styleFrame() const;
    void fitSegments();

    std::shared_ptr<zx::TapGestureRecognizer> m_pTapGesture;
    std::shared_ptr<UISegmentedControlAllChanges> m_pMapStyle;
    IPopoverPropertyChanged* m_pDelegate { nullptr };
    std::shared_ptr<cfgService> m_pCfgService;
    bool m_blDirty_ { false };
};
