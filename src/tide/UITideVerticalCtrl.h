#pragma once

#include "tide/ITideViewWithStatus.h"
#include "tide/TideCellDelegate.h"
#include "tide/myDataProvider.h"
#include "tide/myFooter.h"
#include "tide/myItem.h"

#include "feeds/sTideItem.h"

#include "platform/base/Date.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/views/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class tideParser;

// The tide day table: one row per station day with the day's lowest and
// highest water level as a bar on a scale common to all rows. Rows are made
// on a background queue and appended batch by batch; reaching the end asks
// the page for data further ahead, a tapped row shows its day in the graph.
class UITideVerticalCtrl : public zx::View,
                           public zx::TableViewDataSource,
                           public zx::TableViewDelegate,
                           public TideCellDelegate {
public:
    using Text = std::optional<std::string>;
    static constexpr float kNotSet = 1.17549435e-38f;
    static constexpr float kLargest = 3.4028235e38f;

    UITideVerticalCtrl(const zx::Rect& frame, bool updateViews);
    ~UITideVerticalCtrl() override;
    static std::shared_ptr<UITideVerticalCtrl> create(const zx::Rect& frame)
    {
        return std::make_shared<UITideVerticalCtrl>(frame, false);
    }
    void initWithFrame(const zx::Rect& frame, bool updateViews);

    void setLocation(const Text& location, const Text& name, tideParser* parser, double date);
    void initTideData(std::optional<zx::Date> date, tideParser* parser);
    void loadView() { loadSegment(0, 10); }
    void viewWillAppear(bool animated);
    void loadSegment(int32_t segment, int32_t size);
    void setLoadingState(bool loading);
    int32_t getTideGroupCount() const;
    const sTideItem* getTideGroup(int32_t n) const;
    // The row of a day head over the events (the head's further events carry its index).
    static myItem loadItem(const std::vector<sTideItem>& items, const sTideItem* head);
    double getMaxDateInLoadedData() const;
    double getStartDate() const;
    // What the background provider reads, copied on the main thread.
    myDataProvider::Snapshot snapshot() const;
    // Sets the events' positions and day links, days taken in the station's zone.
    static void groupByDay(std::vector<sTideItem>& items, int32_t timeZoneOffset);
    // The title for the size units.
    static std::string titleText(int32_t sizeUnits, bool pad);

    void onTideGraph(double date) override;

    int numberOfRowsInSection(zx::TableView&, int section) override;
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void scrollViewDidScroll(zx::ScrollView&) override;

    ITideViewWithStatus* delegate() const { return m_delegate; }
    void setDelegate(ITideViewWithStatus* delegate) { m_delegate = delegate; }
    const std::vector<myItem>& rows() const { return m_pArr; }
    const std::vector<sTideItem>& m_pTideItems() const { return m_pTideItems_; }
    bool m_blLoading() const { return m_blLoading_; }
    float m_dMinValue() const { return m_dMinValue_; }
    float m_dMaxValue() const { return m_dMaxValue_; }
    int32_t m_iTimeZoneOffset() const { return m_iTimeZoneOffset_; }
    double m_dDatePickerDate() const { return m_dDatePickerDate_; }
    zx::TableView* table() const { return m_pTable.get(); }
    myFooter* footer() const { return m_pfooter.get(); }
    zx::Label* centerLabel() const { return m_pCenter.get(); }
    zx::Label* leftLabel() const { return m_pLeft.get(); }
    zx::Label* rightLabel() const { return m_pRight.get(); }

protected:
    void layoutSubviews() override;

private:
    void createParts();
    void layoutParts(const zx::Rect& frame);
    void appendRows(std::vector<myItem> rows);

    std::shared_ptr<zx::TableView> m_pTable;
    std::vector<myItem> m_pArr;
    std::shared_ptr<myFooter> m_pfooter;
    bool m_blLoading_ { false };
    std::shared_ptr<zx::Label> m_pLeft;
    std::shared_ptr<zx::Label> m_pRight;
    std::shared_ptr<zx::Label> m_pCenter;
    std::shared_ptr<zx::ImageView> m_pLeftImage;
    std::shared_ptr<zx::ImageView> m_pRightImage;
    ITideViewWithStatus* m_delegate { nullptr };

    int32_t m_iTimeZoneOffset_ { 0 };
    Text m_location;
    Text m_name;
    std::optional<zx::Date> m_pDateOfGraph;
    std::optional<zx::Date> m_pDateEndOfGraph;
    double m_dBaseMinDate { 0 };
    double m_dBaseMaxDate { 0 };
    float m_dMinValue_ { kLargest };
    float m_dMaxValue_ { kNotSet };
    int32_t m_iCurrentIndex { -1 };
    int32_t m_iNowIndex { -1 };
    std::vector<sTideItem> m_pTideItems_;
    double m_dDatePickerDate_ { 0 };
};
