#include "clock/clockModeList.h"

#include "screen-parts/clockModePopoverDelegate.h"

#include "settings/cfgService.h"
#include "settings/ecmClockMode.h"
#include "settings/ewpProvider.h"

#include "platform/ui/Label.h"
#include "platform/views/Touch.h"
#include "platform/views/View.h"

namespace {

// The list's own view: taps go back to the list by row.
class RowsView : public zx::View {
public:
    RowsView(const zx::Rect& frame, clockModeList& list)
        : zx::View(frame)
        , m_list(list)
    { }

    void touchesEnded(const zx::TouchSet& touches, const zx::Event*) override
    {
        if (touches.empty())
            return;
        int row = m_list.rowAtPoint((*touches.begin())->locationInView(this));
        if (row >= 0)
            m_list.selectRow(row);
    }

    // A list of choices to a reader: its rows, the current mode selected.
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::Table; }

private:
    clockModeList& m_list;
};

// One mode's row as the keyboard and a reader meet it: named by its mode,
// reached by the arrows, chosen by Enter, which taps its middle as a finger
// would (the list under it takes the tap).
class ModeListRow : public zx::View {
public:
    ModeListRow(const zx::Rect& frame, bool current)
        : zx::View(frame)
        , m_current(current)
    {
        setUserInteractionEnabled(false);
    }
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::TableCell; }
    bool isAccessibilityFocusable() const override { return true; }
    bool isAccessibilityEnabled() const override { return true; }
    bool isAccessibilitySelected() const override { return m_current; }

private:
    bool m_current;
};

} // namespace

clockModeList::clockModeList(int provider, int currentMode)
    : m_currentMode(currentMode)
{
    for (int mode = 0; mode <= ecmDewPoint; ++mode) {
        if (mode != ecmPrecipitationAmount || provider == ewpForeca)
            m_modes.push_back(mode);
    }
}

int clockModeList::rowAtPoint(zx::Point point) const
{
    if (point.x < 0 || point.x >= kWidth || point.y < 0)
        return -1;
    auto row = static_cast<size_t>(point.y / kRowHeight);
    return row < m_modes.size() ? static_cast<int>(row) : -1;
}

void clockModeList::selectRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_modes.size()) || !m_delegate)
        return;
    m_delegate->selectedValueType(m_modes[row]);
}

void clockModeList::loadView()
{
    zx::Size size = contentSize();
    auto root = std::make_shared<RowsView>(zx::Rect { 0, 0, size.width, size.height }, *this);
    // Opaque, so that the face's texts never read through the rows.
    root->setBackgroundColor(zx::Color::fromRGB8(28, 34, 44));
    root->setClipsToBounds(true);
    // A light rim, as the popover's arrow has, parts the list from the dark face.
    root->layer().setBorderWidth(1);
    root->layer().setBorderColor(zx::Color::fromRGB8(154, 166, 180));
    root->layer().setCornerRadius(6);
    auto translator = cfgService::sharedCfgService()->m_pLang();
    for (size_t i = 0; i < m_modes.size(); ++i) {
        int mode = m_modes[i];
        zx::Rect row { 0, kRowHeight * static_cast<double>(i), size.width, kRowHeight };
        if (mode == m_currentMode) {
            auto mark = zx::View::create(row);
            mark->setBackgroundColor(zx::Color::fromRGB8(46, 110, 190));
            mark->setUserInteractionEnabled(false);
            root->addSubview(mark);
        }
        auto element = std::make_shared<ModeListRow>(row, mode == m_currentMode);
        root->addSubview(element);
        auto label = zx::Label::create({ 14, 0, size.width - 28, kRowHeight });
        label->setText(cfgService::clockMode2Str(mode, translator.get()));
        label->setFont(zx::Font::systemFont(14));
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.6);
        label->setTextColor(zx::Color::white());
        label->setUserInteractionEnabled(false);
        element->addSubview(label);
        if (i + 1 < m_modes.size()) {
            auto rule = zx::View::create({ 0, row.origin.y + kRowHeight - 1, size.width, 1 });
            rule->setBackgroundColor(zx::Color(1, 1, 1, 0.12));
            rule->setUserInteractionEnabled(false);
            root->addSubview(rule);
        }
    }
    setView(root);
}
