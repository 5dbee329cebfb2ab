#pragma once

#include "map/IPopoverPropertyChanged.h"

#include "controls/PartialCurl.h"
#include "screen-parts/IViewWithStatus.h"
#include "screen-parts/IWeatherDescription.h"

#include "platform/views/View.h"

#include <memory>
#include <optional>
#include <string>

class cfgService;
class eqRadarCtrl;
class eqRadarCtrlOptionsView;

// What the main screen holds for its radar mode: the map page of one saved
// location stacked over its options bar. The page's curl corner uncovers the
// bar; a style choice there changes the map at once, curls the page down and,
// when the style really changed, reloads the page's layers.
//
// The wrapper answers for the page: every page operation it does not answer
// itself is reached through -> (wrapper->reloadDataBack(), wrapper->stop()).
// Plugging it into a screen:
//
//     auto radar = eqRadarCtrlWithOptions::create(frame, guid, title, cfg);
//     radar->setExpiredTime(updateInterval);
//     radar->setStatusDelegate(this);        // a clockStatusNotify
//     parent->addSubview(radar);
//     radar->reloadDataBack();
//     ...
//     radar->viewActivated();                // when it becomes the page shown
//     radar->stop(); radar->removeFromSuperview();  // when it goes
class eqRadarCtrlWithOptions : public zx::View,
                               public IPopoverPropertyChanged,
                               public UIViewPartialCurlDelegate,
                               public IViewWithStatus,
                               public IWeatherDescription {
public:
    using Text = std::optional<std::string>;

    explicit eqRadarCtrlWithOptions(const zx::Rect& frame);
    ~eqRadarCtrlWithOptions() override;
    static std::shared_ptr<eqRadarCtrlWithOptions> create(
        const zx::Rect& frame, const Text& strLoc, const Text& strTitle, std::shared_ptr<cfgService> cfg);
    // Builds the bar and the page, or lays both out again for the frame.
    void initWithFrame(const zx::Rect& frame, const Text& strLoc, const Text& strTitle, std::shared_ptr<cfgService> cfg,
        bool blUpdateSize);

    eqRadarCtrl* getInternalCtrl() const { return m_pmainView.get(); }
    const std::shared_ptr<eqRadarCtrl>& internalCtrl() const { return m_pmainView; }
    eqRadarCtrlOptionsView* optionsView() const { return m_poptionsView.get(); }
    eqRadarCtrl* operator->() const { return m_pmainView.get(); }

    // Forwarded page operations the main screen sends most.
    void setExpiredTime(int expiry);
    void setStatusDelegate(class clockStatusNotify* delegate);
    void reloadDataBack();
    void stop();

    using IPopoverPropertyChanged::propertyChanged;
    void propertyChanged(zx::Control* sender) override;
    void updateControls();
    void partialCurlAnimationWillStart(zx::View* view, const std::string& animation) override;
    void partialCurlAnimationDidFinish(zx::View* view, const std::string& animation) override;
    void viewActivated() override;
    void setupDisplayMode(int orientation);
    std::string getWeatherDescription() override;
    void removeFromSuperview() override;

protected:
    void layoutSubviews() override;

private:
    bool pageCurledUp() const;

    std::shared_ptr<eqRadarCtrlOptionsView> m_poptionsView;
    std::shared_ptr<eqRadarCtrl> m_pmainView;
};
