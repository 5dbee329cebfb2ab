#pragma once

#include <optional>
#include <string>

// One place of a place-lookup answer: its codes at both weather providers,
// its names and its distance from the asked position.
class weatherGPSLocation {
public:
    using Text = std::optional<std::string>;

    weatherGPSLocation() = default;

    void setd(double distance) { m_dDistance_ = distance; }
    void setcode(const Text& text) { m_strCode_ = text; }
    void setcodeForeca(const Text& text) { m_strCodeForeca_ = text; }
    void setcountry(const Text& text) { m_strCountry_ = text; }
    void setstate(const Text& text) { m_strState_ = text; }
    void setname(const Text& text) { m_strName_ = text; }

    // Kilometres from the asked position.
    double m_dDistance() const { return m_dDistance_; }
    const Text& m_strCode() const { return m_strCode_; }
    const Text& m_strCodeForeca() const { return m_strCodeForeca_; }
    const Text& m_strCountry() const { return m_strCountry_; }
    const Text& m_strState() const { return m_strState_; }
    const Text& m_strName() const { return m_strName_; }

    // "name,state,country", or "name,country" without a state; a missing
    // field reads "(null)".
    std::string getAsString() const;

private:
    double m_dDistance_ { 0 };
    Text m_strCode_;
    Text m_strCountry_;
    Text m_strState_;
    Text m_strName_;
    Text m_strCodeForeca_;
};
