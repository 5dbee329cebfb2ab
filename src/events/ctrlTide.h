#pragma once

#include "events/eventTab.h"
#include "events/tabPlaceholder.h"

#include <memory>

class CTessalyLanguage;
class ITideDisplay;

// The tide tab of the events panel: the tide page's graph for the tides of
// the selected tile, or a placeholder when the forecast has none. The graph
// comes from the tide library through ITideDisplay; a program that registered
// none shows a text that says the graph cannot be shown here.
class ctrlTide : public eventTab {
public:
    // The result that lets the tide graph keep the finger.
    static constexpr int kGraphKeepsFinger = 11;

    ctrlTide(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme);
    ~ctrlTide() override;
    static std::shared_ptr<ctrlTide> create(
        const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)
    {
        return std::make_shared<ctrlTide>(frame, std::move(language), mode, colorScheme);
    }

    void updateLayout(const zx::Rect& frame);
    void loadTide(const ctrlItem& tile);
    void loadTab(const std::shared_ptr<ctrlItem>& item) override;
    double getHeight() override;
    void setDetailPos(double position) override;
    int doClick(zx::Point pointInWindow, int mode) override;

    ITideDisplay* display() const { return m_pViewTide.get(); }
    const tabPlaceholder& placeholder() const { return m_placeholder; }
    // The graph counts as shown while its view is in the tab and not hidden.
    bool isDisplayShown() const;
    int m_loadedOrientation() const { return m_loadedOrientation_; }
    int m_lastOrientation() const { return m_lastOrientation_; }

protected:
    void layoutSubviews() override;

private:
    zx::Rect displayFrame(const zx::Rect& frame) const;
    void showDisplay(bool shown);

    int m_efcMode { 0 };
    int m_eclColorScheme { 0 };
    std::shared_ptr<ITideDisplay> m_pViewTide;
    zx::Rect m_rectVisible;
    tabPlaceholder m_placeholder;
    int m_loadedOrientation_ { 0 };
    int m_lastOrientation_ { 0 };
};
