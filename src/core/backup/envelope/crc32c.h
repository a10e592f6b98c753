#pragma once

#include <QByteArrayView>
#include <cstdint>

namespace deduvere {

// CRC-32C (Castagnoli) of bytes that arrive in pieces: a cheap fingerprint that tells whether a
// file read twice gave the same bytes both times. Not a defence against anyone who means harm.
class Crc32c {
public:
    enum class Engine {
        Fastest,  // the processor's CRC-32C instruction where it has it
        Portable, // a table, everywhere
    };

    explicit Crc32c(Engine engine = Engine::Fastest);

    void update(QByteArrayView bytes);
    std::uint32_t value() const { return ~state_; }

private:
    bool instruction_ = false;
    std::uint32_t state_ = 0xffffffff;
};

} // namespace deduvere
