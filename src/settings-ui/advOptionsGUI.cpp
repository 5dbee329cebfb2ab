/*
 * Edits three display settings: the start item of the days mode, measurement times on graphs, and
 * the graph interval. viewDidLoad copies the stored values into the controls, and each control's
 * action writes its value back and saves at once. The two start buttons act as a pair whose
 * colours are repainted from the stored option, half a second after a tap. Controls come from the
 * layout and may be missing, so they are checked for null before use. The selection table is
 * served by a separate object that this screen owns.
 */
#include "settings-ui/advOptionsGUI.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-ui/selectionDS.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/gfx/TextLayout.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/views/ScrollView.h"
#include "settings/screen/cfgScreen.h"
#include "settings/settingModes.h"

#include <algorithm>

namespace {

// Indexed by segment, so the order must match the segments in the layout. Option 4 maps to segment
// 2 and back; a stored 3 matches nothing and gives -1.
constexpr int kGraphOptions[] = { 1, 2, 4 };

void setLabel(zx::Label* label, const char* text)
{
    if (!label)
        return;
    label->setText(CTessalyLanguage::sharedLanguage()->translateFrom(text));
    SettingsListCells::fitWidth(*label);
}

// Shrinking to fit the width only works on one line: a label of several lines
// takes the largest size (down to three quarters of its own) at which its
// lines fit its height.
void fitLines(zx::Label& label)
{
    zx::Rect frame = label.frame();
    zx::Font font = label.font();
    double size = font.pointSize();
    const double smallest = size * 0.75;
    auto fits = [&](double points) {
        zx::Font candidate = font.withSize(points);
        double needed = zx::TextLayout::measure(label.text(), candidate, frame.width()).height;
        double room = std::min(frame.height(), label.numberOfLines() * candidate.lineHeight());
        return needed <= room + 0.5;
    };
    // Tries sizes in half-point steps: from 16 it goes 15.5, 15 and so on, and stops at 12 even if
    // the text still does not fit there. The half point of slack in the test absorbs rounding in
    // the measured height.
    while (size > smallest && !fits(size))
        size -= 0.5;
    label.setFont(font.withSize(size));
}

void setButtonTitle(zx::Button* button, const char* text)
{
    if (!button)
        return;
    auto title = CTessalyLanguage::sharedLanguage()->translateFrom(text);
    // The title is set for each state separately, so the translated text also shows while the
    // button is pressed or selected.
    for (unsigned state : { zx::ControlStateNormal, zx::ControlStateHighlighted, zx::ControlStateSelected })
        button->setTitle(title, state);
    SettingsListCells::fitWidth(*button->titleLabel());
}

void paintButton(zx::Button* button, bool chosen)
{
    if (!button)
        return;
    button->setBackgroundColor(chosen ? cfgScreen::iOS7BlueColor() : zx::Color(1, 1, 1));
    // The nearest grey to a middle grey that reads at 4.5:1 on the white button.
    button->setTitleColor(chosen ? zx::Color(1, 1, 1) : zx::Color::fromHex(0x767676), zx::ControlStateNormal);
}

} // namespace

advOptionsGUI::advOptionsGUI()
    : PreferencesScreen("advOptionsGUI")
{
    outlet("m_tableViewSelection", &m_selectionTable);
    outlet("m_pEnable", &m_enable);
    outlet("m_pLblEnable", &m_enableLabel);
    outlet("m_pStartupCurrent", &m_startupCurrentLabel);
    outlet("m_pStartupToday", &m_startupTodayLabel);
    outlet("m_pWhiteColorScheme", &m_whiteColorScheme);
    outlet("m_pbtnStartupCurrent", &m_current);
    outlet("m_pbtnStartupToday", &m_today);
    outlet("m_pStartup", &m_startup);
    outlet("m_pEnableTimeline", &m_timeline);
    outlet("m_pLblEnableTimeline", &m_timelineLabel);
    outlet("m_btnEnable", &m_enableButton);
    outlet("m_pSegment", &m_segment);
    outlet("m_pScrollView", &m_scroll);
    outlet("m_pSegmentLabel", &m_segmentLabel);
    outlet("m_pSegmentLabelWarn", &m_segmentWarn);
    action("switchTimelineValueChanged", [this] { switchTimelineValueChanged(); });
    action("btnCurrentTapped", [this] { btnCurrentTapped(); });
    action("btnTodayTapped", [this] { btnTodayTapped(); });
    action("segmentHistoryChanged", [this] { segmentHistoryChanged(); });
}

advOptionsGUI::~advOptionsGUI()
{
    // The timer's callback captures this screen, so a repaint still pending must be cancelled
    // before the buttons are released.
    if (m_buttonsTimer)
        m_buttonsTimer->invalidate();
    if (m_selectionTable) {
        m_selectionTable->setDataSource(nullptr);
        m_selectionTable->setDelegate(nullptr);
    }
}

