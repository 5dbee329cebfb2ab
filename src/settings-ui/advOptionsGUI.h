#pragma once

#include "settings-kit/PreferencesScreen.h"

#include <memory>

class selectionDS;

namespace zx {
class Button;
class Label;
class ScrollView;
class SegmentedControl;
class Switch;
class TableView;
class Timer;
}

// User interface: the item the days mode shows first, measurement times on
// the graphs, and the graph's time interval. Every choice is stored and saved
// at once.
class advOptionsGUI : public PreferencesScreen {
public:
    advOptionsGUI();
    ~advOptionsGUI() override;

    zx::Button* m_pbtnStartupCurrent() const { return m_current.get(); }
    zx::Button* m_pbtnStartupToday() const { return m_today.get(); }
    zx::Switch* m_pEnableTimeline() const { return m_timeline.get(); }
    zx::SegmentedControl* m_pSegment() const { return m_segment.get(); }
    zx::Label* m_pStartup() const { return m_startup.get(); }
    zx::Label* m_pLblEnableTimeline() const { return m_timelineLabel.get(); }
    zx::Label* m_pSegmentLabel() const { return m_segmentLabel.get(); }
    zx::Label* m_pSegmentLabelWarn() const { return m_segmentWarn.get(); }
    zx::TableView* m_tableViewSelection() const { return m_selectionTable.get(); }

    void viewDidLoad() override;
    void updateButtons();
    void switchTimelineValueChanged();
    void btnCurrentTapped();
    void btnTodayTapped();
    void segmentHistoryChanged();

    // The segment of a stored graph option (1, 2, 4), -1 for any other value.
    static int segmentForGraphOption(int option);
    // The graph option of a segment, 0 when none is selected.
    static int graphOptionForSegment(int segment);

private:
    void chooseStartItem(int option);

    std::shared_ptr<selectionDS> m_selection;
    std::shared_ptr<zx::TableView> m_selectionTable;
    std::shared_ptr<zx::Switch> m_enable;
    std::shared_ptr<zx::Label> m_enableLabel;
    std::shared_ptr<zx::Label> m_startupCurrentLabel;
    std::shared_ptr<zx::Label> m_startupTodayLabel;
    std::shared_ptr<zx::Label> m_whiteColorScheme;
    std::shared_ptr<zx::Button> m_current;
    std::shared_ptr<zx::Button> m_today;
    std::shared_ptr<zx::Label> m_startup;
    std::shared_ptr<zx::Switch> m_timeline;
    std::shared_ptr<zx::Label> m_timelineLabel;
    std::shared_ptr<zx::Button> m_enableButton;
    std::shared_ptr<zx::SegmentedControl> m_segment;
    std::shared_ptr<zx::ScrollView> m_scroll;
    std::shared_ptr<zx::Label> m_segmentLabel;
    std::shared_ptr<zx::Label> m_segmentWarn;
    std::shared_ptr<zx::Timer> m_buttonsTimer;
};
