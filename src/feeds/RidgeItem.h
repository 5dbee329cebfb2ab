#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One picture tile of a radar or satellite answer: its name (used in the
// tile's picture addresses), image class, corners and the largest picture
// size the service offers for it. The corner called upper-left holds the
// smaller latitude and longitude, the one called lower-right the larger.
class RidgeItem {
public:
    using Text = std::optional<std::string>;

    RidgeItem() = default;
    virtual ~RidgeItem() = default;

    const Text& m_pName() const { return m_pName_; }
    void setM_pName(Text name) { m_pName_ = std::move(name); }
    const Text& m_pClass() const { return m_pClass_; }
    void setM_pClass(Text name) { m_pClass_ = std::move(name); }
    double m_dullt() const { return m_dullt_; }
    void setM_dullt(double value) { m_dullt_ = value; }
    double m_dulln() const { return m_dulln_; }
    void setM_dulln(double value) { m_dulln_ = value; }
    double m_drblt() const { return m_drblt_; }
    void setM_drblt(double value) { m_drblt_ = value; }
    double m_drbln() const { return m_drbln_; }
    void setM_drbln(double value) { m_drbln_ = value; }
    int32_t m_iMaxZoom() const { return m_iMaxZoom_; }
    void setM_iMaxZoom(int32_t value) { m_iMaxZoom_ = value; }

private:
    Text m_pName_;
    Text m_pClass_;
    double m_dullt_ { 0 };
    double m_dulln_ { 0 };
    double m_drblt_ { 0 };
    double m_drbln_ { 0 };
    int32_t m_iMaxZoom_ { 0 };
};
