#include "archive/ppmd8_sums.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BK_PPMD_X86 1
#endif

namespace bk_core::unpack::ppmdsums {
namespace {

std::uint32_t sums_one(const std::uint8_t* p, unsigned count, const std::uint8_t* mask, std::uint16_t* cum) {
  std::uint32_t run = 0;
  for (unsigned k = 0; k < count; ++k, p += 6) {
    run += p[1] & mask[p[0]];
    if (k % 8 == 7 || k + 1 == count) cum[k / 8] = static_cast<std::uint16_t>(run);
  }
  return run;
}

#ifdef BK_PPMD_X86
// Sixteen states a step are taken apart into their symbols and frequencies
// with byte shuffles, and the mask is looked up for all sixteen symbols at
// once in a 256-bit table made of it: bit r of row j tells whether symbol
// 16r + j counts (rows 16 to 31 hold symbols from 128).
[[gnu::target("ssse3")]] std::uint32_t sums_sixteen(const std::uint8_t* p, unsigned count, const std::uint8_t* mask,
                                                   std::uint16_t* cum) {
  __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
  for (int r = 0; r < 8; ++r) {
    const __m128i bit = _mm_set1_epi8(static_cast<char>(1 << r));
    lo = _mm_or_si128(lo, _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + 16 * r)), bit));
    hi = _mm_or_si128(hi, _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + 128 + 16 * r)), bit));
  }
  // Symbol and frequency bytes of eight states spread over three vectors:
  // symbols to bytes 0-7, frequencies to bytes 8-15.
  const __m128i take0 = _mm_setr_epi8(0, 6, 12, -1, -1, -1, -1, -1, 1, 7, 13, -1, -1, -1, -1, -1);
  const __m128i take1 = _mm_setr_epi8(-1, -1, -1, 2, 8, 14, -1, -1, -1, -1, -1, 3, 9, 15, -1, -1);
  const __m128i take2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 4, 10, -1, -1, -1, -1, -1, -1, 5, 11);
#define BK_EIGHT(q)                                                                                       \
  _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), take0),  \
                            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>((q) + 16)), take1)), \
               _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>((q) + 32)), take2))
  const __m128i low_row = _mm_set1_epi8(static_cast<char>(0x8F));  // row index, or "none" past 127
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i seven = _mm_set1_epi8(7);
  const __m128i bits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i zero = _mm_setzero_si128();
  std::uint32_t run = 0;
  for (unsigned k = 0; k < count; k += 16, p += 96, cum += 2) {
    const __m128i a = BK_EIGHT(p), b = BK_EIGHT(p + 48);
    const __m128i syms = _mm_unpacklo_epi64(a, b);
    const __m128i freqs = _mm_unpackhi_epi64(a, b);
    const __m128i row = _mm_or_si128(_mm_shuffle_epi8(lo, _mm_and_si128(syms, low_row)),
                                     _mm_shuffle_epi8(hi, _mm_and_si128(_mm_xor_si128(syms, flip), low_row)));
    const __m128i bit = _mm_shuffle_epi8(bits, _mm_and_si128(_mm_srli_epi16(syms, 4), seven));
    const __m128i counted = _mm_cmpeq_epi8(_mm_and_si128(row, bit), bit);
    const unsigned left = count - k < 16 ? count - k : 16;
    const __m128i valid = _mm_cmplt_epi8(lanes, _mm_set1_epi8(static_cast<char>(left)));
    const __m128i sums = _mm_sad_epu8(_mm_and_si128(_mm_and_si128(freqs, counted), valid), zero);
    run += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums));
    cum[0] = static_cast<std::uint16_t>(run);
    run += static_cast<std::uint32_t>(_mm_extract_epi16(sums, 4));
    cum[1] = static_cast<std::uint16_t>(run);
  }
#undef BK_EIGHT
  return run;
}

