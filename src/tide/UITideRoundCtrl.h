#pragma once

#include "tide/ITideViewWithStatus.h"

#include "feeds/sAstroItem.h"
#include "feeds/sTideItem.h"

#include "platform/base/Date.h"
#include "platform/views/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {
class Timer;
}
class UITideRichCtrl;
class UITideSimpleCtrl;
class tideParser;

// The round tide display of one station: the drawn face (unless made in mode
// 1) and above it the readout. A one-second timer keeps both current.
class UITideRoundCtrl : public zx::View {
public:
    using Text = std::optional<std::string>;

    UITideRoundCtrl(const zx::Rect& frame, int32_t mode);
    ~UITideRoundCtrl() override;
    static std::shared_ptr<UITideRoundCtrl> create(const zx::Rect& frame, int32_t mode)
    {
        return std::make_shared<UITideRoundCtrl>(frame, mode);
    }

    // After each load of the station's data; 0 asks for the parser's default day.
    void setLocation(const Text& location, const Text& name, tideParser* parser, double date);
    void initTideData(std::optional<zx::Date> date, tideParser* parser);
    // Finds the two events around now and hands them to the readout and the face.
    void updateControls();
    void viewWillAppear(bool animated);
    void stopTimer(bool stop);
    // Today 00:00:00 UTC.
    double getStartDate() const;
    double getMaxDateInLoadedData() const { return 0.0; }
    void loadView() { }
    // Nothing the dial knows is sent to a watch here.
    std::optional<std::string> getWatchAppData() const { return std::nullopt; }

    int32_t m_iTimeZoneOffset() const { return m_iTimeZoneOffset_; }
    const Text& location() const { return m_location; }
    const Text& name() const { return m_name; }
    const std::optional<zx::Date>& m_pDateOfGraph() const { return m_pDateOfGraph_; }
    const std::optional<zx::Date>& m_pDateEndOfGraph() const { return m_pDateEndOfGraph_; }
    double m_dBaseMinDate() const { return m_dBaseMinDate_; }
    double m_dBaseMaxDate() const { return m_dBaseMaxDate_; }
    const std::vector<int32_t>& m_pChartData() const { return m_pChartData_; }
    const std::optional<std::vector<sTideItem>>& m_pTideItems() const { return m_pTideItems_; }
    ITideViewWithStatus* delegate() const { return m_delegate; }
    void setDelegate(ITideViewWithStatus* delegate) { m_delegate = delegate; }
    int32_t m_etdc() const { return m_etdc_; }
    UITideSimpleCtrl* simpleCtrl() const { return m_pSimpleCtrl.get(); }
    UITideRichCtrl* rich() const { return m_pRich.get(); }
    bool timerRunning() const { return m_pTimer != nullptr; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<UITideSimpleCtrl> m_pSimpleCtrl;
    std::shared_ptr<UITideRichCtrl> m_pRich;
    int32_t m_etdc_ { 0 };
    std::shared_ptr<zx::Timer> m_pTimer;

    int32_t m_iTimeZoneOffset_ { 0 };
    Text m_location;
    Text m_name;
    std::optional<zx::Date> m_pDateOfGraph_;
    std::optional<zx::Date> m_pDateEndOfGraph_;
    double m_dBaseMinDate_ { 0 };
    double m_dBaseMaxDate_ { 0 };
    std::vector<int32_t> m_pChartData_;
    int32_t m_minutesPerItem { 1 };
    std::optional<std::vector<sTideItem>> m_pTideItems_;
    ITideViewWithStatus* m_delegate { nullptr };
};
