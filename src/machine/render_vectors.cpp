// The planar-to-chunky conversion in AVX2 registers, 32 byte columns (256 pixels) at
// a time. Two rounds of bit swaps between the planes' bytes gather the four bits of
// each pixel into one nibble (plane 0 in the nibble's top bit, so the colour tables
// are indexed by the nibble reversed); unpacking then puts the nibbles in pixel order,
// one byte each, and byte shuffles look each one up in the red, green, blue and alpha
// bytes of the sixteen colours.
#include "machine/render_kernels.h"

#include <cstring>

#include "machine/vga.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MACHINE_HAS_AVX2_KERNEL 1
#endif

namespace machine::kernels {

#if MACHINE_HAS_AVX2_KERNEL

static_assert(SCREEN_BYTES % 32 == 0);

namespace {

#define AVX2 __attribute__((target("avx2")))

// (x & ~mask) | (y & mask)
AVX2 inline __m256i merge(__m256i x, __m256i y, __m256i mask) {
    return _mm256_or_si256(_mm256_andnot_si256(mask, x), _mm256_and_si256(mask, y));
}

AVX2 inline __m256i both_lanes(const uint8_t (&bytes)[16]) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes)));
}

AVX2 inline __m256i high_nibbles(__m256i x) {
    return _mm256_and_si256(_mm256_set1_epi8(0x0F), _mm256_srli_epi16(x, 4));
}

AVX2 inline __m256i low_nibbles(__m256i x) {
    return _mm256_and_si256(_mm256_set1_epi8(0x0F), x);
}

// The eight pixels of byte column `column`.
AVX2 inline void store_column(uint32_t* out, int column, __m256i words) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * column), words);
}

}  // namespace

bool vector_available() {
    return __builtin_cpu_supports("avx2");
}

AVX2 void render_by_vectors(const Planes& planes, const Colours& colours, uint32_t* out) {
    // One table of 16 bytes per component, indexed by the reversed nibble, repeated
    // in both 128-bit lanes because byte shuffles stay within their lane.
    alignas(16) uint8_t components[4][16];
    for (int nibble = 0; nibble < 16; ++nibble) {
        int value = (nibble >> 3 & 1) | (nibble >> 1 & 2) | (nibble << 1 & 4) | (nibble << 3 & 8);
        uint8_t bytes[4];
        std::memcpy(bytes, &colours[value], 4);
        for (int c = 0; c < 4; ++c) components[c][nibble] = bytes[c];
    }
    const __m256i red = both_lanes(components[0]), green = both_lanes(components[1]);
    const __m256i blue = both_lanes(components[2]), alpha = both_lanes(components[3]);
    const __m256i m55 = _mm256_set1_epi8(0x55), m33 = _mm256_set1_epi8(0x33);

    for (int offset = 0; offset < SCREEN_BYTES; offset += 32, out += 256) {
        __m256i p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(planes[k] + offset));
        // Bit pairs: a holds pixels 0, 2, 4, 6 and b pixels 1, 3, 5, 7 of planes 0 and
        // 1; c and d the same of planes 2 and 3.
        __m256i a = merge(p[0], _mm256_srli_epi16(p[1], 1), m55);
        __m256i b = merge(_mm256_slli_epi16(p[0], 1), p[1], m55);
        __m256i c = merge(p[2], _mm256_srli_epi16(p[3], 1), m55);
        __m256i d = merge(_mm256_slli_epi16(p[2], 1), p[3], m55);
        // Nibbles: e holds pixels 0 and 4, f 2 and 6, g 1 and 5, h 3 and 7.
        __m256i e = merge(a, _mm256_srli_epi16(c, 2), m33);
        __m256i f = merge(_mm256_slli_epi16(a, 2), c, m33);
        __m256i g = merge(b, _mm256_srli_epi16(d, 2), m33);
        __m256i h = merge(_mm256_slli_epi16(b, 2), d, m33);
        __m256i v[8] = {high_nibbles(e), high_nibbles(g), high_nibbles(f), high_nibbles(h),
                        low_nibbles(e),  low_nibbles(g),  low_nibbles(f),  low_nibbles(h)};
        // Pixel k of each byte column into byte k of an 8-byte group per column.
        __m256i pairs[8];
        for (int k = 0; k < 4; ++k) {
            pairs[2 * k] = _mm256_unpacklo_epi8(v[2 * k], v[2 * k + 1]);
            pairs[2 * k + 1] = _mm256_unpackhi_epi8(v[2 * k], v[2 * k + 1]);
        }
        __m256i left[4] = {
            _mm256_unpacklo_epi16(pairs[0], pairs[2]), _mm256_unpackhi_epi16(pairs[0], pairs[2]),
            _mm256_unpacklo_epi16(pairs[1], pairs[3]), _mm256_unpackhi_epi16(pairs[1], pairs[3])};
        __m256i right[4] = {
            _mm256_unpacklo_epi16(pairs[4], pairs[6]), _mm256_unpackhi_epi16(pairs[4], pairs[6]),
            _mm256_unpacklo_epi16(pairs[5], pairs[7]), _mm256_unpackhi_epi16(pairs[5], pairs[7])};
        for (int j = 0; j < 4; ++j) {
            for (int half = 0; half < 2; ++half) {
                // Columns first and first + 1 in the low lane, 16 further in the high.
                __m256i values = half == 0 ? _mm256_unpacklo_epi32(left[j], right[j])
                                           : _mm256_unpackhi_epi32(left[j], right[j]);
                __m256i r = _mm256_shuffle_epi8(red, values);
                __m256i gr = _mm256_shuffle_epi8(green, values);
                __m256i bl = _mm256_shuffle_epi8(blue, values);
                __m256i al = _mm256_shuffle_epi8(alpha, values);
                __m256i rg0 = _mm256_unpacklo_epi8(r, gr), rg1 = _mm256_unpackhi_epi8(r, gr);
                __m256i ba0 = _mm256_unpacklo_epi8(bl, al), ba1 = _mm256_unpackhi_epi8(bl, al);
                __m256i w0 = _mm256_unpacklo_epi16(rg0, ba0), w1 = _mm256_unpackhi_epi16(rg0, ba0);
                __m256i w2 = _mm256_unpacklo_epi16(rg1, ba1), w3 = _mm256_unpackhi_epi16(rg1, ba1);
                int first = 4 * j + 2 * half;
                store_column(out, first, _mm256_permute2x128_si256(w0, w1, 0x20));
                store_column(out, first + 1, _mm256_permute2x128_si256(w2, w3, 0x20));
                store_column(out, first + 16, _mm256_permute2x128_si256(w0, w1, 0x31));
                store_column(out, first + 17, _mm256_permute2x128_si256(w2, w3, 0x31));
            }
        }
    }
}

#else

bool vector_available() {
    return false;
}

void render_by_vectors(const Planes& planes, const Colours& colours, uint32_t* out) {
    render_by_tables(planes, colours, out);
}

#endif

}  // namespace machine::kernels
