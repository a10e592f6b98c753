#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace deduvere {

// Decodes standard Base64 with its = padding, refusing anything else: a length that is not a
// multiple of 4, a letter outside the alphabet, padding anywhere but at the end. Photos in a
// backup run to megabytes of it, so letters are checked and decoded in one pass, sixteen at a
// time where the processor allows.
std::optional<QByteArray> decodeStrictBase64(QByteArrayView text);

} // namespace deduvere
