/*
 * Decodes everything but the last group of four in bulk: first with the SSSE3 routine when the
 * processor has it, which moves the shared input and output pointers forward, then with the table
 * loop from wherever that stopped. The last group is decoded on its own, with its padding letters
 * turned into zero-valued letters, and the padded bytes are then cut off the end. Validity is
 * gathered over a whole run and checked once at its end, not letter by letter.
 */
#include "core/backup/payload/base64_decoder.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace deduvere {

namespace {

constexpr unsigned char notALetter = 0x80;

// Maps every byte to its 6-bit value, 0 to 63, or to notALetter. '=' is left as notALetter, so
// padding anywhere outside the last group is refused.
constexpr std::array<unsigned char, 256> letterValues = [] {
    std::array<unsigned char, 256> values{};
    values.fill(notALetter);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned char i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(alphabet[i])] = i;
    return values;
}();

// Decodes whole groups of four letters; false when one is not a letter.
bool decodeGroups(const char* in, const char* end, char* out) {
    unsigned char invalid = 0;
    for (; in < end; in += 4, out += 3) {
        const unsigned char a = letterValues[static_cast<unsigned char>(in[0])];
        const unsigned char b = letterValues[static_cast<unsigned char>(in[1])];
        const unsigned char c = letterValues[static_cast<unsigned char>(in[2])];
        const unsigned char d = letterValues[static_cast<unsigned char>(in[3])];
        // Values never exceed 63, so bit 7 is set here only by a byte outside the alphabet. The
        // output is still written, and is simply dropped on failure.
        invalid |= a | b | c | d;
        out[0] = static_cast<char>((a << 2) | (b >> 4));
        out[1] = static_cast<char>((b << 4) | (c >> 2));
        out[2] = static_cast<char>((c << 6) | d);
    }
    return (invalid & notALetter) == 0;
}

#if defined(__x86_64__)

// Sixteen letters into twelve bytes per step: nibble tables tell letters from the rest and the
// offset from letter to value, then multiply-adds pack the 6-bit values (a vector form of the
// loop above). Stops where fewer than sixteen letters or sixteen bytes of room are left.
__attribute__((target("ssse3"))) bool decodeSixteens(const char*& in, const char* end, char*& out,
                                                    const char* outEnd) {
    const __m128i lowNibbleClasses = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                   0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m128i highNibbleClasses = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
                                                    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m128i offsets = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i nibble = _mm_set1_epi8(0x0f);
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i pairs = _mm_set1_epi32(0x01400140);
    const __m128i quads = _mm_set1_epi32(0x00011000);
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    __m128i invalid = _mm_setzero_si128();
    // The store writes sixteen bytes but only twelve are decoded, so sixteen bytes of room are
    // needed. The four extra bytes are overwritten by the next step or by the loops after it.
    for (; end - in >= 16 && outEnd - out >= 16; in += 16, out += 12) {
        const __m128i letters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i high = _mm_and_si128(_mm_srli_epi32(letters, 4), nibble);
        const __m128i classes = _mm_and_si128(_mm_shuffle_epi8(lowNibbleClasses, _mm_and_si128(letters, nibble)),
                                              _mm_shuffle_epi8(highNibbleClasses, high));
        invalid = _mm_or_si128(invalid, classes);
        const __m128i offset = _mm_shuffle_epi8(offsets, _mm_add_epi8(_mm_cmpeq_epi8(letters, slash), high));
        const __m128i values = _mm_add_epi8(letters, offset);
        const __m128i packed = _mm_madd_epi16(_mm_maddubs_epi16(values, pairs), quads);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(packed, order));
    }
    // True only when every lane of the gathered classes is zero across all steps.
    return _mm_movemask_epi8(_mm_cmpeq_epi8(invalid, _mm_setzero_si128())) == 0xFFFF;
}

const bool hasSsse3 = [] {
    __builtin_cpu_init(); // may run before the library's own constructors
    return __builtin_cpu_supports("ssse3") != 0;
}();

#endif

} // namespace

std::optional<QByteArray> decodeStrictBase64(QByteArrayView text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    // Empty text decodes to empty bytes. Returning here keeps lastGroup from pointing before the
    // data.
    if (text.isEmpty())
        return QByteArray();
    const char* const lastGroup = text.data() + text.size() - 4;
    // Only the last two letters may be '='. For eight letters ending in "==", six bytes are
    // allocated and two are chopped, leaving four.
    const int padding = lastGroup[3] != '=' ? 0 : lastGroup[2] != '=' ? 1 : 2;
    QByteArray bytes(text.size() / 4 * 3, Qt::Uninitialized);
    const char* in = text.data();
    char* out = bytes.data();
#if defined(__x86_64__)
    if (hasSsse3 && !decodeSixteens(in, lastGroup, out, bytes.data() + bytes.size()))
        return std::nullopt;
#endif
    if (!decodeGroups(in, lastGroup, out))
        return std::nullopt;
    // decodeGroups takes out by value, so out is moved past the groups just decoded before the
    // last group is written.
    out += (lastGroup - in) / 4 * 3;
    // The last group, with its padding letters read as 'A' (zero) and dropped after.
    char last[4] = {lastGroup[0], lastGroup[1], lastGroup[2], lastGroup[3]};
    for (int i = 4 - padding; i < 4; ++i)
        last[i] = 'A';
    if (!decodeGroups(last, last + 4, out))
        return std::nullopt;
    bytes.chop(padding);
    return bytes;
}

} // namespace deduvere