int advOptionsGUI::segmentForGraphOption(int option)
{
    // The bound here and the one in graphOptionForSegment follow the length of kGraphOptions; all
    // three have to change together.
    for (int segment = 0; segment < 3; ++segment) {
        if (kGraphOptions[segment] == option)
            return segment;
    }
    return -1;
}

int advOptionsGUI::graphOptionForSegment(int segment)
{
    // A control without a selection reports -1, which becomes option 0. Since
    // segmentForGraphOption(0) is -1, that state also survives a save and reload without selecting
    // a segment.
    if (segment < 0 || segment > 2)
        return 0;
    return kGraphOptions[segment];
}

void advOptionsGUI::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    if (m_scroll) {
        // The content is as wide as the view but a scaled 300 units taller, so the screen scrolls
        // vertically only.
        auto size = view()->bounds().size;
        m_scroll->setContentSize(zx::Size(size.width, size.height + cfgService::scaleX(300)));
    }
    setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Advanced"));
    auto& cfg = settings();
    // Kept in a member because the table receives only a raw pointer to it; a local object would
    // be gone once this method returns.
    m_selection = std::make_shared<selectionDS>();
    m_selection->setDelegate(delegate());
    m_selection->setM_ctrl(navigationController());
    if (m_selectionTable) {
        SettingsListCells::styleTable(*m_selectionTable, false);
        m_selectionTable->setDataSource(m_selection.get());
        m_selectionTable->setDelegate(m_selection.get());
    }
    addOKButton();

    setButtonTitle(m_current.get(), "Current conditions");
    setButtonTitle(m_today.get(), "Today's forecast");
    setLabel(m_startup.get(), "Show at startup for 10-day mode");
    setLabel(m_timelineLabel.get(), "Show measurement times on temperature and pressure graphs");
    // Must follow setLabel: fitLines measures the translated text and starts from the font the
    // label has by then.
    if (m_timelineLabel) {
        m_timelineLabel->setTextColor(zx::Color(1, 1, 1));
        m_timelineLabel->setBackgroundColor(zx::Color(0, 0, 0, 0));
        fitLines(*m_timelineLabel);
    }
    // Any non-zero stored value shows as on, though the switch itself only ever writes 0 or 1.
    if (m_timeline)
        m_timeline->setOn(cfg.getHoursInTimeline() != 0);
    // An unknown stored option gives -1, and the control then keeps the selection it had from the
    // layout.
    int segment = segmentForGraphOption(cfg.getCCGraphOptions());
    if (m_segment && segment >= 0)
        m_segment->setSelectedSegmentIndex(segment);
    setLabel(m_segmentLabel.get(), "Select time interval for graph (hours)");
    setLabel(m_segmentWarn.get(),
        "Due to technical limitations graph cannot show forecast for locations added with U.S. Provider");
    // These three controls have no action on this screen, so whichever of them the layout supplies
    // is hidden.
    for (zx::View* hidden :
        std::initializer_list<zx::View*> { m_enable.get(), m_enableLabel.get(), m_enableButton.get() }) {
        if (hidden)
            hidden->setHidden(true);
    }
    updateButtons();
}

// Works from the stored option and not from the tapped button, so the colours show what was saved.
// Any value other than essCurrentConditions lights the forecast button.
void advOptionsGUI::updateButtons()
{
    bool current = settings().getSelectionOption() == essCurrentConditions;
    paintButton(m_current.get(), current);
    paintButton(m_today.get(), !current);
}

// The option is saved at once, but the repaint waits half a second. A second tap replaces the
// pending timer: taps at 0 and 0.3 seconds give one repaint, at 0.8, with the later choice.
void advOptionsGUI::chooseStartItem(int option)
{
    auto& cfg = settings();
    cfg.setSelectionOption(option);
    cfg.savePrefs();
    if (m_buttonsTimer)
        m_buttonsTimer->invalidate();
    m_buttonsTimer = zx::Timer::scheduled(0.5, false, [this] { updateButtons(); });
}

void advOptionsGUI::btnCurrentTapped()
{
    // The 0 has to equal essCurrentConditions, which updateButtons compares with, for this button
    // to light up.
    chooseStartItem(0);
}

void advOptionsGUI::btnTodayTapped()
{
    chooseStartItem(1);
}

void advOptionsGUI::switchTimelineValueChanged()
{
    auto& cfg = settings();
    cfg.setHoursInTimeline(m_timeline && m_timeline->isOn() ? 1 : 0);
    cfg.savePrefs();
}

void advOptionsGUI::segmentHistoryChanged()
{
    auto& cfg = settings();
    // Without a control, or with nothing selected, 0 is stored.
    cfg.setCCGraphOptions(graphOptionForSegment(m_segment ? m_segment->selectedSegmentIndex() : -1));
    cfg.savePrefs();
}
