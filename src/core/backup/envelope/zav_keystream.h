#pragma once

#include "core/backup/envelope/hmac_sha256.h"

#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace deduvere {

// The keystream of the backup without password: block i is HMAC-SHA-256, under the key, of the
// 16-byte nonce and i as 4 big-endian bytes (docs/backup-format.md). Its two compressions per
// 32 bytes are most of an export's work, so on processors with the SHA extensions the blocks are
// computed eight at a time with them: each compression is a chain of dependent rounds, and eight
// chains keep the unit busy where one leaves it waiting.
class ZavKeystream {
public:
    enum class Engine {
        Fastest,  // the SHA extensions where the processor has them
        Portable, // OpenSSL's HMAC everywhere
    };

    explicit ZavKeystream(QByteArrayView key, Engine engine = Engine::Fastest);

    // Combines data in place with the keystream of nonce, data[0] being the byte at position.
    void apply(char* data, qsizetype size, QByteArrayView nonce, qint64 position) const;

private:
    void applyPortable(char* data, qsizetype size, QByteArrayView nonce, qint64 position) const;

    HmacSha256 hmac_;
    bool shaExtensions_ = false;
    // The key's inner and outer SHA-256 states after their padded key block.
    std::array<std::uint32_t, 8> innerState_{};
    std::array<std::uint32_t, 8> outerState_{};
};

} // namespace deduvere
