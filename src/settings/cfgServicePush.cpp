#include "settings/cfgService.h"

namespace {

constexpr cfgText::Token kPushValue[] = { { 1, "temp" }, { 2, "feels" } };

} // namespace

cfgService::Text cfgService::getPushToken()
{
    return textForKey("pushtoken");
}
void cfgService::setPushToken(const Text& token)
{
    setTextForKey("pushtoken", token);
}

int cfgService::getPushValueType()
{
    return tokenValue("pushvalue", kPushValue, 1);
}

void cfgService::setPushValueType(int type)
{
    auto lock = lockLoaded();
    storeValue("pushvalue", std::string(type == 2 ? "feels" : "temp"));
}

int cfgService::getPushNegative()
{
    return intForKey("pushneg", 0);
}
void cfgService::setPushNegative(int value)
{
    setIntForKey("pushneg", value);
}
int cfgService::getPushNegativeAlert()
{
    return intForKey("pushnegalert", 1);
}
void cfgService::setPushNegativeAlert(int value)
{
    setIntForKey("pushnegalert", value);
}
int cfgService::getPushNegativeAlertSound()
{
    return intForKey("pushnegalertsound", 0);
}
void cfgService::setPushNegativeAlertSound(int value)
{
    setIntForKey("pushnegalertsound", value);
}
int cfgService::getPushNegativeFormat2()
{
    return intForKey("pushnegformat2", 0);
}
void cfgService::setPushNegativeFormat2(int value)
{
    setIntForKey("pushnegformat2", value);
}
int cfgService::getPushEveryChange()
{
    return intForKey("pusheverychange", 0);
}
void cfgService::setPushEveryChange(int value)
{
    setIntForKey("pusheverychange", value);
}
int cfgService::getPushEveryChangeSound()
{
    return intForKey("pusheverychangesound", 0);
}
void cfgService::setPushEveryChangeSound(int value)
{
    setIntForKey("pusheverychangesound", value);
}
int cfgService::getPushEveryChangeSoundType()
{
    return intForKey("pusheverychangesoundtype", 0);
}
void cfgService::setPushEveryChangeSoundType(int value)
{
    setIntForKey("pusheverychangesoundtype", value);
}
int cfgService::getPushAlertSound()
{
    return intForKey("pushalertsound", 0);
}
void cfgService::setPushAlertSound(int value)
{
    setIntForKey("pushalertsound", value);
}
int cfgService::getPushAlertSoundType()
{
    return intForKey("pushalertsoundt", 0);
}
void cfgService::setPushAlertSoundType(int value)
{
    setIntForKey("pushalertsoundt", value);
}
int cfgService::getPressureNotificationType()
{
    return intForKey("pushpressuretype", 3);
}
void cfgService::setPressureNotificationType(int value)
{
    setIntForKey("pushpressuretype", value);
}
int cfgService::getPressureAlertSoundType()
{
    return intForKey("pushpressuresound", -1);
}
void cfgService::setPressureAlertSoundType(int value)
{
    setIntForKey("pushpressuresound", value);
}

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
