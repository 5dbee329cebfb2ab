/*
 * Folds the sections of a table by changing how many rows the base table is told about. Forwarder
 * stands between the base table and the owner: it answers row counts and headers from the folding
 * state and hands most other questions on. That state is kept under a section's key, its title or
 * a text made from its header's tag, so it survives a reload; two maps between keys and section
 * numbers are rebuilt before a reload. A tap or a call flips the state first and then inserts or
 * deletes the rows to match. A long section opens in two parts, the second brought in by a timer.
 */
#include "controls/FoldingTableView.h"

#include "platform/base/Format.h"
#include "platform/runtime/Timer.h"

#include <algorithm>
#include <cmath>

using namespace zx;

namespace {

constexpr const char* kPlainHeaderNib = "FoldingTableViewHeaderViewPlain";
constexpr const char* kGroupedHeaderNib = "FoldingTableViewHeaderViewGrouped";
// Row indexes start at 0, so this is the fifth row.
constexpr int kLastRowToScrollTo = 4;

// Key for a section without a title: a header tagged 7 gives "Tag 7".
std::string tagKey(long tag)
{
    return zx::format("Tag %ld", tag);
}

}

// What the plain table asks of its data source and delegate, answered by the
// folding table: the folded counts and the headers itself, the rest by the
// owner. Scroll reports are not passed on.
class FoldingTableView::Forwarder final : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Forwarder(FoldingTableView& table)
        : m_table(table)
    { }

    int numberOfSectionsInTableView(TableView&) override
    {
        int count = m_table.realSectionCount();
        // With fewer sections than before, the heights past the end are dropped: 8 stored heights
        // and a count of 5 leave 5. Missing ones are added when a height is asked for.
        if (auto& heights = m_table.m_headerHeightArray; heights && int(heights->size()) > count)
            heights->resize(size_t(std::max(0, count)));
        return count;
    }
    // The folded count, not the owner's: 0 for a collapsed section, and a reduced count while part
    // of an opening section still waits.
    int numberOfRowsInSection(TableView&, int section) override { return m_table.rowsShownInSection(section); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        if (!source())
            return nullptr;
        auto cell = source()->cellForRowAtIndexPath(tv, ip);
        // The lowest height met so far, cut to a whole number, later decides how many rows go in
        // at once when a section opens. A low value only makes that number larger.
        if (cell && cell->frame().height() < m_table.m_heightOfShortestCellSeen)
            m_table.m_heightOfShortestCellSeen = int(cell->frame().height());
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override
    {
        return m_table.realTitle(section);
    }
    std::optional<std::string> titleForFooterInSection(TableView& tv, int section) override
    {
        return source() ? source()->titleForFooterInSection(tv, section) : std::nullopt;
    }
    bool canEditRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        // Without an owner, rows can be edited but, by the next method, not moved.
        return source() ? source()->canEditRowAtIndexPath(tv, ip) : true;
    }
    bool canMoveRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        return source() && source()->canMoveRowAtIndexPath(tv, ip);
    }
    void commitEditingStyle(TableView& tv, TableViewCellEditingStyle style, const IndexPath& ip) override
    {
        if (source())
            source()->commitEditingStyle(tv, style, ip);
    }
    void moveRowAtIndexPath(TableView& tv, const IndexPath& from, const IndexPath& to) override
    {
        if (source())
            source()->moveRowAtIndexPath(tv, from, to);
    }

    double heightForRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        return delegate() ? delegate()->heightForRowAtIndexPath(tv, ip) : TableView::automaticDimension;
    }
    double heightForHeaderInSection(TableView& tv, int section) override
    {
        if (delegate()) {
            double answer = delegate()->heightForHeaderInSection(tv, section);
            // An automatic height from the owner counts as no answer, and the height of the header
            // view is used instead.
            if (answer != TableView::automaticDimension)
                return answer;
        }
        return m_table.headerHeightForSection(section);
    }
    double heightForFooterInSection(TableView& tv, int section) override
    {
        return delegate() ? delegate()->heightForFooterInSection(tv, section) : TableView::automaticDimension;
    }
    std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override
    {
        return m_table.headerViewForSection(section);
    }
    std::shared_ptr<View> viewForFooterInSection(TableView& tv, int section) override
    {
        return delegate() ? delegate()->viewForFooterInSection(tv, section) : nullptr;
    }
    void willDisplayCell(TableView& tv, TableViewCell& cell, const IndexPath& ip) override
    {
        if (delegate())
            delegate()->willDisplayCell(tv, cell, ip);
    }
    bool shouldHighlightRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        return delegate() ? delegate()->shouldHighlightRowAtIndexPath(tv, ip) : true;
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        return delegate() ? delegate()->willSelectRowAtIndexPath(tv, ip) : std::optional(ip);
    }
    void didSelectRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        if (delegate())
            delegate()->didSelectRowAtIndexPath(tv, ip);
    }
    std::optional<IndexPath> willDeselectRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        return delegate() ? delegate()->willDeselectRowAtIndexPath(tv, ip) : std::optional(ip);
    }
    void didDeselectRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        if (delegate())
            delegate()->didDeselectRowAtIndexPath(tv, ip);
    }
    void accessoryButtonTappedForRowWithIndexPath(TableView& tv, const IndexPath& ip) override
    {
        if (delegate())
            delegate()->accessoryButtonTappedForRowWithIndexPath(tv, ip);
    }
    TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        return delegate() ? delegate()->editingStyleForRowAtIndexPath(tv, ip) : TableViewCellEditingStyle::Delete;
    }
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        return delegate() ? delegate()->titleForDeleteConfirmationButtonForRowAtIndexPath(tv, ip) : "Delete";
    }
    bool shouldIndentWhileEditingRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        return delegate() ? delegate()->shouldIndentWhileEditingRowAtIndexPath(tv, ip) : true;
    }
    void willBeginEditingRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        if (delegate())
            delegate()->willBeginEditingRowAtIndexPath(tv, ip);
    }
    void didEndEditingRowAtIndexPath(TableView& tv, const IndexPath& ip) override
    {
        if (delegate())
            delegate()->didEndEditingRowAtIndexPath(tv, ip);
    }
    IndexPath targetIndexPathForMoveFromRowAtIndexPath(
        TableView& tv, const IndexPath& from, const IndexPath& proposed) override
    {
        return delegate() ? delegate()->targetIndexPathForMoveFromRowAtIndexPath(tv, from, proposed) : proposed;
    }

