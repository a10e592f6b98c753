// The low-level SHA-256 calls are deprecated in OpenSSL 3 but are the only ones whose state is a
// plain structure that can be copied without an allocation, which the keystream needs.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "core/backup/envelope/hmac_sha256.h"

#include <openssl/sha.h>

namespace deduvere {

// The two SHA-256 states after absorbing the key XORed with the inner and outer pads; copying them
// spares re-hashing the key for each message.
struct HmacSha256::States {
    SHA256_CTX inner;
    SHA256_CTX outer;
};

HmacSha256::HmacSha256(QByteArrayView key)
    : states_(std::make_unique<States>()) {
    // A key longer than one 64-byte block is hashed first; a shorter one is zero-padded to the
    // block, as HMAC requires.
    std::array<unsigned char, SHA256_CBLOCK> block{};
    if (key.size() > SHA256_CBLOCK)
        SHA256(reinterpret_cast<const unsigned char*>(key.data()), static_cast<size_t>(key.size()),
               block.data());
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

namespace {

// Finalizes the given inner state, which consumes it, then hashes its 32-byte digest into a copy
// of the outer state, so the stored outer state stays usable for later messages.
HmacSha256::Digest outerDigest(SHA256_CTX& inner, const SHA256_CTX& outer) {
    HmacSha256::Digest innerDigest;
    SHA256_Final(innerDigest.data(), &inner);
    HmacSha256::Digest digest;
    SHA256_CTX state = outer;
    SHA256_Update(&state, innerDigest.data(), innerDigest.size());
    SHA256_Final(digest.data(), &state);
    return digest;
}

} // namespace

// Works on a copy of the inner state, so mac can stay const and be called any number of times with
// the same key.
HmacSha256::Digest HmacSha256::mac(QByteArrayView message) const {
    SHA256_CTX state = states_->inner;
    SHA256_Update(&state, message.data(), static_cast<size_t>(message.size()));
    return outerDigest(state, states_->outer);
}

// Copies the keyed states, but finish reads the outer state from key, so key must outlive the
// stream.
HmacSha256::Stream::Stream(const HmacSha256& key)
    : key_(key)
    , inner_(std::make_unique<States>(*key.states_)) {}

HmacSha256::Stream::~Stream() = default;

void HmacSha256::Stream::update(QByteArrayView piece) {
    SHA256_Update(&inner_->inner, piece.data(), static_cast<size_t>(piece.size()));
}

// Finalizes the stream's own inner state, so one stream yields one digest.
HmacSha256::Digest HmacSha256::Stream::finish() {
    return outerDigest(inner_->inner, key_.states_->outer);
}

QByteArray sha256(QByteArrayView bytes) {
    QByteArray digest(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<size_t>(bytes.size()),
           reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

} // namespace deduvere
