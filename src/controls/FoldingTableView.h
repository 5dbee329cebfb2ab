#pragma once

#include "controls/FoldingTableViewHeaderViewController.h"
#include "controls/TapDelegate.h"

#include "platform/ui/TableView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {
class Timer;
}

// A table whose sections fold: a tap on a section header collapses the
// section (its rows go) or expands it again, with "+" or "–" in the header.
// The owner sets itself as data source and delegate as usual; the table keeps
// it as the real data source and delegate, answers the row counts of folded
// sections itself, builds and caches the header views, and passes everything
// else on. Folded state is kept per section key (the header title, or "Tag n"
// with the header view's tag), so it survives reloads and reorders.
class FoldingTableView : public zx::TableView, public TapDelegate {
public:
    static constexpr double kRemainingRowsDelay = 0.3;

    explicit FoldingTableView(const zx::Rect& frame = {}, zx::TableViewStyle style = zx::TableViewStyle::Plain);
    ~FoldingTableView() override;
    static std::shared_ptr<FoldingTableView> create(
        const zx::Rect& frame = {}, zx::TableViewStyle style = zx::TableViewStyle::Plain)
    {
        return std::make_shared<FoldingTableView>(frame, style);
    }

    zx::TableViewDataSource* realDataSource() const { return m_realDataSource; }
    void setDataSource(zx::TableViewDataSource* dataSource);
    zx::TableViewDelegate* realDelegate() const { return m_realDelegate; }
    void setDelegate(zx::TableViewDelegate* delegate);

    TapDelegate* m_tapDelegate() const { return m_pTapDelegate; }
    void setM_tapDelegate(TapDelegate* delegate) { m_pTapDelegate = delegate; }
    bool blDisableTapHeader() const { return m_blDisableTapHeader; }
    void setBlDisableTapHeader(bool disable) { m_blDisableTapHeader = disable; }
    bool m_blAutoHideItemUnderSection() const { return m_autoHideItemUnderSection; }
    void setM_blAutoHideItemUnderSection(bool hide) { m_autoHideItemUnderSection = hide; }

    // Folds or unfolds the section of a key; for a key not seen yet, records the state.
    void setIsCollapsed(bool collapsed, const std::string& title);
    void setIsCollapsed(bool collapsed, const std::string& title, zx::View* view);
    void setIsCollapsed(bool collapsed, const std::string& title, zx::View* view, zx::TableViewRowAnimation animation);
    std::map<std::string, bool> headerTitleToIsCollapsedMap() const { return m_headerTitleToIsCollapsedMap; }
    void toggleSectionCollapsedForTitle(
        const std::string& title, zx::View* headerView, zx::TableViewRowAnimation animation);

    // "Title|Detail" puts the text after the bar into the detail label.
    static void setTextOnFoldingTableViewHeaderViewController(
        FoldingTableViewHeaderViewController& controller, const std::string& title);
    std::string getHeaderViewNibName() const;

    // TapDelegate: the recognizers of the headers report here.
    void tappedWithIdentifier(zx::View* view, const std::string& identifier) override;

    // Like the plain table's, keeping the section keys and the folded sections in step.
    void reloadData();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<zx::IndexPath>& paths,
        zx::TableViewRowAnimation animation = zx::TableViewRowAnimation::Automatic);
    void deleteRowsAtIndexPaths(const std::vector<zx::IndexPath>& paths,
        zx::TableViewRowAnimation animation = zx::TableViewRowAnimation::Automatic);
    void reloadRowsAtIndexPaths(const std::vector<zx::IndexPath>& paths,
        zx::TableViewRowAnimation animation = zx::TableViewRowAnimation::Automatic);
    // A row of a folded section unfolds it first.
    void scrollToRowAtIndexPath(const zx::IndexPath& indexPath, zx::TableViewScrollPosition position, bool animated);
    void selectRowAtIndexPath(
        std::optional<zx::IndexPath> indexPath, bool animated, zx::TableViewScrollPosition position);
    void deselectRowAtIndexPath(const zx::IndexPath& indexPath, bool animated);

    // State the folding works with.
    int toggleHeaderIdx() const { return m_toggleHeaderIdx; }
    int heightOfShortestCellSeen() const { return m_heightOfShortestCellSeen; }
    int temporaryRowCountOverride() const { return m_temporaryRowCountOverride; }
    int temporaryRowCountOverrideSectionIdx() const { return m_temporaryRowCountOverrideSectionIdx; }
    bool hasRowsPending() const { return m_pendingRows != nullptr; }
    std::optional<std::string> keyForSection(int section) const;
    std::optional<int> sectionForKey(const std::string& key) const;
    bool isSectionCollapsed(int section) const;
    FoldingTableViewHeaderViewController* headerControllerForSection(int section) const;

protected:
    void contentOffsetDidChange() override;
    void layoutSubviews() override;

private:
    class Forwarder;
    friend class Forwarder;

    int realSectionCount();
    int realRowCount(int section);
    std::optional<std::string> realTitle(int section);
    int rowsShownInSection(int section);
    std::shared_ptr<zx::View> headerViewForSection(int section);
    double headerHeightForSection(int section);
    void recordHeaderHeight(int section, int height);
    void reinitializeSectionIndexReferences();
    void recordSectionKey(int section, const std::string& key);
    void insertRemainingRows();
    void cancelRemainingRows();
    void expandIfCollapsed(int section);
    std::vector<zx::IndexPath> unfoldedOnly(const std::vector<zx::IndexPath>& paths) const;
    std::shared_ptr<FoldingTableViewHeaderViewController> makeHeaderController();
    void fadeRowsUnderHeaders();

    std::unique_ptr<Forwarder> m_forwarder;
    zx::TableViewDelegate* m_realDelegate { nullptr };
    zx::TableViewDataSource* m_realDataSource { nullptr };
    int m_toggleHeaderIdx { -1 };
    std::map<std::string, bool> m_headerTitleToIsCollapsedMap;
    std::map<std::string, int> m_headerTitleToSectionIdxMap;
    std::map<int, std::string> m_sectionIdxToHeaderTitleMap;
    std::optional<std::vector<int>> m_headerHeightArray;
    std::map<int, std::shared_ptr<FoldingTableViewHeaderViewController>> m_mapHeaderControllers;
    // Headers of the owner asked for to read their tags, not shown yet.
    std::map<int, std::shared_ptr<zx::View>> m_headersAsked;
    int m_heightOfShortestCellSeen { 35 };
    int m_temporaryRowCountOverride { 0 };
    int m_temporaryRowCountOverrideSectionIdx { -1 };
    std::shared_ptr<zx::Timer> m_pendingRows;
    TapDelegate* m_pTapDelegate { nullptr };
    bool m_blDisableTapHeader { false };
    bool m_autoHideItemUnderSection { true };
    bool m_rowsFaded { false };
};
