/*
 * Builds a bar with one segmented control for the base map style and writes the chosen style to
 * the settings service. Construction only picks the service; initWithFrame must follow once a
 * shared_ptr owns the view, because the callbacks reach it through a weak pointer. A choice goes
 * from the control through indexDidChangeForSegmentedControl to the delegate and then to the
 * settings. updateControls carries the stored style the other way and clears the dirty flag.
 */
#include "map/eqRadarCtrlOptionsView.h"

#include "map/IPopoverPropertyChanged.h"
#include "map/UISegmentedControlAllChanges.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"

#include "platform/gfx/TextLayout.h"
#include "platform/views/TapGestureRecognizer.h"

#include <algorithm>

eqRadarCtrlOptionsView::eqRadarCtrlOptionsView(const zx::Rect& frame, std::shared_ptr<cfgService> cfg)
    : zx::View(frame)
    , m_pCfgService(cfg ? std::move(cfg) : cfgService::sharedCfgService())
{ }

void eqRadarCtrlOptionsView::initWithFrame(const zx::Rect& frame, bool blUpdateSize)
{
    setFrame(frame);
    // Once the control exists, a resize only moves it and shares out its width again; without
    // blUpdateSize a later call changes nothing but the bar's frame.
    if (blUpdateSize && m_pMapStyle) {
        m_pMapStyle->setFrame(styleFrame());
        fitSegments();
        return;
    }
    if (m_pMapStyle)
        return;
    setBackgroundColor(zx::Color(0.16, 0.17, 0.19));
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_pTapGesture = std::make_shared<zx::TapGestureRecognizer>([weak](zx::GestureRecognizer&) {
        if (auto bar = std::static_pointer_cast<eqRadarCtrlOptionsView>(weak.lock()))
            bar->dismissOptions();
    });
    // Touches still go on to the segmented control, although the gesture covers the whole bar.
    m_pTapGesture->setCancelsTouchesInView(false);
    addGestureRecognizer(m_pTapGesture);

    auto lang = CTessalyLanguage::sharedLanguage();
    std::vector<zx::SegmentedControl::Item> items;
    for (const char* title : { "Standard", "Satellite", "Hybrid" })
        items.emplace_back(cfgService::capitalizedString(lang->translateFrom(title)).value_or(title));
    m_pMapStyle = std::make_shared<UISegmentedControlAllChanges>(std::move(items));
    m_pMapStyle->setMomentary(true);
    m_pMapStyle->setReadsChoiceAsSelected(true);
    m_pMapStyle->setSegmentedControlStyle(zx::SegmentedControlStyle::Bar);
    m_pMapStyle->setFrame(styleFrame());
    m_pMapStyle->addAction(
        [weak](zx::Control& control, zx::ControlEvents) {
            auto bar = std::static_pointer_cast<eqRadarCtrlOptionsView>(weak.lock());
            if (bar)
                bar->indexDidChangeForSegmentedControl(static_cast<UISegmentedControlAllChanges&>(control));
        },
        zx::ControlEventValueChanged);
    bool light = m_pCfgService->getColorScheme() == eclLight;
    zx::Color text = light ? zx::Color(0, 0, 0) : zx::Color(1, 1, 1);
    m_pMapStyle->setTintColor(text);
    zx::TextAttributes normal;
    normal.font = zx::Font("HelveticaNeue-Light", 13);
    normal.textColor = text;
    m_pMapStyle->setTitleTextAttributes(normal, zx::ControlStateNormal);
    zx::TextAttributes highlighted;
    highlighted.textColor = zx::Color(1, 1, 1);
    m_pMapStyle->setTitleTextAttributes(highlighted, zx::ControlStateHighlighted);
    addSubview(m_pMapStyle);
    fitSegments();
    updateControls();
}

void eqRadarCtrlOptionsView::fitSegments()
{
    // Each segment gets its title's width and an equal share of the rest, so
    // a long title in one language still fits the control's fixed width.
    zx::Font font("HelveticaNeue-Light", 13);
    double total = 0;
    std::vector<double> widths;
    for (size_t i = 0; i < m_pMapStyle->numberOfSegments(); ++i) {
        widths.push_back(zx::TextLayout::measure(m_pMapStyle->titleForSegmentAtIndex(i), font).width + kTitlePadding);
        total += widths.back();
    }
    // Padded titles of 54, 54 and 34 total 142, so a control 220 wide has 78 to spare: 26 each,
    // giving 80, 80 and 60. When the titles need 220 or more, every segment gets 0, which leaves
    // the sizing to the control. The divisor is at least 1, so no segments means no division by
    // zero.
    double spare = (m_pMapStyle->bounds().width() - total) / std::max<size_t>(widths.size(), 1);
    for (size_t i = 0; i < widths.size(); ++i)
        m_pMapStyle->setWidth(spare > 0 ? widths[i] + spare : 0, i);
}

zx::Rect eqRadarCtrlOptionsView::styleFrame() const
{
    zx::Rect b = bounds();
    return { b.width() - 230, b.height() - 45, 220, 35 };
}

int eqRadarCtrlOptionsView::segmentForStyle(int style)
{
    // Styles 1 and 3 share the middle segment, so the mapping is not reversible: a stored 3 shows
    // segment 1, and choosing that segment stores 1.
    if (style == 1 || style == 3)
        return 1;
    if (style == 0 || style == 2)
        return style;
    return zx::SegmentedControl::noSegment;
}

int eqRadarCtrlOptionsView::styleForSegment(int segment)
{
    return segment == 2 ? 2 : segment == 1 ? 1 : 0;
}

void eqRadarCtrlOptionsView::updateControls()
{
    int segment = segmentForStyle(m_pCfgService->getRadarMap());
    if (m_pMapStyle && segment != zx::SegmentedControl::noSegment)
        m_pMapStyle->setSelectedSegmentIndex(segment);
    m_blDirty_ = false;
}

void eqRadarCtrlOptionsView::indexDidChangeForSegmentedControl(UISegmentedControlAllChanges& control)
{
    // The delegate hears of the choice before the style is compared or stored, so during this call
    // m_blDirty() and the stored style are still the old ones.
    if (m_pDelegate)
        m_pDelegate->propertyChanged(&control);
    int style = styleForSegment(control.selectedSegmentIndex());
    if (style == m_pCfgService->getRadarMap())
        return;
    m_blDirty_ = true;
    m_pCfgService->setRadarMap(style);
    m_pCfgService->savePrefs();
}

void eqRadarCtrlOptionsView::dismissOptions()
{
    // The typed null picks the overload that takes a control and says that no segment was chosen.
    if (m_pDelegate)
        m_pDelegate->propertyChanged(static_cast<zx::Control*>(nullptr));
}
