#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class FoldingTableViewTapRecognizer;
class TapDelegate;

// One section header of a folding table: a view from a header layout file (or
// one the table's owner builds) with a title, a detail text and a "+"/"–"
// indicator (the label of tag 36), and the tap recognizer that reports taps.
class FoldingTableViewHeaderViewController : public zx::ViewController {
public:
    static constexpr int kIndicatorTag = 36;

    explicit FoldingTableViewHeaderViewController(std::string nibName);
    static std::shared_ptr<FoldingTableViewHeaderViewController> initWithNibName(const std::string& nibName)
    {
        return std::make_shared<FoldingTableViewHeaderViewController>(nibName);
    }
    ~FoldingTableViewHeaderViewController() override;

    // Installs the header view and a new tap recognizer on it.
    void setView(std::shared_ptr<zx::View> view);

    zx::Label* collapsedIndicatorLabel() const { return m_collapsedIndicatorLabel; }
    zx::Label* titleLabel() const { return m_titleLabel.get(); }
    zx::Label* detailLabel() const { return m_detailLabel.get(); }
    FoldingTableViewTapRecognizer* tapRecognizer() const { return m_tapRecognizer.get(); }
    bool viewWasSet() const { return m_viewWasSet; }
    TapDelegate* tapDelegate() const { return m_tapDelegate; }
    void setTapDelegate(TapDelegate* delegate);
    const std::string& fullTitle() const { return m_fullTitle; }
    void setFullTitle(const std::string& title);

    // Sets the title and grows or shrinks the label and the header by the height the text needs.
    void setTitleText(const std::string& text);
    std::string titleText() const;
    void setDetailText(const std::string& text);
    std::string detailText() const;
    bool isCollapsed() const { return m_isCollapsed; }
    // Shows "+" for a collapsed section, "–" for an expanded one.
    void setIsCollapsed(bool collapsed);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void showState();

    zx::Label* m_collapsedIndicatorLabel { nullptr };
    std::shared_ptr<zx::Label> m_titleLabel;
    std::shared_ptr<zx::Label> m_detailLabel;
    std::shared_ptr<FoldingTableViewTapRecognizer> m_tapRecognizer;
    bool m_viewWasSet { false };
    TapDelegate* m_tapDelegate { nullptr };
    std::string m_fullTitle;
    bool m_isCollapsed { false };
};
