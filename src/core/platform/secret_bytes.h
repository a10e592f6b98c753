#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

namespace deduvere {

// The bytes of a password or of a key. Overwritten (OPENSSL_cleanse) before their memory is
// given back, whichever way they go; a copy is a second buffer, wiped in its turn.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(QByteArrayView bytes);
    explicit SecretBytes(qsizetype size);
    // The UTF-8 bytes of a text; the UTF-8 copy made on the way is wiped.
    static SecretBytes fromText(const QString& text);

    SecretBytes(const SecretBytes& other);
    SecretBytes& operator=(const SecretBytes& other);
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes();

    unsigned char* data() { return bytes_.get(); }
    const unsigned char* data() const { return bytes_.get(); }
    qsizetype size() const { return size_; }
    QByteArrayView view() const { return {reinterpret_cast<const char*>(bytes_.get()), size_}; }

private:
    void wipe();

    std::unique_ptr<unsigned char[]> bytes_;
    qsizetype size_ = 0;
};

// Overwrites the characters of a text that nobody else shares, then empties it.
void wipeText(QString& text);

} // namespace deduvere
