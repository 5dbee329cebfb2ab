#include "platform/net/HttpClient.h"

#include "platform/net/CurlTransfer.h"

namespace zx {

HttpResult HttpClient::sendSynchronousRequest(const HttpRequest& request)
{
    CurlTransfer transfer(request);
    return transfer.run();
}

} // namespace zx
