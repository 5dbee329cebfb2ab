#pragma once

#include "screen-parts/ITideDetailsCard.h"
#include "screen-parts/clockStatusNotify.h"

#include "platform/views/View.h"

#include <memory>
#include <optional>
#include <string>

class tideCtrl;

// The compact tide page of a tide station inside the map's point panel: it
// makes the page for the station, starts its reload and passes its status on.
class UITideDetailsCtrl : public zx::View, public clockStatusNotify, public ITideDetailsCard {
public:
    UITideDetailsCtrl(const zx::Rect& frame, const Text& station, const Text& name, bool darkMap);
    ~UITideDetailsCtrl() override;
    static std::shared_ptr<UITideDetailsCtrl> create(
        const zx::Rect& frame, const Text& station, const Text& name, bool darkMap)
    {
        return std::make_shared<UITideDetailsCtrl>(frame, station, name, darkMap);
    }

    void load() override;
    tideCtrl* details() const { return m_pDetails.get(); }
    clockStatusNotify* delegate() const { return m_delegate; }
    void setDelegate(clockStatusNotify* delegate) override { m_delegate = delegate; }
    zx::View& cardView() override { return *this; }

    void statusChanged(int status, const Text& text) override;
    void locationNameChanged(const Text&, const Text&, const Text&, const Text&, const Text&) override { }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<tideCtrl> m_pDetails;
    clockStatusNotify* m_delegate { nullptr };
};
