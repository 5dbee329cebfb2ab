#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/views/View.h"

namespace zx {

class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// One row of a table: a content view holding the text label, the detail
// label and the image in the layout of its style; an accessory at the right
// (a check mark, a disclosure chevron, a detail button or a view of the
// owner's), and while editing the editing control at the left, the reorder
// grip at the right and, when asked, the delete confirmation button, which
// takes the accessory's place and leaves the text the room left of it.
// The detail text keeps detailGap clear of the accessory. In a
// right-to-left interface (LayoutLoader::direction()) the row is laid out as
// its mirror image: the accessory at the left, the image and the text at the
// right, the detail next to the accessory, the chevrons pointing left, and
// the labels' natural alignment
// set flush right whatever script the text is in. The editing controls keep
// their places.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style, std::string reuseIdentifier = {})
    {
        return std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
    }

    TableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    View* contentView() const { return m_contentView.get(); }
    Label* textLabel() const { return m_textLabel.get(); }
    // Absent in the default style.
    Label* detailTextLabel() const { return m_detailTextLabel.get(); }
    ImageView* imageView() const { return m_imageView.get(); }

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    const std::shared_ptr<View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellAccessoryType editingAccessoryType() const { return m_editingAccessoryType; }
    void setEditingAccessoryType(TableViewCellAccessoryType type);
    const std::shared_ptr<View>& editingAccessoryView() const { return m_editingAccessoryView; }
    void setEditingAccessoryView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }
    // The accessory shown now (the editing one while editing), nullptr for none.
    View* currentAccessoryView() const { return m_shownAccessory.get(); }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated = false);
    TableViewCellEditingStyle editingStyle() const { return m_editingStyle; }
    void setEditingStyle(TableViewCellEditingStyle style);
    bool showsReorderControl() const { return m_showsReorderControl; }
    void setShowsReorderControl(bool shows);
    bool shouldIndentWhileEditing() const { return m_shouldIndentWhileEditing; }
    void setShouldIndentWhileEditing(bool indent);
    bool showingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    void setShowingDeleteConfirmation(bool showing, const std::string& title = "Delete");
    int indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(int level);
    double indentationWidth() const { return m_indentationWidth; }
    void setIndentationWidth(double width);
    bool showsSeparator() const { return m_showsSeparator; }
    void setShowsSeparator(bool shows);
    void setSeparatorColor(const Color& color);

    // Where the editing control, the reorder grip and the delete button lie, in the cell.
    Rect editingControlRect() const;
    Rect reorderControlRect() const;
    Button* deleteConfirmationButton() const { return m_deleteButton.get(); }

    // Called before the table hands the cell out again.
    virtual void prepareForReuse();

    static constexpr double editingControlWidth = 38;
    static constexpr double reorderControlWidth = 38;
    static constexpr double detailGap = 8;

    // A cell reads as its texts, "title, detail".
    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::TableCell; }
    std::string accessibilityText() const override;
    bool isAccessibilityFocusable() const override { return isUserInteractionEnabled(); }
    bool isAccessibilitySelected() const override { return isSelected(); }
    // A ticked row (the chosen one of a list of choices) reads as checked.
    bool isAccessibilityChecked() const override
    {
        return !m_accessoryView && m_accessoryType == TableViewCellAccessoryType::Checkmark;
    }

protected:
    void layoutSubviews() override;

private:
    friend class TableView;
    void setTableView(TableView* table) { m_tableView = table; }
    void refreshAccessory();
    void refreshBackgrounds();
    std::shared_ptr<View> makeAccessory(TableViewCellAccessoryType type);
    void layoutContent(const Rect& content);
    void mirrorForRightToLeft(bool mirrored);

    TableViewCellStyle m_style { TableViewCellStyle::Default };
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    TableViewCellAccessoryType m_accessoryType { TableViewCellAccessoryType::None };
    std::shared_ptr<View> m_accessoryView;
    TableViewCellAccessoryType m_editingAccessoryType { TableViewCellAccessoryType::None };
    std::shared_ptr<View> m_editingAccessoryView;
    std::shared_ptr<View> m_shownAccessory;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    std::shared_ptr<View> m_defaultSelectedBackground;
    std::shared_ptr<ImageView> m_editingControl;
    std::shared_ptr<ImageView> m_reorderControl;
    std::shared_ptr<Button> m_deleteButton;
    // Labels whose natural alignment was set flush right for a mirrored row.
    bool m_labelsFlushRight { false };
    std::shared_ptr<View> m_separator;
    TableViewCellSelectionStyle m_selectionStyle { TableViewCellSelectionStyle::Default };
    TableViewCellEditingStyle m_editingStyle { TableViewCellEditingStyle::Delete };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_editing { false };
    bool m_showsReorderControl { false };
    bool m_shouldIndentWhileEditing { true };
    bool m_showingDeleteConfirmation { false };
    // The accessory was hidden while the delete button stands in its place.
    bool m_accessoryHiddenForConfirmation { false };
    bool m_showsSeparator { true };
    int m_indentationLevel { 0 };
    double m_indentationWidth { 10 };
    TableView* m_tableView { nullptr };
};

}