private:
    // Read anew at each call, so a change of owner takes effect without registering this object
    // again.
    TableViewDataSource* source() const { return m_table.m_realDataSource; }
    TableViewDelegate* delegate() const { return m_table.m_realDelegate; }

    // The table owns this object through m_forwarder, so the reference does not outlive what it
    // points to.
    FoldingTableView& m_table;
};

FoldingTableView::FoldingTableView(const Rect& frame, TableViewStyle style)
    : TableView(frame, style)
    , m_forwarder(std::make_unique<Forwarder>(*this))
{ }

FoldingTableView::~FoldingTableView()
{
    // A timer, the header controllers and the base table can each still point at this object or
    // its forwarder. All are detached here, because m_forwarder is destroyed before the base
    // class's destructor runs.
    cancelRemainingRows();
    for (auto& [section, controller] : m_mapHeaderControllers)
        controller->setTapDelegate(nullptr);
    TableView::setDataSource(nullptr);
    TableView::setDelegate(nullptr);
}

void FoldingTableView::setDataSource(TableViewDataSource* dataSource)
{
    m_realDataSource = dataSource;
    // Without an owner the base table gets no data source at all, rather than a forwarder with
    // nothing to ask.
    TableView::setDataSource(dataSource ? m_forwarder.get() : nullptr);
}

void FoldingTableView::setDelegate(TableViewDelegate* delegate)
{
    m_realDelegate = delegate;
    // The forwarder is installed even for a null owner, since the headers and their heights come
    // from this class and not from the owner alone.
    TableView::setDelegate(m_forwarder.get());
}

