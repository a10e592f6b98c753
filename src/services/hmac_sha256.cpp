// The low-level SHA-256 calls are deprecated in OpenSSL 3 but are the only ones whose state is a
// plain structure that can be copied without an allocation, which the keystream needs.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "services/hmac_sha256.h"

#include <openssl/sha.h>

namespace deduvere {

// The SHA-256 states after absorbing the inner and outer key pads. They are kept so that each mac
// call starts from a copy instead of rehashing the key.
struct HmacSha256::States {
    SHA256_CTX inner;
    SHA256_CTX outer;
};

HmacSha256::HmacSha256(QByteArrayView key)
    : states_(std::make_unique<States>()) {
    // A key longer than one 64-byte block is first hashed down to 32 bytes. A shorter key is
    // copied in, and the rest of the block stays zero. This is the standard HMAC key block.
    std::array<unsigned char, SHA256_CBLOCK> block{};
    if (key.size() > SHA256_CBLOCK)
        SHA256(reinterpret_cast<const unsigned char*>(key.data()), static_cast<size_t>(key.size()), block.data());
    else
        std::copy(key.begin(), key.end(), block.begin());
    std::array<unsigned char, SHA256_CBLOCK> pad{};
    for (size_t i = 0; i < pad.size(); ++i)
        pad[i] = block[i] ^ 0x36;
    SHA256_Init(&states_->inner);
    SHA256_Update(&states_->inner, pad.data(), pad.size());
    for (size_t i = 0; i < pad.size(); ++i)
        pad[i] = block[i] ^ 0x5c;
    SHA256_Init(&states_->outer);
    SHA256_Update(&states_->outer, pad.data(), pad.size());
}

HmacSha256::~HmacSha256() = default;

HmacSha256::Digest HmacSha256::mac(QByteArrayView message) const {
    Digest innerDigest;
    // Working on a copy leaves the stored state untouched, so one HmacSha256 can authenticate any
    // number of messages. The outer hash then runs over the inner digest.
    SHA256_CTX state = states_->inner;
    SHA256_Update(&state, message.data(), static_cast<size_t>(message.size()));
    SHA256_Final(innerDigest.data(), &state);
    Digest digest;
    state = states_->outer;
    SHA256_Update(&state, innerDigest.data(), innerDigest.size());
    SHA256_Final(digest.data(), &state);
    return digest;
}

QByteArray sha256(QByteArrayView bytes) {
    QByteArray digest(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<size_t>(bytes.size()),
           reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

} // namespace deduvere
