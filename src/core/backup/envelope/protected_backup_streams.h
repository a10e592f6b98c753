#pragma once

#include "core/backup/envelope/backup_streams.h"
#include "core/backup/envelope/protected_backup_codec.h"

namespace deduvere {

// Whether the file at path begins with the magic of a password-protected backup.
bool isProtectedBackupFile(const QString& path);

// Writes the payload pieces of the queue, encrypted with the key, into a file beside path that
// replaces it once whole.
void encryptIntoFile(const ProtectedBackupKey& key, ChunkQueue& payload, const QString& path,
                     StreamProgress& progress);

// The key of the file at path for the password, once it has opened the file's first chunk:
// a wrong password is told before anything else happens. Fails with "File ZAV non valido"
// or WrongPasswordError.
ProtectedBackupKey unlockBackupFile(const QString& path, const SecretBytes& password);

// Decrypts the chunks of the file into the queue, each checked before it is handed on, the last
// one checked to be the last written, and the payload checked to be UTF-8. The queue fails
// when a check or the reading fails.
void decryptFromFile(const ProtectedBackupKey& key, const QString& path, ChunkQueue& payload,
                     StreamProgress& progress);

} // namespace deduvere
