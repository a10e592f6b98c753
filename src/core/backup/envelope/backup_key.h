#pragma once

#include "core/platform/secret_bytes.h"

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

namespace deduvere {

// The cost of scrypt: N = 2^log2N, block size r, parallelism p. Kept in the file's header, so
// that later files can ask more.
struct KdfParameters {
    quint8 log2N = 17;
    quint32 r = 8;
    quint32 p = 1;
};

constexpr KdfParameters defaultKdfParameters{};
constexpr qsizetype backupKeySize = 32;

// Whether a reader spends the time and memory the parameters ask: at most 1 GiB (128·r·N), p up
// to 16, and N·r·p at most eight times the default's. A damaged or hostile header must not make
// the program allocate or compute without bound.
bool withinReadingLimits(const KdfParameters& parameters);

// The 32-byte key of a password: scrypt over its UTF-8 bytes with the salt. Yields nothing when
// OpenSSL refuses the parameters (for instance N too large for r).
std::optional<SecretBytes> deriveBackupKey(const SecretBytes& password, QByteArrayView salt,
                                           const KdfParameters& parameters);

} // namespace deduvere
