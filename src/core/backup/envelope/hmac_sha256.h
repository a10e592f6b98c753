#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <memory>

namespace deduvere {

// HMAC-SHA-256 with its key schedule done once: the keyed inner and outer SHA-256 states are
// kept and copied for every message, so a short message costs two compressions.
class HmacSha256 {
public:
    using Digest = std::array<unsigned char, 32>;

    explicit HmacSha256(QByteArrayView key);
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    Digest mac(QByteArrayView message) const;

    struct States;
    // The MAC of a message that arrives in pieces.
    class Stream {
    public:
        explicit Stream(const HmacSha256& key);
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;
        void update(QByteArrayView piece);
        Digest finish();

    private:
        const HmacSha256& key_;
        std::unique_ptr<States> inner_;
    };

private:
    std::unique_ptr<States> states_;
};

// SHA-256 of the bytes.
QByteArray sha256(QByteArrayView bytes);

} // namespace deduvere
