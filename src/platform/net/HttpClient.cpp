#include "HttpClient.h"

#include "CurlTransfer.h"

namespace zx {

HttpResult HttpClient::sendSynchronousRequest(const HttpRequest& request)
{
    CurlTransfer transfer(request);
    return transfer.run();
}

} // namespace zx