// ---- Asking the owner --------------------------------------------------------------------

int FoldingTableView::realSectionCount()
{
    return m_realDataSource ? m_realDataSource->numberOfSectionsInTableView(*this) : 0;
}

int FoldingTableView::realRowCount(int section)
{
    // A negative count from the owner is taken as no rows.
    return m_realDataSource ? std::max(0, m_realDataSource->numberOfRowsInSection(*this, section)) : 0;
}

std::optional<std::string> FoldingTableView::realTitle(int section)
{
    return m_realDataSource ? m_realDataSource->titleForHeaderInSection(*this, section) : std::nullopt;
}

int FoldingTableView::rowsShownInSection(int section)
{
    // Asked before the folding state: a section that is opening is already marked as expanded, and
    // its real count would include rows not yet inserted.
    if (section == m_temporaryRowCountOverrideSectionIdx)
        return m_temporaryRowCountOverride;
    if (isSectionCollapsed(section))
        return 0;
    return realRowCount(section);
}

// ---- Section keys ------------------------------------------------------------------------

std::optional<std::string> FoldingTableView::keyForSection(int section) const
{
    auto it = m_sectionIdxToHeaderTitleMap.find(section);
    return it == m_sectionIdxToHeaderTitleMap.end() ? std::nullopt : std::optional(it->second);
}

std::optional<int> FoldingTableView::sectionForKey(const std::string& key) const
{
    auto it = m_headerTitleToSectionIdxMap.find(key);
    return it == m_headerTitleToSectionIdxMap.end() ? std::nullopt : std::optional(it->second);
}

bool FoldingTableView::isSectionCollapsed(int section) const
{
    auto key = keyForSection(section);
    // A section whose key is not recorded counts as expanded.
    if (!key)
        return false;
    auto it = m_headerTitleToIsCollapsedMap.find(*key);
    return it != m_headerTitleToIsCollapsedMap.end() && it->second;
}

FoldingTableViewHeaderViewController* FoldingTableView::headerControllerForSection(int section) const
{
    auto it = m_mapHeaderControllers.find(section);
    return it == m_mapHeaderControllers.end() ? nullptr : it->second.get();
}

void FoldingTableView::recordSectionKey(int section, const std::string& key)
{
    // Two sections with the same key share one folding state, and the key leads to the section
    // recorded last.
    m_sectionIdxToHeaderTitleMap[section] = key;
    m_headerTitleToSectionIdxMap[key] = section;
}

void FoldingTableView::reinitializeSectionIndexReferences()
{
    // Only the lookups by position are rebuilt. The folding states stay, so a section that moves
    // from 2 to 3 with its title unchanged is still collapsed afterwards.
    if (m_headerHeightArray)
        m_headerHeightArray->clear();
    m_headerTitleToSectionIdxMap.clear();
    m_sectionIdxToHeaderTitleMap.clear();
    for (int section = 0; section < realSectionCount(); ++section) {
        std::optional<std::string> key = realTitle(section);
        if (!key && m_realDelegate) {
            // A header made only to read its tag is kept until the section
            // shows, instead of being made anew on every reload.
            std::shared_ptr<View> header;
            if (auto* controller = headerControllerForSection(section))
                header = controller->viewPtr();
            else if (auto asked = m_headersAsked.find(section); asked != m_headersAsked.end())
                header = asked->second;
            else if ((header = m_realDelegate->viewForHeaderInSection(*this, section)))
                m_headersAsked[section] = header;
            if (header)
                key = tagKey(header->tag() == 0 && section != 0 ? section : header->tag());
        }
        if (key)
            recordSectionKey(section, *key);
    }
}

// ---- Headers -----------------------------------------------------------------------------

std::string FoldingTableView::getHeaderViewNibName() const
{
    return style() == TableViewStyle::Grouped ? kGroupedHeaderNib : kPlainHeaderNib;
}

