#pragma once

#include <memory>

namespace zx {

class ScrollView;
class View;

// What stands above a scroll view's content and follows a pull down past
// its top (a refresh control): the scroll view places its view in a band of
// its height just above the content and tells it as the pull goes and ends.
class ScrollViewPullHeader {
public:
    virtual std::shared_ptr<View> pullHeaderView() = 0;
    virtual double pullHeaderHeight() const = 0;
    virtual void scrollViewDidPull(ScrollView& scrollView) = 0;
    virtual void scrollViewDidEndPull(ScrollView& scrollView) = 0;

protected:
    ~ScrollViewPullHeader() = default;
};

}
