/*
 * Computes CRC-32C incrementally in two ways that give the same value: a byte-at-a-time table
 * built at compile time, and on x86-64 the SSE4.2 crc32 instruction. The choice is made once per
 * object in the constructor. update carries the running register in state_, which starts at all
 * ones, and value() returns it inverted.
 */
#include "core/backup/envelope/crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace deduvere {

namespace {

constexpr std::uint32_t polynomial = 0x82f63b78; // Castagnoli's, bits reversed

// Entry i is the register after byte i has gone through eight shift steps with the reflected
// polynomial, so updateWithTable consumes a whole byte per lookup.
constexpr std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) ? polynomial : 0);
        entries[i] = crc;
    }
    return entries;
}();

std::uint32_t updateWithTable(std::uint32_t crc, const unsigned char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xff];
    return crc;
}

#if defined(__x86_64__)

// Eight bytes per instruction, copied through memcpy because the buffer need not be aligned; the
// remaining 0 to 7 bytes go one at a time. Example: 21 bytes take two 8-byte steps and five
// single-byte steps.
__attribute__((target("sse4.2"))) std::uint32_t updateWithInstruction(std::uint32_t crc,
                                                                       const unsigned char* bytes,
                                                                       size_t size) {
    std::uint64_t wide = crc;
    for (; size >= 8; bytes += 8, size -= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        wide = _mm_crc32_u64(wide, word);
    }
    crc = static_cast<std::uint32_t>(wide);
    for (; size > 0; ++bytes, --size)
        crc = _mm_crc32_u8(crc, *bytes);
    return crc;
}

#endif

} // namespace

Crc32c::Crc32c(Engine engine) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    // The instruction is used only when Fastest is asked for and the running processor reports
    // SSE4.2; otherwise the table is used.
    instruction_ = engine == Engine::Fastest && __builtin_cpu_supports("sse4.2");
#else
    Q_UNUSED(engine);
#endif
}

void Crc32c::update(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<size_t>(bytes.size());
#if defined(__x86_64__)
    if (instruction_) {
        state_ = updateWithInstruction(state_, data, size);
        return;
    }
#endif
    state_ = updateWithTable(state_, data, size);
}

} // namespace deduvere