void FoldingTableView::setTextOnFoldingTableViewHeaderViewController(
    FoldingTableViewHeaderViewController& controller, const std::string& title)
{
    // The full text keeps the bar and serves as the key, while the labels show the parts:
    // "Fruit|12" gives "Fruit" and "12". Only the first bar splits, so "a|b|c" gives "a" and
    // "b|c".
    controller.setFullTitle(title);
    size_t bar = title.find('|');
    if (bar == std::string::npos) {
        controller.setTitleText(title);
        return;
    }
    controller.setTitleText(title.substr(0, bar));
    controller.setDetailText(title.substr(bar + 1));
}

std::shared_ptr<FoldingTableViewHeaderViewController> FoldingTableView::makeHeaderController()
{
    auto controller = FoldingTableViewHeaderViewController::initWithNibName(getHeaderViewNibName());
    // The controller keeps a pointer to this table, which the destructor clears again.
    controller->setTapDelegate(this);
    return controller;
}

std::shared_ptr<View> FoldingTableView::headerViewForSection(int section)
{
    std::shared_ptr<FoldingTableViewHeaderViewController> controller;
    // Controllers are kept by section number, so asking again returns the same view instead of
    // loading another.
    if (auto it = m_mapHeaderControllers.find(section); it != m_mapHeaderControllers.end())
        controller = it->second;
    bool isNew = !controller;
    std::optional<std::string> title = realTitle(section);
    std::string key;
    if (isNew && title) {
        controller = makeHeaderController();
        View* view = controller->view();
        Rect frame = view->frame();
        // The width from the nib is replaced by the table's; the height stays and later becomes
        // the header height.
        view->setFrame(Rect(frame.origin, Size(this->frame().width(), frame.height())));
        setTextOnFoldingTableViewHeaderViewController(*controller, *title);
        key = *title;
    } else if (isNew) {
        controller = makeHeaderController();
        std::shared_ptr<View> owned;
        if (auto asked = m_headersAsked.find(section); asked != m_headersAsked.end()) {
            // A header fetched earlier for its tag is used up here, so the owner is not asked
            // twice for the same section.
            owned = std::move(asked->second);
            m_headersAsked.erase(asked);
        } else if (m_realDelegate) {
            owned = m_realDelegate->viewForHeaderInSection(*this, section);
        }
        if (owned) {
            if (owned->tag() == 0 && section != 0)
                owned->setTag(section);
            controller->setView(owned);
        } else {
            m_mapHeaderControllers.erase(section);
        }
        key = tagKey(controller->view()->tag());
        controller->setFullTitle(key);
    } else if (!title) {
        key = tagKey(controller->view()->tag());
        controller->setFullTitle(key);
        // A kept header without a title is not requested again; the tap delegate receives the
        // existing view instead.
        if (m_pTapDelegate)
            m_pTapDelegate->viewForHeaderInSectionEx(*this, section, controller->view(), true);
    } else {
        key = *title;
    }
    // During a toggle without a view, the section is reloaded before its state is flipped, so the
    // header has to show the opposite of what is stored. A key met for the first time starts
    // expanded.
    if (auto it = m_headerTitleToIsCollapsedMap.find(key); it != m_headerTitleToIsCollapsedMap.end())
        controller->setIsCollapsed(section == m_toggleHeaderIdx ? !it->second : it->second);
    else
        m_headerTitleToIsCollapsedMap[key] = false;
    recordSectionKey(section, key);
    // Heights are recorded only once headerHeightForSection has created the list, and fractions
    // are cut off: 22.5 is stored as 22.
    if (m_headerHeightArray)
        recordHeaderHeight(section, int(controller->view()->frame().height()));
    if (isNew)
        m_mapHeaderControllers[section] = controller;
    return controller->viewPtr();
}

void FoldingTableView::recordHeaderHeight(int section, int height)
{
    auto& heights = *m_headerHeightArray;
    // With 2 heights stored, a height of 30 for section 5 fills places 2 to 5 with 30, and places
    // 2 to 4 keep it until their own headers are made.
    if (int(heights.size()) <= section)
        heights.resize(size_t(section) + 1, height);
    heights[size_t(section)] = height;
}

