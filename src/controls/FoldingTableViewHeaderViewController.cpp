/*
 * Binds a section header's view to its title, detail and "+"/"–" labels and keeps one tap
 * recognizer on that view. Key, delegate and folded state are stored here first and then pushed to
 * the recognizer or label, so they can be set before either exists. Each route to a view, the
 * layout file or one handed in, ends in setView, which makes the recognizer and looks up the
 * indicator.
 */
#include "controls/FoldingTableViewHeaderViewController.h"

#include "controls/ControlLayoutClasses.h"
#include "controls/FoldingTableViewTapRecognizer.h"

#include "platform/gfx/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace zx;

namespace {

constexpr const char* kCollapsedSign = "+";
constexpr const char* kExpandedSign = "\u2013";

}

FoldingTableViewHeaderViewController::FoldingTableViewHeaderViewController(std::string nibName)
    : ViewController(std::move(nibName))
{
    outlet("titleLabel", &m_titleLabel);
    outlet("detailLabel", &m_detailLabel);
}

FoldingTableViewHeaderViewController::~FoldingTableViewHeaderViewController()
{
    // The view is shared and may outlive this controller, so the recognizer is taken off it here.
    if (m_tapRecognizer && m_tapRecognizer->view())
        m_tapRecognizer->view()->removeGestureRecognizer(m_tapRecognizer.get());
}

void FoldingTableViewHeaderViewController::loadView()
{
    // Runs before the base call, which builds the view from the layout file.
    ControlLayoutClasses::registerAll();
    ViewController::loadView();
    // The view of the layout file gets its tap recognizer like any other header view.
    if (auto loaded = viewPtr())
        setView(loaded);
}

void FoldingTableViewHeaderViewController::viewDidLoad()
{
    // Clearing the title also takes the label's layout height off the header, so a later title
    // adds just the height it needs.
    setDetailText("");
    setTitleText("");
}

void FoldingTableViewHeaderViewController::setView(std::shared_ptr<View> view)
{
    // Detach from the old view before the base call below replaces it.
    if (m_viewWasSet && m_tapRecognizer && m_tapRecognizer->view())
        m_tapRecognizer->view()->removeGestureRecognizer(m_tapRecognizer.get());
    View* header = view.get();
    ViewController::setView(std::move(view));
    // A recognizer's tapped view is fixed at construction, so a new view needs a new recognizer,
    // given the stored key and delegate.
    m_tapRecognizer = FoldingTableViewTapRecognizer::initWithTitle(m_fullTitle, header, m_tapDelegate);
    if (header)
        header->addGestureRecognizer(m_tapRecognizer);
    m_viewWasSet = true;
    if (!m_collapsedIndicatorLabel && header) {
        if (auto* indicator = dynamic_cast<Label*>(header->viewWithTag(kIndicatorTag))) {
            m_collapsedIndicatorLabel = indicator;
            // The state may have been set before there was a label to show it.
            showState();
        }
    }
}

void FoldingTableViewHeaderViewController::setTapDelegate(TapDelegate* delegate)
{
    m_tapDelegate = delegate;
    if (m_tapRecognizer)
        m_tapRecognizer->setTapDelegate(delegate);
}

void FoldingTableViewHeaderViewController::setFullTitle(const std::string& title)
{
    m_fullTitle = title;
    if (m_tapRecognizer)
        m_tapRecognizer->setFullTitle(title);
}

void FoldingTableViewHeaderViewController::setTitleText(const std::string& text)
{
    if (!m_titleLabel)
        return;
    m_titleLabel->setText(text);
    Rect label = m_titleLabel->frame();
    double height = 0;
    if (!text.empty()) {
        const Font& font = m_titleLabel->font();
        double limit = m_titleLabel->numberOfLines() > 0 ? font.lineHeight() * m_titleLabel->numberOfLines()
                                                         : std::numeric_limits<double>::infinity();
        // A line count of 0 means no limit.
        height = std::min(std::ceil(TextLayout::measure(text, font, label.width()).height), limit);
    }
    m_titleLabel->setFrame(Rect(label.origin, Size(label.width(), height)));
    if (View* header = isViewLoaded() ? view() : nullptr) {
        Rect frame = header->frame();
        // Swaps the label's old height for the new one: a header of 50 with a label going from 20
        // to 40 becomes 70.
        header->setFrame(Rect(frame.origin, Size(frame.width(), frame.height() - label.height() + height)));
    }
}

std::string FoldingTableViewHeaderViewController::titleText() const
{
    return m_titleLabel ? m_titleLabel->text() : std::string();
}

void FoldingTableViewHeaderViewController::setDetailText(const std::string& text)
{
    if (m_detailLabel)
        m_detailLabel->setText(text);
}

std::string FoldingTableViewHeaderViewController::detailText() const
{
    return m_detailLabel ? m_detailLabel->text() : std::string();
}

void FoldingTableViewHeaderViewController::setIsCollapsed(bool collapsed)
{
    m_isCollapsed = collapsed;
    showState();
}

void FoldingTableViewHeaderViewController::showState()
{
    if (m_collapsedIndicatorLabel)
        m_collapsedIndicatorLabel->setText(m_isCollapsed ? kCollapsedSign : kExpandedSign);
}
