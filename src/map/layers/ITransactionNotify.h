#pragma once

#include <optional>
#include <string>

// Told by a screen pushed over another that it closed after a change; the
// identifier names the kind of change ("ALOPTIONS": the alert types shown).
class ITransactionNotify {
public:
    virtual ~ITransactionNotify() = default;
    virtual void transactionSucceeded(const std::optional<std::string>& identifier) = 0;
};
