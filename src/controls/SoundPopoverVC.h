#pragma once

#include "controls/BTBlurredViewDelegate.h"
#include "controls/locationsPopoverDelegate.h"

#include "platform/media/AudioPlayer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class cfgService;

// The content of the popover in which the user picks the sound of a
// notification: "(None)" and the built-in sounds, each with a play button
// that previews it. A tap on a row tells the delegate; the picker stores
// nothing itself.
class SoundPopoverVC : public zx::ViewController,
                       public zx::TableViewDataSource,
                       public zx::TableViewDelegate,
                       public BTBlurredViewDelegate {
public:
    static constexpr double kRowHeight = 45;

    // The callers name the layout "SoundPopover"; the picker builds its view itself.
    explicit SoundPopoverVC(const std::string& nibName = "SoundPopover");
    ~SoundPopoverVC() override;

    int m_iHighlighted() const { return m_highlighted; }
    void setM_iHighlighted(int row) { m_highlighted = row; }
    locationsPopoverDelegate* delegate() const { return m_delegate; }
    void setDelegate(locationsPopoverDelegate* delegate) { m_delegate = delegate; }
    zx::View* m_pBackgroundView() const { return m_backgroundView; }
    void setM_pBackgroundView(zx::View* view) { m_backgroundView = view; }

    zx::TableView* myTableView() const { return m_tableView.get(); }
    zx::AudioPlayer* m_pPlayer() const { return m_player.get(); }
    int numberOfRows() const;

    // Previews the sound of the button's tag.
    void testAction(zx::Button& sender);
    void stopPreview();

    // ViewController.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() override;

    // Table.
    int numberOfRowsInSection(zx::TableView&, int section) override;
    double heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override { return kRowHeight; }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;

    // BTBlurredViewDelegate: the dark look.
    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;

private:
    std::shared_ptr<cfgService> m_cfgService;
    std::shared_ptr<zx::AudioPlayer> m_player;
    std::shared_ptr<zx::TableView> m_tableView;
    int m_highlighted { 0 };
    locationsPopoverDelegate* m_delegate { nullptr };
    zx::View* m_backgroundView { nullptr };
};
