// The layer options' navigation controller lets go of the page when it goes.

#include "map/IPopoverPropertyChanged.h"
#include "map/UINavigationControllerX.h"

#include <gtest/gtest.h>

namespace {

// Is both a view controller, as the navigation stack needs, and a change source, which the
// destructor finds by its cast.
class OptionsScreen : public zx::ViewController, public IPropertyChangeSource {
public:
    void setChangeDelegate(IPopoverPropertyChanged* delegate) override { changeDelegate = delegate; }
    IPopoverPropertyChanged* changeDelegate { nullptr };
};

class Page : public IPopoverPropertyChanged {
public:
    void propertyChanged(zx::Control*) override { }
};

} // namespace

TEST(UINavigationControllerX, ItsFirstScreenStopsReportingWhenItGoes)
{
    Page page;
    auto screen = std::make_shared<OptionsScreen>();
    screen->setChangeDelegate(&page);
    {
        // The test keeps its own reference to the screen, so the delegate can still be read after
        // the controller is destroyed.
        auto navigation = std::make_shared<UINavigationControllerX>(screen);
        EXPECT_EQ(screen->changeDelegate, &page);
    }
    EXPECT_EQ(screen->changeDelegate, nullptr);
}