double FoldingTableView::headerHeightForSection(int section)
{
    if (section < 0)
        return 0;
    if (!m_headerHeightArray) {
        m_headerHeightArray.emplace();
        m_headerHeightArray->reserve(size_t(std::max(0, realSectionCount())) + 5);
    }
    // The headers up to this section are made in order, as each one records its height while it is
    // built. If a pass adds nothing, the loop ends with 0 instead of running forever.
    while (int(m_headerHeightArray->size()) <= section) {
        size_t before = m_headerHeightArray->size();
        headerViewForSection(int(before));
        if (m_headerHeightArray->size() == before)
            return 0;
    }
    return (*m_headerHeightArray)[size_t(section)];
}

// ---- Folding -----------------------------------------------------------------------------

void FoldingTableView::tappedWithIdentifier(View* view, const std::string& identifier)
{
    // Disabling taps stops only the folding; the tap delegate is still told, and after the fold,
    // so it finds the new state.
    if (!m_blDisableTapHeader)
        toggleSectionCollapsedForTitle(identifier, view, TableViewRowAnimation::Fade);
    if (m_pTapDelegate)
        m_pTapDelegate->tappedWithIdentifier(view, identifier);
}

void FoldingTableView::setIsCollapsed(bool collapsed, const std::string& title)
{
    setIsCollapsed(collapsed, title, nullptr, TableViewRowAnimation::Fade);
}

void FoldingTableView::setIsCollapsed(bool collapsed, const std::string& title, View* view)
{
    setIsCollapsed(collapsed, title, view, TableViewRowAnimation::Fade);
}

void FoldingTableView::setIsCollapsed(
    bool collapsed, const std::string& title, View* view, TableViewRowAnimation animation)
{
    auto it = m_headerTitleToIsCollapsedMap.find(title);
    if (it != m_headerTitleToIsCollapsedMap.end()) {
        // Asking for the state the section already has does nothing.
        if (it->second != collapsed)
            toggleSectionCollapsedForTitle(title, view, animation);
        return;
    }
    // No header has been made under this title yet. The state is stored for the first one to pick
    // up, and the section is reloaded if its key is already known.
    m_headerTitleToIsCollapsedMap[title] = collapsed;
    if (auto section = sectionForKey(title)) {
        reinitializeSectionIndexReferences();
        TableView::reloadSections({ *section }, animation);
    }
}

