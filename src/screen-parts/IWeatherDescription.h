#pragma once

#include <string>

// A view or model that can describe its forecast as a share text.
class IWeatherDescription {
public:
    virtual ~IWeatherDescription() = default;
    virtual std::string getWeatherDescription() = 0;
};
