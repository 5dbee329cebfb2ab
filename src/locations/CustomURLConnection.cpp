/*
 * Takes over the request and the tag, and cancels the connection when it is destroyed.
 */
#include "locations/CustomURLConnection.h"

CustomURLConnection::CustomURLConnection(zx::HttpRequest request, zx::URLConnectionDelegate* delegate, std::string tag)
    : zx::URLConnection(std::move(request), delegate)
    , m_tag(std::move(tag))
{ }

CustomURLConnection::~CustomURLConnection()
{
    cancel();
}
