#pragma once

#include <optional>
#include <string>

// One map layer's progress report: the layer bit it is about (1 radar,
// 2 weather map, 4 earthquakes, 16 alerts, 32 satellite, 64 sea temperature,
// 128 tides, 256 air quality) and the error text of its request, if any.
class sStatusObject {
public:
    using Text = std::optional<std::string>;

    explicit sStatusObject(int feature)
        : m_eaf(feature)
    { }

    int eaf() const { return m_eaf; }
    const Text& strError() const { return m_pstrError; }
    void setError(Text error) { m_pstrError = std::move(error); }

private:
    int m_eaf { 0 };
    Text m_pstrError;
};
