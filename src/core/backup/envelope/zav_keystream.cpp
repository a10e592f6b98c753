/*
 * Computes the keystream of ZavKeystream and XORs it into data. Byte p of the payload is combined
 * with byte p mod 32 of block p / 32, where block i is HMAC-SHA-256 of the nonce and the
 * big-endian counter i. applyPortable makes one block per HMAC call. Where the processor has the
 * SHA extensions, the constructor precomputes the key's two padded states once. Each call then
 * makes eight consecutive blocks at a time, with two compressions each, interleaved across lanes.
 * Both paths compute the same blocks.
 */
#include "core/backup/envelope/zav_keystream.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace deduvere {

namespace {

constexpr qsizetype blockSize = 32;
constexpr qsizetype nonceSize = 16;

#if defined(__x86_64__)

// Enables the SHA and SSE4.1 instructions only for the functions marked with it; those run only
// after processorHasShaExtensions has said yes.
#define SHA_EXTENSIONS __attribute__((target("sha,sse4.1")))

// The 64-byte block of HMAC's key: the key itself when it fits, else its SHA-256.
std::array<unsigned char, 64> keyBlock(QByteArrayView key) {
    std::array<unsigned char, 64> block{};
    // HMAC's rule: a key of more than 64 bytes is hashed down to 32, and the rest of the block
    // stays zero. The codec's keys are 32-byte SHA-256 digests, so they are copied as they are.
    const QByteArray fitting = key.size() > qsizetype(block.size()) ? sha256(key) : key.toByteArray();
    std::copy(fitting.begin(), fitting.end(), block.begin());
    return block;
}

bool processorHasShaExtensions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 1 reports SSSE3 and SSE4.1, used by the byte shuffle and the blends; leaf 7, subleaf 0,
    // reports SHA.
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1) || !(c & bit_SSSE3))
        return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
}

// SHA-256's 64 round constants, four per quad; aligned to 16 bytes because compress reads them
// with an aligned load.
alignas(16) constexpr std::uint32_t roundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::array<std::uint32_t, 8> initialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// A SHA-256 state in the halves the round instruction takes: words A B E F and C D G H.
struct ShaState {
    __m128i abef;
    __m128i cdgh;
};

// A 64-byte message block as four vectors of four words, word 0 in the lowest lane.
struct MessageBlock {
    __m128i quads[4];
};

// The eight words of a state or digest, A in the lowest lane of the first vector.
struct Words {
    __m128i abcd;
    __m128i efgh;
};

// Turns words A to H, A lowest, into the ABEF and CDGH vectors sha256rnds2 takes, each with its
// first letter in the highest lane; wordsOf undoes it.
SHA_EXTENSIONS ShaState stateOf(const Words& words) {
    const __m128i cdab = _mm_shuffle_epi32(words.abcd, 0xB1);
    const __m128i hgfe = _mm_shuffle_epi32(words.efgh, 0x1B);
    return {_mm_alignr_epi8(cdab, hgfe, 8), _mm_blend_epi16(hgfe, cdab, 0xF0)};
}

SHA_EXTENSIONS ShaState stateOf(const std::array<std::uint32_t, 8>& words) {
    return stateOf(Words{_mm_loadu_si128(reinterpret_cast<const __m128i*>(words.data())),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(words.data() + 4))});
}

SHA_EXTENSIONS Words wordsOf(const ShaState& state) {
    const __m128i feba = _mm_shuffle_epi32(state.abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(state.cdgh, 0xB1);
    return {_mm_blend_epi16(feba, dchg, 0xF0), _mm_alignr_epi8(dchg, feba, 8)};
}

// Compresses one block into each of the states. Their round chains are independent, so their
// instructions interleave.
template <size_t lanes>
SHA_EXTENSIONS void compress(std::array<ShaState, lanes>& states, std::array<MessageBlock, lanes>& blocks) {
    const std::array<ShaState, lanes> start = states;
#pragma GCC unroll 16
    // Sixteen quads of four rounds make SHA-256's 64 rounds; the second sha256rnds2 takes the
    // upper two words of message, moved down by shuffle 0x0E.
    for (int quad = 0; quad < 16; ++quad) {
        const __m128i constants = _mm_load_si128(reinterpret_cast<const __m128i*>(roundConstants + 4 * quad));
#pragma GCC unroll 16
        for (size_t lane = 0; lane < lanes; ++lane) {
            __m128i* w = blocks[lane].quads;
            ShaState& state = states[lane];
            const __m128i message = _mm_add_epi32(w[quad % 4], constants);
            state.cdgh = _mm_sha256rnds2_epu32(state.cdgh, state.abef, message);
            state.abef = _mm_sha256rnds2_epu32(state.abef, state.cdgh, _mm_shuffle_epi32(message, 0x0E));
            // The last four quads use words already computed, so only quads 0 to 11 extend the
            // schedule. blocks is overwritten with it, so a caller must load fresh blocks before
            // compressing again.
            if (quad < 12) {
                // Words 4·quad + 16 to + 19 take the place of the four just used.
                const __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(w[quad % 4], w[(quad + 1) % 4]),
                                                  _mm_alignr_epi8(w[(quad + 3) % 4], w[(quad + 2) % 4], 4));
                w[quad % 4] = _mm_sha256msg2_epu32(sum, w[(quad + 3) % 4]);
            }
        }
    }
    for (size_t lane = 0; lane < lanes; ++lane) {
        states[lane].abef = _mm_add_epi32(states[lane].abef, start[lane].abef);
        states[lane].cdgh = _mm_add_epi32(states[lane].cdgh, start[lane].cdgh);
    }
}

