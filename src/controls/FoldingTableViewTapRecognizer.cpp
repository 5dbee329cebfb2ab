/*
 * Decides who gets a tap on a section header. When a touch begins, it fails if an enabled control
 * inside the header was hit; otherwise a recognized tap goes to the first direct subview that is a
 * TapDelegate under the finger, or else to the table's delegate with the header's key.
 */
#include "controls/FoldingTableViewTapRecognizer.h"

#include "controls/TapDelegate.h"

#include "platform/ui/Control.h"
#include "platform/views/Touch.h"
#include "platform/views/View.h"

using namespace zx;

FoldingTableViewTapRecognizer::FoldingTableViewTapRecognizer(
    std::string title, View* tappedView, TapDelegate* tapDelegate)
    : TapGestureRecognizer(
        [](GestureRecognizer& recognizer) { static_cast<FoldingTableViewTapRecognizer&>(recognizer).headerTapped(); })
    , m_tapDelegate(tapDelegate)
    , m_fullTitle(std::move(title))
    , m_tappedView(tappedView)
{ }

void FoldingTableViewTapRecognizer::headerTapped()
{
    if (!m_tappedView)
        return;
    // A small control inside the header (a switch of a map layer) takes the tap itself.
    for (const auto& subview : m_tappedView->subviews()) {
        if (!dynamic_cast<TapDelegate*>(subview.get()))
            continue;
        if (!subview->hitTest(locationInView(subview.get()), nullptr))
            continue;
        // The tap is already over, so the subview gets a began and ended pair with no touches in
        // it.
        subview->touchesBegan({}, nullptr);
        subview->touchesEnded({}, nullptr);
        return;
    }
    if (m_tapDelegate)
        m_tapDelegate->tappedWithIdentifier(m_tappedView, m_fullTitle);
}

void FoldingTableViewTapRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    for (const auto& touch : touches) {
        // Climbs from the touched view and stops below the header, so a touch on a label inside a
        // button still finds the button.
        for (View* view = touch ? touch->view() : nullptr; view && view != m_tappedView; view = view->superview()) {
            auto* control = dynamic_cast<Control*>(view);
            if (control && control->isEnabled() && control->isUserInteractionEnabled()) {
                setState(GestureRecognizerState::Failed);
                return;
            }
        }
    }
    TapGestureRecognizer::touchesBegan(touches, event);
}