void FoldingTableView::toggleSectionCollapsedForTitle(
    const std::string& title, View* headerView, TableViewRowAnimation animation)
{
    auto found = sectionForKey(title);
    // A title without a recorded section is ignored.
    if (!found)
        return;
    int section = *found;
    bool wasCollapsed = m_headerTitleToIsCollapsedMap[title];
    bool expanding = wasCollapsed;
    // With a view at hand, its indicator and controller are changed in place and the header stays
    // on screen. Without one, the section is reloaded to refresh the header.
    if (headerView) {
        if (auto* indicator
            = dynamic_cast<Label*>(headerView->viewWithTag(FoldingTableViewHeaderViewController::kIndicatorTag)))
            indicator->setText(expanding ? "\u2013" : "+");
        if (auto* controller = headerControllerForSection(section); controller && controller->view() == headerView)
            controller->setIsCollapsed(!expanding);
    } else {
        // The stored state is still the old one during this reload, so the table gets the old row
        // count, and the insertion or deletion below starts from it. The index is set only for
        // this one call.
        m_toggleHeaderIdx = section;
        TableView::reloadSections({ section }, TableViewRowAnimation::None);
        m_toggleHeaderIdx = -1;
    }
    // Flipped before the rows change, because the base table's row count is answered from this
    // map.
    m_headerTitleToIsCollapsedMap[title] = !wasCollapsed;

    if (!expanding) {
        // Rows still waiting to come in are not shown: fold only what the table shows.
        int shown = TableView::numberOfRowsInSection(section);
        // The reduced count has to go along with the timer: it takes precedence over the folding
        // state and would still report rows for a collapsed section.
        if (section == m_temporaryRowCountOverrideSectionIdx) {
            cancelRemainingRows();
            m_temporaryRowCountOverrideSectionIdx = -1;
        }
        // If 11 of 100 rows have been inserted, only those 11 are deleted.
        int rows = std::min(realRowCount(section), shown);
        std::vector<IndexPath> paths;
        for (int row = 0; row < rows; ++row)
            paths.emplace_back(section, row);
        // The base method is called on purpose: the section is already marked as collapsed, and
        // this class's own version would drop all the paths.
        TableView::deleteRowsAtIndexPaths(paths, animation);
        return;
    }

    // Another section's rows still waiting come in now, so that only one section waits.
    if (m_pendingRows)
        insertRemainingRows();
    int rows = realRowCount(section);
    // Enough rows to fill the table even if all are as low as the lowest seen: a height of 480 and
    // cells of 44 give 11, so of 100 rows 89 wait. The lower bound of 1 prevents a division by
    // zero.
    int atOnce = int(std::ceil(frame().height() / std::max(1, m_heightOfShortestCellSeen)));
    bool later = rows > atOnce;
    if (later) {
        // Set before the insertion, so that the count given to the table equals the number of rows
        // inserted.
        m_temporaryRowCountOverride = atOnce;
        m_temporaryRowCountOverrideSectionIdx = section;
        rows = atOnce;
    }
    std::vector<IndexPath> paths;
    for (int row = 0; row < rows; ++row)
        paths.emplace_back(section, row);
    TableView::insertRowsAtIndexPaths(paths, animation);
    // Rows of the last section open at the bottom and may lie out of sight. With 3 rows it scrolls
    // to row 2, with 11 to row 4.
    if (section == realSectionCount() - 1)
        TableView::scrollToRowAtIndexPath(
            IndexPath(section, std::min(rows - 1, kLastRowToScrollTo)), TableViewScrollPosition::None, true);
    if (later) {
        // The timer holds no ownership, so waiting rows do not keep a discarded table alive.
        std::weak_ptr<View> weak = shared_from_this();
        m_pendingRows = Timer::scheduled(kRemainingRowsDelay, false, [weak] {
            if (auto self = std::static_pointer_cast<FoldingTableView>(weak.lock()))
                self->insertRemainingRows();
        });
    }
}

void FoldingTableView::insertRemainingRows()
{
    // Reached from the timer or earlier, when another section opens; cancelling first keeps the
    // timer from firing a second time for the same rows.
    cancelRemainingRows();
    int section = m_temporaryRowCountOverrideSectionIdx;
    if (section < 0)
        return;
    int from = m_temporaryRowCountOverride;
    // Cleared before the insertion, so that the table is then told the full count.
    m_temporaryRowCountOverrideSectionIdx = -1;
    // Counted again, because the data may have changed during the wait. If 11 rows are shown and
    // no more than 11 remain, nothing is inserted.
    int rows = realRowCount(section);
    std::vector<IndexPath> paths;
    for (int row = from; row < rows; ++row)
        paths.emplace_back(section, row);
    if (!paths.empty())
        TableView::insertRowsAtIndexPaths(paths, TableViewRowAnimation::None);
}

// Forgets the rows waiting to come in and the count that stood for them.
void FoldingTableView::cancelRemainingRows()
{
    // The section index stays set, since insertRemainingRows reads it right after this call; the
    // callers clear it themselves.
    if (m_pendingRows) {
        m_pendingRows->invalidate();
        m_pendingRows.reset();
    }
}

void FoldingTableView::expandIfCollapsed(int section)
{
    if (!isSectionCollapsed(section))
        return;
    // The key exists here, because a section without one is never reported as collapsed.
    toggleSectionCollapsedForTitle(*keyForSection(section), nullptr, TableViewRowAnimation::Fade);
}

std::vector<IndexPath> FoldingTableView::unfoldedOnly(const std::vector<IndexPath>& paths) const
{
    std::vector<IndexPath> kept;
    // A collapsed section shows no rows, so changes to its rows have nothing to act on. They
    // appear when it opens, as the owner's count is read then.
    std::copy_if(paths.begin(), paths.end(), std::back_inserter(kept),
        [this](const IndexPath& ip) { return !isSectionCollapsed(ip.section); });
    return kept;
}

