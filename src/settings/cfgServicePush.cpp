#include "settings/cfgService.h"

cfgService::Text cfgService::getPushToken()
{
    return textSetting(Setting::PushToken);
}
void cfgService::setPushToken(const Text& token)
{
    setTextSetting(Setting::PushToken, token);
}

int cfgService::getPushValueType()
{
    return intSetting(Setting::PushValueType);
}

void cfgService::setPushValueType(int type)
{
    // Anything but the felt temperature is the temperature.
    setIntSetting(Setting::PushValueType, type == 2 ? 2 : 1);
}

int cfgService::getPushNegative()
{
    return intSetting(Setting::PushNegative);
}
void cfgService::setPushNegative(int value)
{
    setIntSetting(Setting::PushNegative, value);
}
int cfgService::getPushNegativeAlert()
{
    return intSetting(Setting::PushNegativeAlert);
}
void cfgService::setPushNegativeAlert(int value)
{
    setIntSetting(Setting::PushNegativeAlert, value);
}
int cfgService::getPushNegativeAlertSound()
{
    return intSetting(Setting::PushNegativeAlertSound);
}
void cfgService::setPushNegativeAlertSound(int value)
{
    setIntSetting(Setting::PushNegativeAlertSound, value);
}
int cfgService::getPushNegativeFormat2()
{
    return intSetting(Setting::PushNegativeFormat2);
}
void cfgService::setPushNegativeFormat2(int value)
{
    setIntSetting(Setting::PushNegativeFormat2, value);
}
int cfgService::getPushEveryChange()
{
    return intSetting(Setting::PushEveryChange);
}
void cfgService::setPushEveryChange(int value)
{
    setIntSetting(Setting::PushEveryChange, value);
}
int cfgService::getPushEveryChangeSound()
{
    return intSetting(Setting::PushEveryChangeSound);
}
void cfgService::setPushEveryChangeSound(int value)
{
    setIntSetting(Setting::PushEveryChangeSound, value);
}
int cfgService::getPushEveryChangeSoundType()
{
    return intSetting(Setting::PushEveryChangeSoundType);
}
void cfgService::setPushEveryChangeSoundType(int value)
{
    setIntSetting(Setting::PushEveryChangeSoundType, value);
}
int cfgService::getPushAlertSound()
{
    return intSetting(Setting::PushAlertSound);
}
void cfgService::setPushAlertSound(int value)
{
    setIntSetting(Setting::PushAlertSound, value);
}
int cfgService::getPushAlertSoundType()
{
    return intSetting(Setting::PushAlertSoundType);
}
void cfgService::setPushAlertSoundType(int value)
{
    setIntSetting(Setting::PushAlertSoundType, value);
}
int cfgService::getPressureNotificationType()
{
    return intSetting(Setting::PressureNotificationType);
}
void cfgService::setPressureNotificationType(int value)
{
    setIntSetting(Setting::PressureNotificationType, value);
}
int cfgService::getPressureAlertSoundType()
{
    return intSetting(Setting::PressureAlertSoundType);
}
void cfgService::setPressureAlertSoundType(int value)
{
    setIntSetting(Setting::PressureAlertSoundType, value);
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
