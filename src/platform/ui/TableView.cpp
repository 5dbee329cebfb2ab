/*
 * Shows a data source's sections and rows as a scrolling list, with cells only for rows in sight
 * or being moved. rebuildGeometry asks for counts and heights and fills m_sections; layoutRows and
 * layoutHeaders read it, place the views and keep them in m_visible, m_headers and m_footers. Row
 * and section edits first renumber m_visible and m_selected through remapCells, then rebuild, then
 * lay out, because cells are keyed by index path. Touches lead to selection, to a swipe that
 * offers a delete button, or to lifting a row and dropping it elsewhere.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/Label.h"
#include "platform/views/AccessibilityNotice.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/Touch.h"

#include "platform/base/GLibHandles.h"

#include <algorithm>
#include <glib.h>
#include <utility>

namespace zx {

// rebuildGeometry uses the same value when there is no delegate, so a delegate that does not
// override this gets the same layout as none at all.
double TableViewDelegate::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return TableView::automaticDimension;
}

double TableViewDelegate::heightForHeaderInSection(TableView&, int)
{
    return TableView::automaticDimension;
}

double TableViewDelegate::heightForFooterInSection(TableView&, int)
{
    return TableView::automaticDimension;
}

namespace {

    // A negative height counts as no answer, and the caller puts the table's own default in its
    // place. Zero is a real height: a header of 0 takes no room and layoutHeaders makes no view
    // for it.
    bool bad(double height)
    {
        return height < 0;
    }

}

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame)
    , m_style(style)
{
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::fromHex(0xefeff4) : Color::white());
    setAlwaysBounceVertical(true);
    if (style == TableViewStyle::Grouped) {
        m_rowHeight = 44;
    }
}

namespace {

    void eraseTable(std::vector<TableView*>& tables, TableView* table)
    {
        tables.erase(std::remove(tables.begin(), tables.end(), table), tables.end());
    }

    // A grouped table's section titles stand in capitals, in every script
    // that has them.
    std::string upperCased(const std::string& text)
    {
        // g_utf8_strup returns a new string that has to be freed, hence the holder. The result can
        // be longer than the input, as when one German sharp s becomes two letters.
        GLibString upper(g_utf8_strup(text.c_str(), gssize(text.size())));
        if (!upper)
            return text;
        return std::string(upper.get());
    }

    // The holder of a title the table makes itself, with its label, so that
    // layout finds the label without searching the holder's subviews.
    class SectionTitleView : public View {
    public:
        explicit SectionTitleView(std::shared_ptr<Label> label)
            : m_label(std::move(label))
        {
            addSubview(m_label);
        }
        Label& label() const { return *m_label; }

    private:
        std::shared_ptr<Label> m_label;
    };

} // namespace

TableViewDataSource::~TableViewDataSource()
{
    // Loops over a copy, because setDataSource(nullptr) erases the table from m_tables on the way.
    // Afterwards no listed table points at the destroyed data source.
    for (auto* table : std::vector<TableView*>(m_tables))
        table->setDataSource(nullptr);
}

TableViewDelegate::~TableViewDelegate()
{
    // A copy again, since setDelegate erases from m_tables. It also hands the null pointer on to
    // ScrollView, so both levels let go.
    for (auto* table : std::vector<TableView*>(m_tables))
        table->setDelegate(nullptr);
}

TableView::~TableView()
{
    // Takes the table out of both lists, whose owners would otherwise call a destroyed table from
    // their destructors. The link methods are used because the setters would also ask a dying
    // table for layout.
    linkDataSource(nullptr);
    linkDelegate(nullptr);
}

// Keeps both ends in step: the pointer here and the m_tables list over there. Returning early for
// the same data source keeps the table from being listed twice.
void TableView::linkDataSource(TableViewDataSource* dataSource)
{
    if (m_dataSource == dataSource)
        return;
    if (m_dataSource)
        eraseTable(m_dataSource->m_tables, this);
    m_dataSource = dataSource;
    if (dataSource)
        dataSource->m_tables.push_back(this);
}

// Does for the delegate what linkDataSource does for the data source.
void TableView::linkDelegate(TableViewDelegate* delegate)
{
    if (m_tableDelegate == delegate)
        return;
    if (m_tableDelegate)
        eraseTable(m_tableDelegate->m_tables, this);
    m_tableDelegate = delegate;
    if (delegate)
        delegate->m_tables.push_back(this);
}

// Asks nothing of the new data source yet. Clearing m_loaded makes the next layoutSubviews run
// reloadData, so data source and delegate can be set one after the other and cost one load.
void TableView::setDataSource(TableViewDataSource* dataSource)
{
    linkDataSource(dataSource);
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    linkDelegate(delegate);
    // ScrollView keeps a pointer of its own, which has to change together with m_tableDelegate.
    ScrollView::setDelegate(delegate);
    m_loaded = false;
    setNeedsLayout();
}

// Used for rows the delegate gives no height for. Before the first load it is enough to store the
// number; later the positions in m_sections depend on it and must be worked out again.
void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    if (m_loaded)
        reloadData();
}

// A negative height brings back the defaults in defaultHeaderHeight. Zero takes away the headers
// the delegate gives no height for.
void TableView::setSectionHeaderHeight(double height)
{
    m_sectionHeaderHeight = height;
    if (m_loaded)
        reloadData();
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = height;
    if (m_loaded)
        reloadData();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // Cells learn only whether to show a line, so both single line styles reach them alike. Cells
    // made later get this in configureCell.
    for (auto& [ip, cell] : m_visible)
        cell->setShowsSeparator(style != TableViewCellSeparatorStyle::None);
}

void TableView::setSeparatorColor(const Color& color)
{
    m_separatorColor = color;
    for (auto& [ip, cell] : m_visible)
        cell->setSeparatorColor(color);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (m_tableHeaderView)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    if (m_tableHeaderView)
        addSubview(m_tableHeaderView);
    // The height of this view pushes every section down, so all positions are rebuilt. Before the
    // first load reloadData will do it.
    if (m_loaded) {
        rebuildGeometry();
        setNeedsLayout();
    }
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (m_tableFooterView)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(view);
    if (m_tableFooterView)
        addSubview(m_tableFooterView);
    // The footer view stands where the last section ends, a place that rebuildGeometry works out.
    if (m_loaded) {
        rebuildGeometry();
        setNeedsLayout();
    }
}

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        // The background takes no touches and sits at index 0, behind the cells; layoutRows
        // inserts cells at index 1 while there is a background.
        m_backgroundView->setUserInteractionEnabled(false);
        insertSubviewAtIndex(m_backgroundView, 0);
    }
    setNeedsLayout();
}

// Geometry ---------------------------------------------------------------------

double TableView::defaultHeaderHeight(int section) const
{
    // A height set on the table wins over the defaults below, zero included.
    if (m_sectionHeaderHeight >= 0)
        return m_sectionHeaderHeight;
    // The data source methods take a table that is not const, so const is cast away just to ask
    // for the title.
    auto* self = const_cast<TableView*>(this);
    bool titled = m_dataSource && m_dataSource->titleForHeaderInSection(*self, section);
    if (m_style == TableViewStyle::Plain)
        return titled ? 22 : 0;
    // Untitled grouped sections still need a gap: 35 above the first and 18 above the others. With
    // an untitled footer of 18, rows of neighbouring sections stand 36 apart.
    return titled ? 38 : (section == 0 ? 35 : 18);
}

// Follows defaultHeaderHeight, except that the first section is not special.
double TableView::defaultFooterHeight(int section) const
{
    if (m_sectionFooterHeight >= 0)
        return m_sectionFooterHeight;
    auto* self = const_cast<TableView*>(this);
    bool titled = m_dataSource && m_dataSource->titleForFooterInSection(*self, section);
    if (m_style == TableViewStyle::Plain)
        return titled ? 22 : 0;
    return titled ? 34 : 18;
}

// Turns counts and heights into running positions, so that later lookups need no callbacks. In a
// plain table a titled header of 22 and three rows of 44 give rowY 22, 66 and 110; without a
// footer the section is 154 high, and the next one starts there. Cells do not move here, so
// callers lay out afterwards.
void TableView::rebuildGeometry()
{
    m_sections.clear();
    double y = m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
    // Without a data source there are no sections, and a negative count is taken as none.
    int count = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < count; ++s) {
        Section section;
        section.y = y;
        double header = m_tableDelegate ? m_tableDelegate->heightForHeaderInSection(*this, s) : automaticDimension;
        section.headerHeight = bad(header) ? defaultHeaderHeight(s) : header;
        double rowY = y + section.headerHeight;
        int rows = std::max(0, m_dataSource->numberOfRowsInSection(*this, s));
        for (int r = 0; r < rows; ++r) {
            double h = m_tableDelegate ? m_tableDelegate->heightForRowAtIndexPath(*this, { s, r }) : automaticDimension;
            h = bad(h) ? m_rowHeight : h;
            section.rowY.push_back(rowY);
            section.rowHeights.push_back(h);
            rowY += h;
        }
        double footer = m_tableDelegate ? m_tableDelegate->heightForFooterInSection(*this, s) : automaticDimension;
        section.footerHeight = bad(footer) ? defaultFooterHeight(s) : footer;
        section.height = rowY + section.footerHeight - y;
        y += section.height;
        m_sections.push_back(std::move(section));
    }
    if (m_tableFooterView) {
        Rect f = m_tableFooterView->frame();
        m_tableFooterView->setFrame(Rect(0, y, bounds().width(), f.height()));
        y += f.height();
    }
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame(Rect(0, 0, bounds().width(), m_tableHeaderView->frame().height()));
    // layoutSubviews compares this width with the bounds to notice that the table was resized.
    setContentSize(Size(bounds().width(), y));
}

// Answers from the last rebuildGeometry and not from the data source, so it gives 0 before the
// first load and for a section out of range.
int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return int(m_sections[size_t(section)].rowY.size());
}

// Checks the section as well, since a bad one has 0 rows. Code that indexes m_sections by path
// relies on this.
bool TableView::isValid(const IndexPath& ip) const
{
    return ip.row >= 0 && ip.row < numberOfRowsInSection(ip.section);
}

Rect TableView::rectForSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    auto& s = m_sections[size_t(section)];
    return Rect(0, s.y, bounds().width(), s.height);
}

Rect TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    auto& s = m_sections[size_t(section)];
    return Rect(0, s.y, bounds().width(), s.headerHeight);
}

// Measured back from the end of the section, because the footer's own top is not stored.
Rect TableView::rectForFooterInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    auto& s = m_sections[size_t(section)];
    return Rect(0, s.y + s.height - s.footerHeight, bounds().width(), s.footerHeight);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const
{
    if (!isValid(ip))
        return {};
    auto& s = m_sections[size_t(ip.section)];
    return Rect(0, s.rowY[size_t(ip.row)], bounds().width(), s.rowHeights[size_t(ip.row)]);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const
{
    if (p.x < 0 || p.x >= bounds().width())
        return std::nullopt;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        auto& sec = m_sections[s];
        if (p.y < sec.y || p.y >= sec.y + sec.height)
            continue;
        // Finds the first row that starts below the point; the row before it is the candidate.
        // With rowY 22, 66 and 110, a point at 70 finds the entry 110, so the candidate is row 1.
        // A point on a border belongs to the lower row.
        auto it = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), p.y);
        // The point lies in the header, or the section has no rows.
        if (it == sec.rowY.begin())
            return std::nullopt;
        size_t r = size_t(it - sec.rowY.begin()) - 1;
        // Past the end of the last row lies the footer, which is no row.
        if (p.y < sec.rowY[r] + sec.rowHeights[r])
            return IndexPath(int(s), int(r));
        return std::nullopt;
    }
    return std::nullopt;
}

// Cells ------------------------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    // The cell leaves the pool before it is handed out, so no two rows get the same one. Null
    // tells the data source to make a new cell.
    auto it = m_reusable.find(identifier);
    if (it == m_reusable.end() || it->second.empty())
        return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// Gives null for a row without a cell, such as one scrolled out of sight, so callers check the
// result.
TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& ip) const
{
    auto it = m_visible.find(ip);
    return it == m_visible.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() const
{
    std::vector<TableViewCell*> cells;
    // m_visible can hold more than is on screen: layoutRows allows a point of margin and keeps a
    // lifted cell wherever it is. Hence the second test.
    Rect visible(contentOffset(), bounds().size);
    for (auto& [ip, cell] : m_visible)
        if (cell->frame().intersects(visible))
            cells.push_back(cell.get());
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    std::vector<IndexPath> paths;
    Rect visible(contentOffset(), bounds().size);
    for (auto& [ip, cell] : m_visible)
        if (cell->frame().intersects(visible))
            paths.push_back(ip);
    return paths;
}

// Searches the whole map, as it is keyed by path. A cell that is fading out has left the map and
// gets no path, so a late tap on it does nothing.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (auto& [ip, c] : m_visible)
        if (c.get() == cell)
            return ip;
    return std::nullopt;
}

// Knows only headers in use now; layoutHeaders erases those that leave the screen.
View* TableView::headerViewForSection(int section) const
{
    auto it = m_headers.find(section);
    return it == m_headers.end() ? nullptr : it->second.get();
}

// Sets what the table decides about a cell. Running it for each cell from the data source keeps a
// reused cell from bringing along the selection or edit state of its former row.
void TableView::configureCell(TableViewCell& cell, const IndexPath& ip)
{
    cell.setTableView(this);
    bool canEdit = m_dataSource->canEditRowAtIndexPath(*this, ip);
    // A row that may not be edited gets None without asking the delegate. An editable row in a
    // table without a delegate gets Delete.
    auto style = !canEdit ? TableViewCellEditingStyle::None
        : m_tableDelegate ? m_tableDelegate->editingStyleForRowAtIndexPath(*this, ip)
                          : TableViewCellEditingStyle::Delete;
    cell.setEditingStyle(style);
    cell.setShowsReorderControl(m_dataSource->canMoveRowAtIndexPath(*this, ip));
    cell.setShouldIndentWhileEditing(
        !m_tableDelegate || m_tableDelegate->shouldIndentWhileEditingRowAtIndexPath(*this, ip));
    cell.setEditing(m_editing, false);
    cell.setSelected(m_selected.count(ip) > 0);
    cell.setShowsSeparator(m_separatorStyle != TableViewCellSeparatorStyle::None);
    cell.setSeparatorColor(m_separatorColor);
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& ip)
{
    auto cell = m_dataSource->cellForRowAtIndexPath(*this, ip);
    // A data source that returns no cell gets a blank one, so that layoutRows has something to
    // place.
    if (!cell)
        cell = TableViewCell::create(TableViewCellStyle::Default);
    configureCell(*cell, ip);
    return cell;
}

// Takes a cell off the table and stores it under its identifier. Alpha goes back to 1 because
// dropCellAnimated may have faded it. Without an identifier the cell is not stored.
void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell)
{
    cell->removeFromSuperview();
    cell->setAlpha(1);
    if (!cell->reuseIdentifier().empty())
        m_reusable[cell->reuseIdentifier()].push_back(cell);
}

// Lets a removed row fade, and slide by its own width for Left and Right. The cell joins the pool
// only when the animation is over; sooner, a new row could take it while it is still fading.
void TableView::dropCellAnimated(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation)
{
    if (animation == TableViewRowAnimation::None || !View::areAnimationsEnabled()) {
        enqueue(cell);
        return;
    }
    std::weak_ptr<View> weak = shared_from_this();
    // The fading cell owns the animation that owns this completion: a strong
    // capture would keep the cell alive after the table is gone.
    std::weak_ptr<TableViewCell> weakCell = cell;
    View::animateWithDuration(
        0.3,
        [cell, animation] {
            cell->setAlpha(0);
            Rect f = cell->frame();
            if (animation == TableViewRowAnimation::Left)
                cell->setFrame(f.offsetBy(-f.width(), 0));
            else if (animation == TableViewRowAnimation::Right)
                cell->setFrame(f.offsetBy(f.width(), 0));
        },
        [this, weak, weakCell](bool) {
            auto dropped = weakCell.lock();
            if (dropped && !weak.expired())
                enqueue(dropped);
        });
}

// Decides which rows are wanted, puts away cells that are out of sight, then places or makes the
// rest. Putting away comes first so that the data source can dequeue those very cells for the rows
// coming in.
void TableView::layoutRows()
{
    if (!m_dataSource)
        return;
    Rect visible(contentOffset(), bounds().size);
    // One point more above and below, so a row that ends exactly at the edge still overlaps: with
    // the top at 100, a row ending at 100 reaches past 99.
    visible = visible.insetBy(0, -1);
    double width = bounds().width();
    std::map<IndexPath, Rect> wanted;
    auto place = [&](const IndexPath& original, const Rect& r) {
        // During a move, rows that have a cell are noted even when their new place is out of
        // sight; the loops below test the rect again.
        if (r.intersects(visible) || m_visible.count(original))
            wanted[original] = r;
    };
    if (m_moving) {
        // Rows are shown in the order the move makes: the moving row sits at its current target.
        for (size_t s = 0; s < m_sections.size(); ++s) {
            std::vector<IndexPath> order;
            for (size_t r = 0; r < m_sections[s].rowY.size(); ++r)
                if (IndexPath(int(s), int(r)) != m_moving->from)
                    order.emplace_back(int(s), int(r));
            // The target counts rows with the lifted one taken out. Lifting row 0 of four to
            // target 2 turns 1, 2, 3 into 1, 2, 0, 3. The std::min keeps the insertion inside the
            // list.
            if (m_moving->current.section == int(s))
                order.insert(order.begin() + std::min<long>(m_moving->current.row, long(order.size())), m_moving->from);
            double y = m_sections[s].y + m_sections[s].headerHeight;
            for (auto& ip : order) {
                double h = m_sections[size_t(ip.section)].rowHeights[size_t(ip.row)];
                // The lifted row takes up its height, which leaves the gap, but gets no place here
                // because continueMove keeps its cell under the finger.
                if (ip != m_moving->from)
                    place(ip, Rect(0, y, width, h));
                y += h;
            }
        }
    } else {
        for (size_t s = 0; s < m_sections.size(); ++s) {
            auto& sec = m_sections[s];
            // A section wholly out of sight is passed over without walking its rows.
            if (sec.y > visible.maxY() || sec.y + sec.height < visible.minY())
                continue;
            for (size_t r = 0; r < sec.rowY.size(); ++r) {
                Rect rect(0, sec.rowY[r], width, sec.rowHeights[r]);
                if (rect.intersects(visible))
                    wanted[IndexPath(int(s), int(r))] = rect;
            }
        }
    }
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // The lifted cell must stay in m_visible even when its old place has scrolled away, since
        // endMove renumbers it there.
        bool moving = m_moving && it->first == m_moving->from;
        Rect visibleNow = wanted.count(it->first) ? wanted[it->first] : Rect();
        if (!moving && (!wanted.count(it->first) || !visibleNow.intersects(visible))) {
            enqueue(it->second);
            // erase returns the following entry, as the erased iterator can no longer be advanced.
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [ip, rect] : wanted) {
        if (!rect.intersects(visible))
            continue;
        auto it = m_visible.find(ip);
        if (it != m_visible.end()) {
            it->second->setFrame(rect);
            continue;
        }
        auto cell = makeCell(ip);
        m_visible[ip] = cell;
        const Rect cellFrame = rect; // clang before 16 cannot capture a structured binding
        // layoutAnimated may call this inside an animation. A new cell has to appear in place, not
        // glide there from whatever frame it had before.
        View::performWithoutAnimation([&] {
            cell->setFrame(cellFrame);
            cell->layoutIfNeeded();
        });
        // The delegate hears of the cell once it has its frame and before it joins the table, so
        // its changes are there from the start.
        if (m_tableDelegate)
            m_tableDelegate->willDisplayCell(*this, *cell, ip);
        // Low among the subviews, so that cells pass under section headers but stay above the
        // background.
        insertSubviewAtIndex(cell, m_backgroundView ? 1 : 0);
    }
}

// The delegate's view comes first, then a title from the data source. With neither the result is
// null, and any height kept for the section stays blank.
std::shared_ptr<View> TableView::makeHeaderView(int section, bool footer)
{
    if (m_tableDelegate) {
        auto view = footer ? m_tableDelegate->viewForFooterInSection(*this, section)
                           : m_tableDelegate->viewForHeaderInSection(*this, section);
        if (view)
            return view;
    }
    auto title = footer ? m_dataSource->titleForFooterInSection(*this, section)
                        : m_dataSource->titleForHeaderInSection(*this, section);
    if (!title)
        return nullptr;
    auto label = Label::create();
    bool plain = m_style == TableViewStyle::Plain;
    std::string text = *title;
    if (!plain && !footer)
        text = upperCased(text);
    label->setText(text);
    label->setFont(plain ? Font::boldSystemFont(14) : Font::systemFont(13));
    label->setTextColor(plain ? Color::black() : Color::fromHex(0x6d6d72));
    label->setNumberOfLines(plain ? 1 : 0);
    label->setTag(1);
    auto holder = std::make_shared<SectionTitleView>(label);
    holder->setUserInteractionEnabled(false);
    if (plain)
        holder->setBackgroundColor(Color::fromHex(0xf7f7f7));
    return holder;
}

void TableView::layoutHeaders()
{
    if (!m_dataSource)
        return;
    Rect visible(contentOffset(), bounds().size);
    // Serves headers and footers alike, with the matching map passed in. Views out of sight are
    // removed and are asked for again when they come back.
    auto update = [&](std::map<int, std::shared_ptr<View>>& views, bool footer) {
        for (int s = 0; s < int(m_sections.size()); ++s) {
            Rect r = footer ? rectForFooterInSection(s) : rectForHeaderInSection(s);
            if (!footer && m_style == TableViewStyle::Plain && r.height() > 0) {
                // A plain table's header stays at the top while its section is in sight.
                Rect section = rectForSection(s);
                double top = contentOffset().y + contentInset().top;
                // For a section from 100 to 300 with a header of 22, a top edge at 150 puts the
                // header at 150. At 290 it stops at 278, pushed up by the end of its section, and
                // at 50 it rests at 100. The std::max keeps the upper bound of the clamp from
                // falling below the lower one.
                double y = std::clamp(top, r.y(), std::max(r.y(), section.maxY() - r.height()));
                r = Rect(r.x(), y, r.width(), r.height());
            }
            bool show = r.height() > 0 && r.intersects(visible);
            auto it = views.find(s);
            if (!show) {
                if (it != views.end()) {
                    it->second->removeFromSuperview();
                    views.erase(it);
                }
                continue;
            }
            if (it == views.end()) {
                auto view = makeHeaderView(s, footer);
                if (!view)
                    continue;
                it = views.emplace(s, view).first;
                // After a reload the delegate may return a view that is still in the table. It is
                // not added again, so it keeps its place among the subviews.
                if (view->superview() != this) {
                    addSubview(view);
                    // A view just added gets its frame without animation, so that the setFrame
                    // below leaves nothing to animate.
                    View::performWithoutAnimation([&] { view->setFrame(r); });
                }
            }
            it->second->setFrame(r);
            // Only a title the table made has its label placed; a delegate's
            // own header view lays out its subviews itself.
            if (auto* title = dynamic_cast<SectionTitleView*>(it->second.get())) {
                auto* label = &title->label();
                bool plain = m_style == TableViewStyle::Plain;
                // Grouped titles keep 6 points from the rows: in a header of 38 the label runs
                // from 10 to 32, and in a footer of 34 it starts at 6 and is 28 high.
                Rect inner = plain
                    ? Rect(15, 0, r.width() - 30, r.height())
                    : Rect(15, footer ? 6 : r.height() - 28, r.width() - 30, footer ? r.height() - 6 : 22);
                label->setFrame(inner);
            }
        }
    };
    update(m_headers, false);
    update(m_footers, true);
}

// Inside beginUpdates this does nothing, and the outermost endUpdates lays out once for the whole
// batch. The rows have to be renumbered and the geometry rebuilt before the call.
void TableView::layoutAnimated(bool animated)
{
    if (m_updateDepth > 0)
        return;
    if (!animated || !View::areAnimationsEnabled()) {
        layoutRows();
        layoutHeaders();
        return;
    }
    View::animateWithDuration(0.3, [this] {
        layoutRows();
        layoutHeaders();
    });
}

void TableView::layoutSubviews()
{
    // The load that setDataSource and setDelegate put off happens here, when the bounds are known.
    if (!m_loaded && m_dataSource)
        reloadData();
    // Taking the content offset as its origin keeps the background still while the rows scroll
    // over it.
    if (m_backgroundView)
        m_backgroundView->setFrame(Rect(contentOffset(), bounds().size));
    // The table has become wider or narrower. Heights are asked for again, since a delegate may
    // derive them from the width; half a point of tolerance ignores rounding.
    if (m_loaded && !m_sections.empty() && std::abs(contentSize().width - bounds().width()) > 0.5)
        rebuildGeometry();
    layoutRows();
    layoutHeaders();
    ScrollView::layoutSubviews();
}

// Scrolling brings rows in and out at once, without waiting for a layout pass. Animation is off so
// that cells follow the offset even inside someone else's animation block. Before the first load
// there is nothing to place.
void TableView::contentOffsetDidChange()
{
    if (!m_loaded)
        return;
    if (m_backgroundView)
        m_backgroundView->setFrame(Rect(contentOffset(), bounds().size));
    View::performWithoutAnimation([this] {
        layoutRows();
        layoutHeaders();
    });
}

// Reloading --------------------------------------------------------------------

void TableView::reloadData()
{
    // Set before any callback runs, so that methods which load on demand do not start a second
    // reload from inside this one.
    m_loaded = true;
    // Asked before the cells are put away and handed back at the end, once the new cells exist.
    auto focusedRow = KeyboardFocus::shared().rowBeforeReload(*this);
    for (auto& [ip, cell] : m_visible)
        enqueue(cell);
    m_visible.clear();
    // A header or footer the delegate hands back again stays where it is, with
    // its drawn pictures; only those it no longer gives leave the table.
    auto formerHeaders = std::exchange(m_headers, {});
    auto formerFooters = std::exchange(m_footers, {});
    m_confirming.reset();
    // With no move under way layoutRows goes by the plain geometry; the old paths may mean other
    // rows after the reload.
    m_moving.reset();
    rebuildGeometry();
    // Has to follow rebuildGeometry, because isValid checks against the new counts. Selected paths
    // that still exist stay selected.
    std::erase_if(m_selected, [this](const IndexPath& ip) { return !isValid(ip); });
    Point offset = contentOffset();
    Point clamped(std::clamp(offset.x, minimumContentOffset().x, maximumContentOffset().x),
        std::clamp(offset.y, minimumContentOffset().y, maximumContentOffset().y));
    // With fewer rows the old offset may lie beyond the end. During a drag the offset is left to
    // the finger.
    if (!isDragging() && clamped != offset)
        setContentOffset(clamped);
    View::performWithoutAnimation([this] {
        layoutRows();
        layoutHeaders();
    });
    auto dropFormer = [](const std::map<int, std::shared_ptr<View>>& former,
                          const std::map<int, std::shared_ptr<View>>& now) {
        for (const auto& [s, view] : former) {
            // Looks through all sections, because the delegate may return the same view for
            // another section than before.
            bool kept = std::any_of(now.begin(), now.end(), [&](const auto& entry) { return entry.second == view; });
            if (!kept)
                view->removeFromSuperview();
        }
    };
    dropFormer(formerHeaders, m_headers);
    dropFormer(formerFooters, m_footers);
    KeyboardFocus::shared().rowAfterReload(*this, focusedRow);
}

// Gives each cell and each selected path the index path that map returns for it; no path means the
// row is leaving, so its cell is dropped and its selection forgotten. Callers pass a map from old
// numbers to new ones and call rebuildGeometry afterwards.
void TableView::remapCells(
    const std::function<std::optional<IndexPath>(const IndexPath&)>& map, TableViewRowAnimation animation)
{
    // A separate map is filled, because writing new paths into m_visible could overwrite cells not
    // yet visited: with rows 1 and 2 both moving down one, row 1 would land on row 2.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> remapped;
    for (auto& [ip, cell] : m_visible) {
        if (auto to = map(ip))
            remapped[*to] = cell;
        else
            dropCellAnimated(cell, animation);
    }
    m_visible = std::move(remapped);
    std::set<IndexPath> selected;
    for (auto& ip : m_selected)
        if (auto to = map(ip))
            selected.insert(*to);
    m_selected = std::move(selected);
    if (m_confirming) {
        if (auto* cell = cellForRowAtIndexPath(*m_confirming))
            cell->setShowingDeleteConfirmation(false);
        m_confirming.reset();
    }
}

// Section numbers do not shift here, so only the named sections lose their cells, header and
// footer. Layout then asks for them afresh, and all other cells stay as they are.
void TableView::reloadSections(const std::set<int>& sections, TableViewRowAnimation animation)
{
    remapCells(
        [&](const IndexPath& ip) -> std::optional<IndexPath> {
            if (sections.count(ip.section))
                return std::nullopt;
            return ip;
        },
        animation);
    for (int s : sections) {
        for (auto* views : { &m_headers, &m_footers })
            if (auto it = views->find(s); it != views->end()) {
                it->second->removeFromSuperview();
                views->erase(it);
            }
    }
    rebuildGeometry();
    layoutAnimated(animation != TableViewRowAnimation::None);
}

// The numbers in sections are those after the insertion. The set runs in rising order, which the
// loop needs: inserting 0 and 1 takes section 0 first to 1 and then to 2.
void TableView::insertSections(const std::set<int>& sections, TableViewRowAnimation animation)
{
    remapCells(
        [&](const IndexPath& ip) -> std::optional<IndexPath> {
            int s = ip.section;
            for (int inserted : sections)
                if (inserted <= s)
                    ++s;
            return IndexPath(s, ip.row);
        },
        animation);
    // These maps are keyed by section number, which has shifted, so all the views go and
    // layoutHeaders asks for them again.
    for (auto* views : { &m_headers, &m_footers }) {
        for (auto& [s, view] : *views)
            view->removeFromSuperview();
        views->clear();
    }
    rebuildGeometry();
    layoutAnimated(animation != TableViewRowAnimation::None);
}

// The numbers are those before the deletion. A section moves up by the number of deleted ones
// before it: without 1 and 3, section 4 becomes 2.
void TableView::deleteSections(const std::set<int>& sections, TableViewRowAnimation animation)
{
    remapCells(
        [&](const IndexPath& ip) -> std::optional<IndexPath> {
            if (sections.count(ip.section))
                return std::nullopt;
            int below = int(std::count_if(sections.begin(), sections.end(), [&](int s) { return s < ip.section; }));
            return IndexPath(ip.section - below, ip.row);
        },
        animation);
    for (auto* views : { &m_headers, &m_footers }) {
        for (auto& [s, view] : *views)
            view->removeFromSuperview();
        views->clear();
    }
    rebuildGeometry();
    layoutAnimated(animation != TableViewRowAnimation::None);
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation)
{
    std::vector<IndexPath> sorted(paths);
    // Paths name places after the insertion, so they must be applied from the top. Inserting rows
    // 1 and 2 moves row 1 to 2 and then to 3; in reverse order it would stop at 2, where a new row
    // belongs.
    std::sort(sorted.begin(), sorted.end());
    remapCells(
        [&](const IndexPath& ip) -> std::optional<IndexPath> {
            IndexPath to = ip;
            for (auto& inserted : sorted)
                if (inserted.section == to.section && inserted.row <= to.row)
                    ++to.row;
            return to;
        },
        animation);
    rebuildGeometry();
    layoutAnimated(animation != TableViewRowAnimation::None);
    // New rows fade in where they appear.
    if (animation != TableViewRowAnimation::None && View::areAnimationsEnabled())
        for (auto& ip : sorted)
            if (auto* cell = cellForRowAtIndexPath(ip)) {
                // The cell is made see-through outside the animation, so the fade starts from 0.
                // New rows out of sight have no cell and are passed over.
                View::performWithoutAnimation([cell] { cell->setAlpha(0); });
                View::animateWithDuration(0.3, [cell] { cell->setAlpha(1); });
            }
}

// The paths are those before the deletion, and the set drops repeated ones so that none counts
// twice. Without rows 1 and 3, row 4 becomes row 2. The data source must already report the new
// count, since rebuildGeometry asks at once.
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation)
{
    std::set<IndexPath> deleted(paths.begin(), paths.end());
    remapCells(
        [&](const IndexPath& ip) -> std::optional<IndexPath> {
            if (deleted.count(ip))
                return std::nullopt;
            int above = int(std::count_if(deleted.begin(), deleted.end(),
                [&](const IndexPath& d) { return d.section == ip.section && d.row < ip.row; }));
            return IndexPath(ip.section, ip.row - above);
        },
        animation);
    rebuildGeometry();
    layoutAnimated(animation != TableViewRowAnimation::None);
}

// Dropping just these cells makes layoutRows ask the data source for them again; heights are read
// anew for the whole table.
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation)
{
    std::set<IndexPath> reloaded(paths.begin(), paths.end());
    remapCells(
        [&](const IndexPath& ip) -> std::optional<IndexPath> {
            if (reloaded.count(ip))
                return std::nullopt;
            return ip;
        },
        animation);
    rebuildGeometry();
    layoutAnimated(animation != TableViewRowAnimation::None);
}

// The row is taken out first, then put in, so to counts without it. Moving row 1 to 3 takes row 2
// to 1, row 3 to 2, and row 4 to 3 and back to 4. Every path gets an answer, so no cell is
// dropped.
void TableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to)
{
    remapCells([&](const IndexPath& ip) -> std::optional<IndexPath> {
        if (ip == from)
            return to;
        IndexPath p = ip;
        if (p.section == from.section && p.row > from.row)
            --p.row;
        if (p.section == to.section && p.row >= to.row)
            ++p.row;
        return p;
    });
    rebuildGeometry();
    layoutAnimated(true);
}

// Calls may nest; the depth holds back layout until the matching last endUpdates. Renumbering and
// geometry still happen with each edit.
void TableView::beginUpdates()
{
    ++m_updateDepth;
}

void TableView::endUpdates()
{
    // A call without a beginUpdates is ignored, so the depth cannot go below zero and block later
    // layouts.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        rebuildGeometry();
        layoutAnimated(true);
    }
}

// Scrolling and selection ------------------------------------------------------

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated)
{
    // Positions are needed now, so a table that has not been laid out yet loads here.
    if (!m_loaded)
        reloadData();
    if (!isValid(ip))
        return;
    Rect r = rectForRowAtIndexPath(ip);
    double h = bounds().height();
    double y = contentOffset().y;
    // For a row from 440 to 484 in a table 200 high without insets, Top gives 440, Middle 362 and
    // Bottom 284. None hands the row to scrollRectToVisible instead.
    switch (position) {
    case TableViewScrollPosition::Top:
        y = r.y() - contentInset().top;
        break;
    case TableViewScrollPosition::Middle:
        y = r.midY() - h / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = r.maxY() - h + contentInset().bottom;
        break;
    case TableViewScrollPosition::None:
        scrollRectToVisible(r, animated);
        return;
    }
    // Rows near either end cannot always reach the wished position; the clamp keeps the table from
    // resting beyond its content.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset(Point(contentOffset().x, y), animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (m_selected.empty())
        return std::nullopt;
    // With several rows selected this is the first in path order, not the one tapped last.
    return *m_selected.begin();
}

// Notes the selection at the start of a change and tells accessibility once at the end. Tellers
// can nest, as when userSelect calls userDeselect, and only the outermost one speaks.
TableView::SelectionTeller::SelectionTeller(TableView& table)
    : m_table(table)
    , m_before(table.m_selected)
    , m_outermost(table.m_selectionDepth++ == 0)
{ }

TableView::SelectionTeller::~SelectionTeller()
{
    // Lowered first, so a selection made in answer to the notice counts as a new outermost change.
    // A selection that ends as it began gives no notice.
    --m_table.m_selectionDepth;
    if (m_outermost && m_table.m_selected != m_before)
        AccessibilityNotice::selectionChanged(m_table);
}

// Selects from code, so the delegate is not told; userSelect is the path for taps. No path clears
// the selection, even when several rows may be selected.
void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position)
{
    if (!m_loaded && m_dataSource)
        reloadData();
    SelectionTeller teller(*this);
    if (!m_allowsMultipleSelection || !ip) {
        for (auto& old : m_selected)
            if (auto* cell = cellForRowAtIndexPath(old))
                cell->setSelected(false, animated);
        m_selected.clear();
    }
    // With single selection, a path that does not exist still clears the old row before returning.
    if (!ip || !isValid(*ip))
        return;
    m_selected.insert(*ip);
    if (auto* cell = cellForRowAtIndexPath(*ip))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*ip, position, animated);
}

// Also from code and silent towards the delegate. A row that is not selected is left as it is.
void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated)
{
    SelectionTeller teller(*this);
    m_selected.erase(ip);
    if (auto* cell = cellForRowAtIndexPath(ip))
        cell->setSelected(false, animated);
}

// The delegate may refuse by returning nothing, or name another row; the row it names is the one
// deselected and reported.
void TableView::userDeselect(const IndexPath& ip)
{
    std::optional<IndexPath> target = ip;
    if (m_tableDelegate)
        target = m_tableDelegate->willDeselectRowAtIndexPath(*this, ip);
    if (!target)
        return;
    deselectRowAtIndexPath(*target, false);
    if (m_tableDelegate)
        m_tableDelegate->didDeselectRowAtIndexPath(*this, *target);
}

// Carries out a tap. With multiple selection a second tap on a row takes it out again. Otherwise
// the delegate may refuse or redirect the tap, and this is asked before the old row is let go, so
// a refusal changes nothing.
void TableView::userSelect(const IndexPath& ip)
{
    SelectionTeller teller(*this);
    if (m_allowsMultipleSelection && m_selected.count(ip)) {
        userDeselect(ip);
        return;
    }
    std::optional<IndexPath> target = ip;
    if (m_tableDelegate)
        target = m_tableDelegate->willSelectRowAtIndexPath(*this, ip);
    if (!target || !isValid(*target))
        return;
    if (!m_allowsMultipleSelection) {
        // A copy, since userDeselect erases from m_selected during the loop. Tapping the selected
        // row again does not deselect it first.
        auto previous = m_selected;
        for (auto& old : previous)
            if (old != *target)
                userDeselect(old);
    }
    m_selected.insert(*target);
    if (auto* cell = cellForRowAtIndexPath(*target))
        cell->setSelected(true, false);
    // Runs while the teller is still open, so if the delegate deselects the row at once, no notice
    // goes out.
    if (m_tableDelegate)
        m_tableDelegate->didSelectRowAtIndexPath(*this, *target);
}

// Editing ----------------------------------------------------------------------

void TableView::setEditing(bool editing, bool animated)
{
    if (m_editing == editing)
        return;
    // Comes before the mode changes, because the delegate hears of the end of a swipe only while
    // m_editing is off, just as it heard of its start.
    dismissDeleteConfirmation();
    m_editing = editing;
    for (auto& [ip, cell] : m_visible) {
        configureCell(*cell, ip);
        cell->setEditing(editing, animated);
    }
}

void TableView::dismissDeleteConfirmation()
{
    if (!m_confirming)
        return;
    if (auto* cell = cellForRowAtIndexPath(*m_confirming))
        cell->setShowingDeleteConfirmation(false);
    if (m_tableDelegate && !m_editing)
        m_tableDelegate->didEndEditingRowAtIndexPath(*this, *m_confirming);
    m_confirming.reset();
}

void TableView::showDeleteConfirmation(const IndexPath& ip)
{
    dismissDeleteConfirmation();
    auto* cell = cellForRowAtIndexPath(ip);
    // A row without a cell cannot show the button, so neither the delegate nor m_confirming hears
    // of it.
    if (!cell)
        return;
    std::string title = m_tableDelegate ? m_tableDelegate->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip)
                                        : std::string("Delete");
    // Only the swipe counts as editing a single row; in edit mode the whole table is being edited
    // already.
    if (m_tableDelegate && !m_editing)
        m_tableDelegate->willBeginEditingRowAtIndexPath(*this, ip);
    cell->setShowingDeleteConfirmation(true, title);
    View::animateWithDuration(0.2, [cell] { cell->layoutIfNeeded(); });
    m_confirming = ip;
}

// Answers whether a drag scrolls. It returns false only for a mostly sideways drag outside edit
// mode that began on a row with the Delete style; m_swiping then keeps that row for
// dragDidNotScroll.
bool TableView::dragShouldScroll(Point translation)
{
    m_swiping.reset();
    // Outside edit mode a sideways swipe on a deletable row offers its delete button.
    if (m_editing || std::abs(translation.x) <= std::abs(translation.y) || !m_dataSource)
        return true;
    // Uses the point where the touch went down, not where the finger is now, so the row is the one
    // first touched.
    auto ip = indexPathForRowAtPoint(m_pressPoint);
    if (!ip || !m_dataSource->canEditRowAtIndexPath(*this, *ip))
        return true;
    auto style = m_tableDelegate ? m_tableDelegate->editingStyleForRowAtIndexPath(*this, *ip)
                                 : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete)
        return true;
    m_swiping = ip;
    return false;
}

void TableView::dragDidNotScroll(PanGestureRecognizer& pan)
{
    if (!m_swiping || pan.state() != GestureRecognizerState::Ended)
        return;
    // Emptied as it is read, so one swipe acts once.
    auto ip = *std::exchange(m_swiping, std::nullopt);
    double dx = pan.translationInView(nullptr).x;
    // More than 30 points to the left are needed: -31 shows the button, -30 does not.
    if (dx < -30)
        showDeleteConfirmation(ip);
    else if (dx > 30 && m_confirming == ip)
        dismissDeleteConfirmation();
}

void TableView::deleteConfirmationTapped(TableViewCell& cell)
{
    auto ip = indexPathForCell(&cell);
    if (!ip || !m_dataSource)
        return;
    // The data source may let go of the table while it commits; this keeps it alive until the call
    // returns.
    auto keep = shared_from_this();
    cell.setShowingDeleteConfirmation(false);
    // Cleared before the data source is called, because it may delete the row there and so
    // renumber the paths.
    m_confirming.reset();
    m_dataSource->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *ip);
}

void TableView::accessoryButtonTapped(TableViewCell& cell)
{
    auto ip = indexPathForCell(&cell);
    if (ip && m_tableDelegate)
        m_tableDelegate->accessoryButtonTappedForRowWithIndexPath(*this, *ip);
}

// Finds the row whose reorder control lies under the point. The control's rect is in the cell's
// own coordinates, so the point is converted first.
std::optional<IndexPath> TableView::rowInReorderControl(Point p) const
{
    if (!m_editing)
        return std::nullopt;
    auto ip = indexPathForRowAtPoint(p);
    if (!ip)
        return std::nullopt;
    auto* cell = cellForRowAtIndexPath(*ip);
    if (!cell || !cell->showsReorderControl())
        return std::nullopt;
    if (!cell->reorderControlRect().contains(cell->convertPointFromView(p, this)))
        return std::nullopt;
    return ip;
}

// A touch on a reorder control must lift the row, so scrolling is not allowed to claim it.
bool TableView::touchShouldBeginScrolling(const Touch& touch)
{
    return !rowInReorderControl(touch.locationInView(this));
}

IndexPath TableView::proposedMoveTarget(double y) const
{
    int section = 0;
    // Ends with the last section that starts at or above the point; above them all, section 0
    // remains.
    for (int s = 0; s < int(m_sections.size()); ++s)
        if (y >= m_sections[size_t(s)].y)
            section = s;
    auto& sec = m_sections[size_t(section)];
    // The lifted row takes the slot its centre is over: rows stay above it while their
    // middles lie above its top half.
    y -= m_sections[size_t(m_moving->from.section)].rowHeights[size_t(m_moving->from.row)] / 2;
    int row = 0;
    for (int r = 0; r < int(sec.rowY.size()); ++r) {
        if (IndexPath(section, r) == m_moving->from)
            continue;
        double mid = sec.rowY[size_t(r)] + sec.rowHeights[size_t(r)] / 2;
        // Rows below the lifted row have moved up into its place.
        if (section == m_moving->from.section && r > m_moving->from.row)
            mid -= m_sections[size_t(m_moving->from.section)].rowHeights[size_t(m_moving->from.row)];
        // Counts the rows that stay above. With rows of 44 from 0 and row 0 lifted, row 1 has its
        // middle at 66 - 44 = 22, so the target becomes 1 once the lifted row's top is past 22.
        if (mid < y)
            ++row;
    }
    return IndexPath(section, row);
}

void TableView::beginMove(const IndexPath& ip, Point p)
{
    auto it = m_visible.find(ip);
    if (it == m_visible.end())
        return;
    dismissDeleteConfirmation();
    // The third value is how far below the cell's top the finger took hold. A touch at 100 on a
    // cell at 88 gives 12, and continueMove keeps that distance. The cell also stays in m_visible
    // under its old path.
    m_moving = Move { ip, ip, p.y - it->second->frame().y(), it->second };
    bringSubviewToFront(it->second.get());
    it->second->layer().setShadowOpacity(0.3);
}

void TableView::continueMove(Point p)
{
    auto& cell = m_moving->cell;
    Rect f = cell->frame();
    // The cell stays within the content. The inner std::max keeps the range valid for content
    // shorter than the row.
    double y = std::clamp(p.y - m_moving->grabOffset, 0.0, std::max(0.0, contentSize().height - f.height()));
    cell->setFrame(Rect(f.x(), y, f.width(), f.height()));
    IndexPath proposed = proposedMoveTarget(y + f.height() / 2);
    if (m_tableDelegate)
        proposed = m_tableDelegate->targetIndexPathForMoveFromRowAtIndexPath(*this, m_moving->from, proposed);
    // The cell already follows the finger, so the other rows are laid out again only when the
    // target changes.
    if (proposed == m_moving->current)
        return;
    m_moving->current = proposed;
    View::animateWithDuration(0.2, [this] { layoutRows(); });
}

void TableView::endMove()
{
    // A copy, because m_moving has to be empty before the layouts below, which would otherwise
    // still leave the gap.
    Move move = *m_moving;
    m_moving.reset();
    move.cell->layer().setShadowOpacity(0);
    if (move.from == move.current) {
        layoutAnimated(true);
        return;
    }
    auto keep = shared_from_this();
    // The table shows the row at its new place before the data source hears of it.
    remapCells([&](const IndexPath& ip) -> std::optional<IndexPath> {
        if (ip == move.from)
            return move.current;
        IndexPath p = ip;
        if (p.section == move.from.section && p.row > move.from.row)
            --p.row;
        if (p.section == move.current.section && p.row >= move.current.row)
            ++p.row;
        return p;
    });
    // Told before rebuildGeometry, which reads counts and heights from the data source and needs
    // them in the new order.
    if (m_dataSource)
        m_dataSource->moveRowAtIndexPath(*this, move.from, move.current);
    rebuildGeometry();
    layoutAnimated(true);
}

// Touches ----------------------------------------------------------------------

void TableView::touchesBegan(const TouchSet& touches, const Event* event)
{
    ScrollView::touchesBegan(touches, event);
    // One finger at a time: while a press or a move is under way, further touches are left to
    // ScrollView.
    if (touches.empty() || m_pressTouch || m_moving)
        return;
    auto touch = touches.front();
    Point p = touch->locationInView(this);
    // Tested before anything else, so that a touch on a reorder control lifts the row and does not
    // also press it.
    if (auto ip = rowInReorderControl(p)) {
        m_pressTouch = touch;
        beginMove(*ip, p);
        return;
    }
    m_pressTouch = touch;
    // Kept for dragShouldScroll, which needs the starting point of a swipe.
    m_pressPoint = p;
    if (m_confirming) {
        // A touch anywhere but the delete button puts the button away.
        dismissDeleteConfirmation();
        m_pressed.reset();
        return;
    }
    m_pressed = indexPathForRowAtPoint(p);
    if (!m_pressed)
        return;
    bool selectable = m_editing ? m_allowsSelectionDuringEditing : m_allowsSelection;
    // Highlighting is only for show here; whether the row is selected is decided in touchesEnded
    // and userSelect.
    bool highlight
        = selectable && (!m_tableDelegate || m_tableDelegate->shouldHighlightRowAtIndexPath(*this, *m_pressed));
    if (auto* cell = cellForRowAtIndexPath(*m_pressed); cell && highlight)
        cell->setHighlighted(true);
}

void TableView::touchesMoved(const TouchSet& touches, const Event*)
{
    if (!m_pressTouch || std::find(touches.begin(), touches.end(), m_pressTouch) == touches.end())
        return;
    if (m_moving)
        continueMove(m_pressTouch->locationInView(this));
}

void TableView::touchesEnded(const TouchSet& touches, const Event*)
{
    if (!m_pressTouch || std::find(touches.begin(), touches.end(), m_pressTouch) == touches.end())
        return;
    // The delegate or data source may release the table in the calls below, and the code after
    // them still uses it.
    auto keep = shared_from_this();
    Point p = m_pressTouch->locationInView(this);
    m_pressTouch.reset();
    if (m_moving) {
        endMove();
        return;
    }
    // Emptied before any callback, so a touch that starts from inside one finds no old press.
    auto pressed = std::exchange(m_pressed, std::nullopt);
    if (!pressed)
        return;
    auto* cell = cellForRowAtIndexPath(*pressed);
    if (cell)
        cell->setHighlighted(false);
    // A finger lifted over another row, or none, selects nothing.
    if (indexPathForRowAtPoint(p) != pressed)
        return;
    // In edit mode the control at the cell's side comes before selection. Insert is committed at
    // once, while Delete first asks through the confirmation button.
    if (m_editing && cell && cell->editingStyle() != TableViewCellEditingStyle::None
        && cell->editingControlRect().contains(cell->convertPointFromView(p, this))) {
        if (cell->editingStyle() == TableViewCellEditingStyle::Insert) {
            if (m_dataSource)
                m_dataSource->commitEditingStyle(*this, TableViewCellEditingStyle::Insert, *pressed);
            return;
        }
        showDeleteConfirmation(*pressed);
        return;
    }
    bool selectable = m_editing ? m_allowsSelectionDuringEditing : m_allowsSelection;
    if (selectable)
        userSelect(*pressed);
}

void TableView::touchesCancelled(const TouchSet&, const Event*)
{
    m_pressTouch.reset();
    if (m_moving) {
        m_moving->current = m_moving->from;
        m_moving->cell->layer().setShadowOpacity(0);
        // m_sections still has the old order and the data source has heard nothing, so a plain
        // layout brings every row back to where it was.
        m_moving.reset();
        layoutAnimated(true);
    }
    if (auto pressed = std::exchange(m_pressed, std::nullopt))
        if (auto* cell = cellForRowAtIndexPath(*pressed))
            cell->setHighlighted(false);
}

}

namespace zx {

namespace layout {

    namespace {

        // The style is a constructor argument, so it is read before the table exists. Any value
        // other than "grouped", or none, gives a plain table.
        std::shared_ptr<View> makeTableView(const Rect& frame, const json& properties)
        {
            bool grouped = stringOr(properties, "style", "plain") == "grouped";
            return TableView::create(frame, grouped ? TableViewStyle::Grouped : TableViewStyle::Plain);
        }

        SetterTable<TableView> tableSetters()
        {
            // Static, because the setters below run after this function has returned and use the
            // map without capturing it.
            static const std::map<std::string, TableViewCellSeparatorStyle> separators {
                { "none", TableViewCellSeparatorStyle::None },
                { "singleLine", TableViewCellSeparatorStyle::SingleLine },
                { "singleLineEtched", TableViewCellSeparatorStyle::SingleLineEtched },
            };
            return {
                { "style", madeByFactory<TableView>() },
                { "rowHeight",
                    [](TableView& v, const json& x) { return number(x, [&](double d) { v.setRowHeight(d); }); } },
                { "sectionHeaderHeight",
                    [](TableView& v, const json& x) {
                        return number(x, [&](double d) { v.setSectionHeaderHeight(d); });
                    } },
                { "sectionFooterHeight",
                    [](TableView& v, const json& x) {
                        return number(x, [&](double d) { v.setSectionFooterHeight(d); });
                    } },
                { "separatorStyle",
                    [](TableView& v, const json& x) {
                        return named(x, separators, [&](auto s) { v.setSeparatorStyle(s); });
                    } },
                { "separatorColor",
                    [](TableView& v, const json& x) {
                        return read(x, LayoutValues::color, [&](Color c) { v.setSeparatorColor(c); });
                    } },
                { "allowsSelection",
                    [](TableView& v, const json& x) { return boolean(x, [&](bool b) { v.setAllowsSelection(b); }); } },
                { "allowsSelectionDuringEditing",
                    [](TableView& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setAllowsSelectionDuringEditing(b); });
                    } },
                { "allowsMultipleSelection",
                    [](TableView& v, const json& x) {
                        return boolean(x, [&](bool b) { v.setAllowsMultipleSelection(b); });
                    } },
                { "editing", [](TableView& v, const json& x) { return boolean(x, [&](bool b) { v.setEditing(b); }); } },
            };
        }

    } // namespace

} // namespace layout

void TableView::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    // Registered with makeTableView as its factory, since the table must know its style when it is
    // built.
    registry.registerClass("TableView",
        ViewClassRegistry::ViewClass { makeTableView, table<TableView>(tableSetters()), {}, "ScrollView", {} });
}

} // namespace zx
