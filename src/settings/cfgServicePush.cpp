/*
 * Stores the push value type as 1 or 2 and turns negative temperatures into positive numbers.
 */
#include "settings/cfgService.h"

void cfgService::setPushValueType(int type)
{
    // Anything but the felt temperature is the temperature.
    setIntSetting(Setting::PushValueType, type == 2 ? 2 : 1);
}

// -5 gives 5000000, or 500000 in an Indian locale; -25 gives 25000 outside it.
int cfgService::pushFormat2(int temperature)
{
    if (temperature >= 0)
        return temperature;
    if (ITextTranslator::shared()->isIndianLocale())
        return temperature * -100000;
    if (temperature < -19)
        return temperature * -1000;
    return temperature * -1000000;
}
