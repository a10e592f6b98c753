#pragma once

#include "core/backup/payload/backup_payload.h"

#include <array>
#include <functional>
#include <optional>

namespace deduvere {

// Takes the rows of a payload as the reader completes them, in payload order.
class BackupRowSink {
public:
    virtual ~BackupRowSink() = default;
    virtual void row(BackupTable table, BackupRow row) = 0;
    // An element of a table's array that is not an object.
    virtual void notAnObject(BackupTable table) = 0;
    // The payload has been read whole and is valid; present tells which tables were arrays.
    virtual void finish(const std::array<bool, backupTableCount>& present) = 0;
};

// Reads a payload as a stream of pieces (nothing at its end) without holding it, and hands its
// rows on. Refuses, in this order of precedence: text that is not JSON ("Il backup non è JSON
// valido (posizione …: …)"), a payload that is not an object with "format" 1 ("Formato del
// backup non valido"), then the first error of the sink, which is no longer fed after it.
// Nesting of any depth is read without recursion.
void readBackupPayload(const std::function<std::optional<QByteArray>()>& nextPiece, BackupRowSink& sink);

} // namespace deduvere
