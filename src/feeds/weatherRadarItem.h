#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One frame of a radar or satellite loop. Its name is the picture address the
// service gave (the name of its pictures carries the tile name, "_" and the
// frame time); only web addresses are kept, so the map never fetches a frame
// from anywhere else.
class weatherRadarItem {
public:
    using Text = std::optional<std::string>;

    weatherRadarItem() = default;

    // Keeps a copy of the address; nullopt clears. A text that is not an http
    // or https address is stored as the empty name: the frame stays listed
    // but no picture is ever fetched for it.
    void setname(const Text& name);
    const Text& m_strName() const { return m_strName_; }

    int32_t itemType() const { return m_itemType; }
    void setItemType(int32_t type) { m_itemType = type; }
    bool m_blFuture() const { return m_blFuture_; }
    void setM_blFuture(bool future) { m_blFuture_ = future; }

    // The last path piece of the address as a safe single file name, for a
    // picture cache; empty without a name.
    std::string getFileName() const;

    // Whether a text is an http or https address with a host.
    static bool isWebAddress(const std::string& text);

private:
    Text m_strName_;
    int32_t m_itemType { 0 };
    bool m_blFuture_ { false };
};
