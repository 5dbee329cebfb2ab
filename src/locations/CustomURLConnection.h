#pragma once

#include "platform/net/URLConnection.h"

#include <string>

// One prepared request to one host of the location service, tagged with its
// position ("0" to "4") in the host table.
class CustomURLConnection : public zx::URLConnection {
public:
    CustomURLConnection(zx::HttpRequest request, zx::URLConnectionDelegate* delegate, std::string tag);
    ~CustomURLConnection() override;

    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }

private:
    std::string m_tag;
};
