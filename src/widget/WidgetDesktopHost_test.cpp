// The desktop panel around a widget: its header button shows its whole text.
#include "widget/WidgetDesktopHost.h"

#include "settings/ewtWidgetType.h"
#include "widget/WidgetTestSupport.h"

#include "settings/cfgService.h"

#include "platform/base/DeviceProfile.h"
#include "platform/ui/Label.h"

namespace {

using WidgetDesktopHostTest = WidgetTest;

TEST_F(WidgetDesktopHostTest, TheHeaderButtonShowsItsWholeTextOnEveryDevice)
{
    cfgService::setWidgetType(ewtDayWidget);
    for (SC screen : { SC::Phone4, SC::Phone4_7, SC::Pad9_7, SC::Pad12_9 }) {
        SCOPED_TRACE(static_cast<int>(screen));
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(screen));
        cfgService::resetDeviceCaches();
        for (int mode : { WidgetExtensionContext::kDisplayModeCompact, WidgetExtensionContext::kDisplayModeExpanded }) {
            WidgetDesktopHost host;
            host.start(mode);
            const zx::Label& chevron = host.chevron();
            zx::Size needed = chevron.sizeThatFits({ 1000, 100 });
            EXPECT_GE(host.chevronFrame().width(), needed.width) << chevron.text();
            EXPECT_LE(host.chevronFrame().maxX(), host.panelSize().width);
        }
    }
}

} // namespace
