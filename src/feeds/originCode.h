#pragma once

#include <optional>
#include <string>

// The stamp a forecast request carries: the local date and time of the request
// as "YYYYMMDDhhmmss", and a check code of that stamp by which the service
// recognises requests of this client.
class originCode {
public:
    // Stamped now (local time of the device).
    originCode();
    // Stamped at a given moment (seconds since 1970) in the device's time zone.
    explicit originCode(double secondsSince1970);

    const std::string& getString() const { return m_str; }
    // Absent unless the stamp has exactly 14 characters.
    const std::optional<std::string>& getCodeString() const { return m_strCode; }

    // The check code of a 14-character stamp; nullopt for any other text.
    static std::optional<std::string> checkCode(const std::string& stamp);

private:
    std::string m_str;
    std::optional<std::string> m_strCode;
};