// SHA-256 reads its message and writes its digest as big-endian words; this reverses the bytes of
// each 32-bit lane to and from x86's little-endian order.
SHA_EXTENSIONS __m128i byteSwappedWords(__m128i words) {
    return _mm_shuffle_epi8(words, _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3));
}

// The state after one block of key ^ pad from SHA-256's initial state.
SHA_EXTENSIONS std::array<std::uint32_t, 8> paddedKeyState(const std::array<unsigned char, 64>& key,
                                                          unsigned char pad) {
    // key ^ pad is HMAC's first block, and the state after it depends only on the key. It is
    // computed once per keystream and reused for every block.
    std::array<unsigned char, 64> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = key[i] ^ pad;
    std::array<MessageBlock, 1> block;
    for (size_t i = 0; i < 4; ++i)
        block[0].quads[i] = byteSwappedWords(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + 16 * i)));
    std::array<ShaState, 1> state = {stateOf(initialState)};
    compress(state, block);
    const Words words = wordsOf(state[0]);
    std::array<std::uint32_t, 8> result{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(result.data()), words.abcd);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(result.data() + 4), words.efgh);
    return result;
}

constexpr size_t laneCount = 8;
constexpr qsizetype laneBytes = blockSize * qsizetype(laneCount);

// Keystream blocks counter, counter + 1, ... one per lane, as bytes.
SHA_EXTENSIONS void keystreamBlocks(const ShaState& inner, const ShaState& outer, __m128i nonceWords,
                                    std::uint32_t counter, unsigned char* out) {
    // Inner message: nonce, counter, then SHA-256's padding for 84 bytes after the key block.
    std::array<MessageBlock, laneCount> blocks;
    std::array<ShaState, laneCount> states;
    for (size_t lane = 0; lane < laneCount; ++lane) {
        // Words 0 to 3 are the nonce and word 4 the counter. Word 5 begins the padding with the
        // 0x80 byte, and word 15 holds the bit length: 64 key bytes plus 20 message bytes make 84,
        // or 672 bits.
        blocks[lane] = {nonceWords, _mm_setr_epi32(int(counter + lane), int(0x80000000), 0, 0),
                        _mm_setzero_si128(), _mm_setr_epi32(0, 0, 0, 84 * 8)};
        states[lane] = inner;
    }
    compress(states, blocks);
    // Outer message: the inner digest, then the padding for 96 bytes after the key block.
    for (size_t lane = 0; lane < laneCount; ++lane) {
        const Words digest = wordsOf(states[lane]);
        // The 32-byte inner digest fills words 0 to 7; 64 plus 32 bytes give the 768-bit length in
        // word 15.
        blocks[lane] = {digest.abcd, digest.efgh, _mm_setr_epi32(int(0x80000000), 0, 0, 0),
                        _mm_setr_epi32(0, 0, 0, 96 * 8)};
        states[lane] = outer;
    }
    compress(states, blocks);
    for (size_t lane = 0; lane < laneCount; ++lane) {
        const Words digest = wordsOf(states[lane]);
        // Lane n writes block counter + n at out + 32·n.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + blockSize * lane), byteSwappedWords(digest.abcd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + blockSize * lane + 16), byteSwappedWords(digest.efgh));
    }
}

