/*
 * Stands in for the objects around a detail page, so that a test can drive the page and then read
 * what reached them. Calls are appended to public vectors or counted, which keeps the order within
 * one vector but not between two. Answers come from fields a test may change, or from fixed
 * values. A RecordingPanels must exist before the code under test asks for an events panel,
 * because its constructor puts the factory in place.
 */
#pragma once

// Shared pieces of the detail pager tests: a recording delegate of the
// pager, a recording main screen and an events panel that records what the
// detail page asks of it.

#include "forecast/ForecastTestSupport.h"
#include "forecast/IDetailChanged.h"
#include "forecast/ctrlDetailItem.h"
#include "screen-parts/IEventsPanel.h"
#include "screen-parts/IRequestResync.h"

#include "platform/runtime/AppContext.h"
#include "platform/views/View.h"

#include <utility>
#include <vector>

class RecordingDetailDelegate : public IDetailChanged {
public:
    void detailWillSelected(int index, int lastDetail) override { willSelect.emplace_back(index, lastDetail); }
    void detailSelected(int index) override { selected.push_back(index); }
    void detailShowArrows() override { ++arrows; }
    void detailCreatedDelayed(int pageType) override { created.push_back(pageType); }
    void detailRequestedLoad(IDetailPage* page) override { loads.push_back(page); }
    // The same answer for every index. With suggestedHeight left at 0 this is the zero size that
    // leaves the pager to its own; a height of 300 gives { 0, 300 }.
    zx::Size suggestDetailSize(int) override { return { 0, suggestedHeight }; }
    void eventTabSelected(int tab) override { tabs.push_back(tab); }

    std::vector<std::pair<int, int>> willSelect;
    std::vector<int> selected;
    int arrows { 0 };
    std::vector<int> created;
    // Raw pointers that own nothing: compare them with a page the test still holds.
    std::vector<IDetailPage*> loads;
    std::vector<int> tabs;
    double suggestedHeight { 0 };
};

// Status and location calls are still recorded by StatusRecorder; showNextView, which the base
// ignores, is kept here.
class RecordingMainScreen : public StatusRecorder {
public:
    void showNextView(int direction) override { nextViews.push_back(direction); }
    void detailCreated(int pageType) override { createdPages.push_back(pageType); }
    void showMapView(double longitude, double latitude, int position) override
    {
        maps.push_back({ longitude, latitude, position });
    }

    struct Map {
        double longitude;
        double latitude;
        int position;
    };
    std::vector<int> nextViews;
    std::vector<int> createdPages;
    std::vector<Map> maps;
};

class RecordingEventsPanel : public IEventsPanel {
public:
    explicit RecordingEventsPanel(const zx::Rect& frame)
        : m_view(zx::View::create(frame))
    { }
    std::shared_ptr<zx::View> panelView() override { return m_view; }
    // The parameter hides the field of the same name, so this-> is required.
    void setDelegate(IRequestResync* delegate) override { this->delegate = delegate; }
    void loadEvents(ctrlItem* item) override { loaded.push_back(item); }
    int doClick(zx::Point point, int mode) override
    {
        clicks.push_back({ point, mode });
        return clickAnswer;
    }
    void setDetailPos(double position) override { positions.push_back(position); }
    double getHeight() override { return height; }
    // Fixed and distinct, so a test can recognise them elsewhere: passed on to
    // RecordingMainScreen::showMapView they would be stored as { 139.7, 35.5, 3 }, longitude
    // first.
    double getSelectedLat() override { return 35.5; }
    double getSelectedLon() override { return 139.7; }
    int getSelectedPos() override { return 3; }

    struct Click {
        zx::Point point;
        int mode;
    };
    std::shared_ptr<zx::View> m_view;
    IRequestResync* delegate { nullptr };
    std::vector<ctrlItem*> loaded;
    std::vector<Click> clicks;
    std::vector<double> positions;
    double height { 800 };
    int clickAnswer { 0 };
};

// Installs a factory of recording panels and keeps the last one made.
struct RecordingPanels {
    RecordingPanels()
    {
        m_context.emplace(zx::AppContext::amended<ctrlDetailItem::Hooks>([this](ctrlDetailItem::Hooks& hooks) {
            hooks.eventsPanelFactory = [this](const zx::Rect& frame, std::shared_ptr<CTessalyLanguage>,
                                           std::shared_ptr<cfgService>, int, int) {
                auto panel = std::make_shared<RecordingEventsPanel>(frame);
                // Sharing ownership keeps the panel readable after the page has let go of it.
                made.push_back(panel);
                return std::static_pointer_cast<IEventsPanel>(panel);
            };
        }));
    }
    // The installed factory captures this, so a copy would still record into the original's list.
    RecordingPanels(const RecordingPanels&) = delete;
    RecordingPanels& operator=(const RecordingPanels&) = delete;

    // The pointer is borrowed and stays valid while made holds the panel; it is null until the
    // factory has run.
    RecordingEventsPanel* last() const { return made.empty() ? nullptr : made.back().get(); }
    std::vector<std::shared_ptr<RecordingEventsPanel>> made;

private:
    // Declared after made so that it is destroyed first, ending the scope before the list its
    // factory writes to goes away.
    std::optional<zx::AppContext::Scope> m_context;
};