// ---- Rows under a header ------------------------------------------------------------------

void FoldingTableView::contentOffsetDidChange()
{
    // The base class goes first, so that the fading works on the cells visible at the new
    // position.
    TableView::contentOffsetDidChange();
    fadeRowsUnderHeaders();
}

void FoldingTableView::layoutSubviews()
{
    // Layout can bring in or move cells without any scrolling, so the fading is worked out here
    // too.
    TableView::layoutSubviews();
    fadeRowsUnderHeaders();
}

// A row sliding under the header that stays at the top of a plain table fades
// as it goes, when the owner wants that.
void FoldingTableView::fadeRowsUnderHeaders()
{
    bool fade = m_autoHideItemUnderSection && style() == TableViewStyle::Plain;
    // Once fading is switched off, one more pass runs while rows are still faded, to bring them
    // back to full alpha.
    if (!fade && !m_rowsFaded)
        return;
    double top = contentOffset().y + contentInset().top;
    bool faded = false;
    for (TableViewCell* cell : visibleCells()) {
        double alpha = 1;
        auto ip = indexPathForCell(cell);
        if (fade && ip) {
            Rect header = rectForHeaderInSection(ip->section);
            // A header that would have scrolled past the top is taken to stay there. With the top
            // at 100 and a header 30 high, its lower edge is at 130; a row from 108 to 152 has 22
            // of its 44 points below that and gets alpha 0.5.
            double headerBottom = std::max(top, header.minY()) + header.height();
            Rect row = cell->frame();
            if (row.height() > 0 && row.minY() < headerBottom)
                alpha = std::clamp((row.maxY() - headerBottom) / row.height(), 0.0, 1.0);
        }
        faded = faded || alpha < 1;
        // Set without animation, so the fade follows the scrolling even when rows are being
        // inserted or deleted with one.
        if (cell->alpha() != alpha)
            View::performWithoutAnimation([cell, alpha] { cell->setAlpha(alpha); });
    }
    m_rowsFaded = faded;
}

// ---- The plain table's operations --------------------------------------------------------

void FoldingTableView::reloadData()
{
    // The keys come first: the base reload asks for row counts, and whether a section is collapsed
    // is looked up by its key.
    reinitializeSectionIndexReferences();
    TableView::reloadData();
}

void FoldingTableView::endUpdates()
{
    // Section numbers may have shifted during the batch, so the keys are matched to them again
    // before the base table asks for counts.
    reinitializeSectionIndexReferences();
    TableView::endUpdates();
}

void FoldingTableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation)
{
    auto kept = unfoldedOnly(paths);
    if (!kept.empty())
        TableView::insertRowsAtIndexPaths(kept, animation);
}

void FoldingTableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation)
{
    auto kept = unfoldedOnly(paths);
    if (!kept.empty())
        TableView::deleteRowsAtIndexPaths(kept, animation);
}

void FoldingTableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation)
{
    // What remains after filtering may be empty, and then the base table is not called at all.
    auto kept = unfoldedOnly(paths);
    if (!kept.empty())
        TableView::reloadRowsAtIndexPaths(kept, animation);
}

void FoldingTableView::scrollToRowAtIndexPath(
    const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    // The row has to be in the table before it can be scrolled to, so a collapsed section is
    // opened first. A negative row only opens the section.
    expandIfCollapsed(indexPath.section);
    if (indexPath.row >= 0)
        TableView::scrollToRowAtIndexPath(indexPath, position, animated);
}

void FoldingTableView::selectRowAtIndexPath(
    std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position)
{
    // An empty index path opens nothing and is passed on as it is.
    if (indexPath)
        expandIfCollapsed(indexPath->section);
    TableView::selectRowAtIndexPath(indexPath, animated, position);
}

void FoldingTableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    // Deselecting opens a collapsed section too, so the row exists when the base table looks for
    // it.
    expandIfCollapsed(indexPath.section);
    TableView::deselectRowAtIndexPath(indexPath, animated);
}
