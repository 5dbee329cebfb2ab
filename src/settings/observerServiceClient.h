#pragma once

#include "platform/foundation/PlistValue.h"

#include <string>

// Implemented by whoever wants the selection changes of the map's annotation
// views (the application delegate, and through it the main weather screen).
class observerServiceClient {
public:
    virtual ~observerServiceClient() = default;
    virtual void observeValueForKeyPathEx(
        const std::string& keyPath, const void* object, const zx::PlistDict& change, const std::string& context)
        = 0;
};
