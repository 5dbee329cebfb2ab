#pragma once

#include "tide/myItem.h"

#include "feeds/sTideItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ITideViewWithStatus;
class UITideVerticalCtrl;

// Makes the next rows of the tide day table on a background queue and hands
// them to the main queue. It works on a copy of the table's events taken on
// the main thread as the request starts, so the table may load new events
// meanwhile.
class myDataProvider {
public:
    using Listener = std::function<void(std::vector<myItem>)>;

    // What a request reads of the table.
    struct Snapshot {
        std::vector<sTideItem> items; // sorted, with their day grouping set
        double baseMaxDate { 0 };
        double maxLoaded { 0 }; // the latest row date the table already shows
        ITideViewWithStatus* delegate { nullptr };
    };
    // What a request found: the rows to add and the data request to send, if any.
    struct Result {
        std::vector<myItem> rows;
        std::optional<double> requestDate;
    };

    explicit myDataProvider(std::shared_ptr<UITideVerticalCtrl> source);
    // Main thread; the listener runs on the main queue.
    void requestData(int32_t segment, int32_t size, Listener listener);

    // The work of one request, on any thread.
    static Result compute(const Snapshot& snapshot, double now);

private:
    std::shared_ptr<UITideVerticalCtrl> m_pSource;
};