// Where byte j of a step's vector comes from: the symbol (j < 32), then the
// frequency, of state j % 32, counted from the first vector (states 0-21)
// or from the second (states 22-31).
struct PickTable {
  alignas(64) std::uint8_t at[64];
};
constexpr PickTable pick_table(unsigned from) {
  PickTable t{};
  for (unsigned j = 0; j < 64; ++j) t.at[j] = static_cast<std::uint8_t>(6 * (j & 31) + (j >> 5) - from);
  return t;
}
constexpr PickTable kFrom01 = pick_table(0), kFrom12 = pick_table(64);

// The same, 32 states a step, where the processor permutes bytes across
// 64-byte vectors. The states' symbols go to bytes 0-31, their frequencies to
// bytes 32-63, picked from three vectors by two two-vector permutes; the
// symbols are looked up in the mask itself, two 128-byte halves at once.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] std::uint32_t sums_thirty_two(const std::uint8_t* p, unsigned count,
                                                                           const std::uint8_t* mask, std::uint16_t* cum) {
  const __m512i take01 = _mm512_load_si512(kFrom01.at), take12 = _mm512_load_si512(kFrom12.at);
  const __mmask64 late = 0xFFC00000FFC00000ull;  // lanes of states 22-31
  const __m512i m0 = _mm512_loadu_si512(mask), m1 = _mm512_loadu_si512(mask + 64);
  const __m512i m2 = _mm512_loadu_si512(mask + 128), m3 = _mm512_loadu_si512(mask + 192);
  const __m512i zero = _mm512_setzero_si512();
  std::uint32_t run = 0;
  for (unsigned k = 0; k < count; k += 32, p += 192, cum += 4) {
    const __m512i a = _mm512_loadu_si512(p), b = _mm512_loadu_si512(p + 64), c = _mm512_loadu_si512(p + 128);
    const __m512i v = _mm512_mask_blend_epi8(late, _mm512_permutex2var_epi8(a, take01, b),
                                             _mm512_permutex2var_epi8(b, take12, c));
    // The mask byte of each symbol (lanes 0-31), by its low seven bits in
    // the half its top bit chooses, then moved under the frequencies.
    const __m512i counted = _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), _mm512_permutex2var_epi8(m0, v, m1),
                                                   _mm512_permutex2var_epi8(m2, v, m3));
    // (The masked form, with every lane kept: g++ 12 warns of the plain
    // one's undefined pass-through operand.)
    const __m512i under = _mm512_maskz_shuffle_i64x2(0xFF, counted, counted, 0x44);
    const unsigned left = count - k < 32 ? count - k : 32;
    const __mmask64 valid = (left == 32 ? 0xFFFFFFFFull : (std::uint64_t{1} << left) - 1) << 32;
    const __m512i sums = _mm512_sad_epu8(_mm512_and_si512(_mm512_maskz_mov_epi8(valid, v), under), zero);
    alignas(64) std::uint64_t s[8];  // the frequencies' sums are the upper four
    _mm512_store_si512(s, sums);
    for (unsigned i = 0; i < 4; ++i) cum[i] = static_cast<std::uint16_t>(run += static_cast<std::uint32_t>(s[4 + i]));
  }
  return run;
}

#endif

}  // namespace

Way best_way() {
#ifdef BK_PPMD_X86
  static const Way way = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw") ? Way::kThirtyTwo
                         : __builtin_cpu_supports("ssse3")                                          ? Way::kSixteen
                                                                                                    : Way::kOne;
  return way;
#else
  return Way::kOne;
#endif
}

std::uint32_t block_sums(Way way, const std::uint8_t* p, unsigned count, const std::uint8_t* mask,
                         std::uint16_t* cum) {
  switch (way) {
#ifdef BK_PPMD_X86
    case Way::kThirtyTwo:
      return sums_thirty_two(p, count, mask, cum);
    case Way::kSixteen:
      return sums_sixteen(p, count, mask, cum);
#endif
    default:
      return sums_one(p, count, mask, cum);
  }
}

}  // namespace bk_core::unpack::ppmdsums