SHA_EXTENSIONS void applyWithShaExtensions(const std::array<std::uint32_t, 8>& innerWords,
                                           const std::array<std::uint32_t, 8>& outerWords, char* data,
                                           qsizetype size, QByteArrayView nonce, qint64 position) {
    const ShaState inner = stateOf(innerWords);
    const ShaState outer = stateOf(outerWords);
    const __m128i nonceWords =
        byteSwappedWords(_mm_loadu_si128(reinterpret_cast<const __m128i*>(nonce.data())));
    alignas(16) unsigned char stream[laneBytes];
    for (qsizetype done = 0; done < size;) {
        // Example: position 40 and size 1000 give block 1 and skip 8, so 248 bytes use blocks 1 to
        // 8. The next pass starts at byte 288, block 9, skip 0, and takes 256.
        const qint64 at = position + done;
        // The counter is cut to 32 bits as in applyPortable, so both paths agree at any position.
        keystreamBlocks(inner, outer, nonceWords, static_cast<std::uint32_t>(at / blockSize), stream);
        const auto skip = static_cast<qsizetype>(at % blockSize);
        const qsizetype count = std::min(laneBytes - skip, size - done);
        // Only a full 256-byte run starting on a block boundary takes the vector path; stream's
        // 16-byte alignment allows the aligned loads from it.
        if (count == laneBytes) {
            for (qsizetype i = 0; i < laneBytes; i += 16) {
                auto* target = reinterpret_cast<__m128i*>(data + done + i);
                _mm_storeu_si128(target, _mm_xor_si128(_mm_loadu_si128(target),
                                                       _mm_load_si128(reinterpret_cast<const __m128i*>(stream + i))));
            }
        } else {
            // A partial run, at the start when skip is nonzero or at the end, is combined byte by
            // byte.
            for (qsizetype i = 0; i < count; ++i)
                data[done + i] = static_cast<char>(data[done + i] ^ static_cast<char>(stream[skip + i]));
        }
        done += count;
    }
}

#endif

} // namespace

// hmac_ is always built: applyPortable uses it when the SHA extensions are absent or
// Engine::Portable is asked for.
ZavKeystream::ZavKeystream(QByteArrayView key, Engine engine)
    : hmac_(key) {
#if defined(__x86_64__)
    if (engine == Engine::Fastest && processorHasShaExtensions()) {
        shaExtensions_ = true;
        const std::array<unsigned char, 64> block = keyBlock(key);
        innerState_ = paddedKeyState(block, 0x36);
        outerState_ = paddedKeyState(block, 0x5c);
    }
#else
    // Without x86-64, engine has no effect and every call takes the portable path.
    Q_UNUSED(engine);
#endif
}

void ZavKeystream::apply(char* data, qsizetype size, QByteArrayView nonce, qint64 position) const {
    Q_ASSERT(nonce.size() == nonceSize);
#if defined(__x86_64__)
    if (shaExtensions_) {
        applyWithShaExtensions(innerState_, outerState_, data, size, nonce, position);
        return;
    }
#endif
    applyPortable(data, size, nonce, position);
}

void ZavKeystream::applyPortable(char* data, qsizetype size, QByteArrayView nonce, qint64 position) const {
    unsigned char counterInput[nonceSize + 4];
    std::memcpy(counterInput, nonce.data(), nonceSize);
    // input views counterInput, so writing the counter bytes below changes what each mac call
    // hashes without a new view.
    const QByteArrayView input(reinterpret_cast<const char*>(counterInput), sizeof counterInput);
    qsizetype done = 0;
    while (done < size) {
        const qint64 at = position + done;
        // Example: position 70 and size 10 give counter 2, skip 6 and count 10, all from one HMAC
        // call.
        const auto counter = static_cast<std::uint32_t>(at / blockSize);
        counterInput[16] = static_cast<unsigned char>(counter >> 24);
        counterInput[17] = static_cast<unsigned char>(counter >> 16);
        counterInput[18] = static_cast<unsigned char>(counter >> 8);
        counterInput[19] = static_cast<unsigned char>(counter);
        const HmacSha256::Digest stream = hmac_.mac(input);
        const auto skip = static_cast<qsizetype>(at % blockSize);
        const qsizetype count = std::min<qsizetype>(blockSize - skip, size - done);
        for (qsizetype i = 0; i < count; ++i)
            data[done + i] =
                static_cast<char>(data[done + i] ^ static_cast<char>(stream[static_cast<size_t>(skip + i)]));
        done += count;
    }
}

} // namespace deduvere
