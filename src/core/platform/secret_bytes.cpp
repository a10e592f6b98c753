/*
 * Owns secret bytes in a heap buffer that wipe() overwrites with OPENSSL_cleanse before releasing
 * it, on destruction and on move-assignment. A copy takes a fresh buffer, and a moved-from value
 * is left empty with size 0.
 */
#include "core/platform/secret_bytes.h"

#include <cstring>
#include <openssl/crypto.h>

namespace deduvere {

// make_unique of an array value-initialises it, so a new buffer starts as zeros.
SecretBytes::SecretBytes(qsizetype size)
    : bytes_(std::make_unique<unsigned char[]>(static_cast<size_t>(size)))
    , size_(size) {}

SecretBytes::SecretBytes(QByteArrayView bytes)
    : SecretBytes(bytes.size()) {
    // The size guard skips memcpy for an empty view, whose data may be null.
    if (size_ > 0)
        std::memcpy(bytes_.get(), bytes.data(), static_cast<size_t>(size_));
}

SecretBytes SecretBytes::fromText(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    SecretBytes secret(utf8);
    OPENSSL_cleanse(utf8.data(), static_cast<size_t>(utf8.size()));
    return secret;
}

SecretBytes::SecretBytes(const SecretBytes& other)
    : SecretBytes(other.view()) {}

SecretBytes& SecretBytes::operator=(const SecretBytes& other) {
    // Copies into a temporary and moves it in, so the old buffer is wiped by the move assignment.
    if (this != &other)
        *this = SecretBytes(other);
    return *this;
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : bytes_(std::move(other.bytes_))
    , size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        wipe();
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

SecretBytes::~SecretBytes() {
    wipe();
}

void SecretBytes::wipe() {
    if (bytes_)
        OPENSSL_cleanse(bytes_.get(), static_cast<size_t>(size_));
    bytes_.reset();
    size_ = 0;
}

void wipeText(QString& text) {
    if (!text.isEmpty())
        OPENSSL_cleanse(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

} // namespace deduvere
