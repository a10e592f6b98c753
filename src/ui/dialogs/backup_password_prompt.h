#pragma once

#include "core/platform/secret_bytes.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace deduvere {

// How a backup is to be written: with a password, or without one (the format every version
// reads).
struct ExportProtection {
    std::optional<SecretBytes> password;
};

// Asks the coach for the password of a backup. The answers are used for one operation and
// wiped after it.
class BackupPasswordPrompt {
public:
    virtual ~BackupPasswordPrompt() = default;
    // None when the coach gives up the export.
    virtual QCoro::Task<std::optional<ExportProtection>> askExportProtection() = 0;
    // The password of a protected file; problem is the reason the last one was refused, if
    // any. None when the coach gives up the import.
    virtual QCoro::Task<std::optional<SecretBytes>> askImportPassword(std::optional<QString> problem) = 0;
};

} // namespace deduvere
