// The decoding of bytes with the PPMd variant I model: a byte's symbol is
// found among the states of the current context, or, after an escape, among
// those of a shorter one that the longer did not hold, and the model is told
// of it. Every step of one byte is inlined into the loop of decode_block.
#include "archive/ppmd8.h"
#include "archive/ppmd8_sums.h"

namespace bk_core::unpack {
namespace {

constexpr unsigned kWideStates = 16;  // from this many states an escape sums many at a time
constexpr std::uint8_t kExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};

// What a step gives when the symbol was not among the states it decoded
// over: an escape, with their symbols masked.
constexpr int kEscape = -4;

// The running sums of the frequencies of the n + 1 states at p whose symbols
// are not masked, into cum, and their total: every state is looked at, and
// the unmasked ones summed without a branch on the mask, which the processor
// cannot guess (they mostly lie at the end, the masked ones having been the
// likelier). The running sums let the state a count falls on be found by a
// binary search instead of a second walk.
[[gnu::always_inline]] inline std::uint32_t running_sums(const std::uint8_t* p, unsigned n, const std::uint8_t* mask,
                                                         std::uint16_t* cum) {
  const std::uint8_t* s = p;
  const std::uint8_t* const end = p + (n + 1) * 6;
  std::uint32_t hi = 0;
  if ((n & 1) == 0) {
    hi = s[1] & mask[s[0]];
    *cum++ = static_cast<std::uint16_t>(hi);
    s += 6;
  }
  for (; s != end; s += 12, cum += 2) {
    hi += s[1] & mask[s[0]];
    cum[0] = static_cast<std::uint16_t>(hi);
    hi += s[7] & mask[s[6]];
    cum[1] = static_cast<std::uint16_t>(hi);
  }
  return hi;
}

// The first of the n + 1 states at p whose running sum passes `count` (an
// unmasked one, since the sum grows there), from the sums of running_sums()
// or, when `wide`, from the sums of blocks of eight of ppmdsums; `through`
// gets the running sum up to and with it. nullptr for a count that no state
// passes, which the sums rule out.
[[gnu::always_inline]] inline std::uint8_t* state_at_count(std::uint8_t* p, unsigned n, const std::uint16_t* cum,
                                                           const std::uint8_t* mask, bool wide, std::uint32_t count,
                                                           std::uint32_t& through) {
  if (wide) {
    unsigned block = 0;
    while (cum[block] <= count) ++block;  // the last block's sum is the total
    through = block ? cum[block - 1] : 0;
    std::uint8_t* s = p + block * 8 * 6;
    for (unsigned k = 0; k < 8; ++k, s += 6) {
      if ((through += s[1] & mask[s[0]]) > count) return s;
    }
    return nullptr;
  }
  const std::uint16_t* b = cum;
  for (unsigned len = n + 1; len > 1;) {
    const unsigned half = len >> 1;
    b += b[half - 1] <= count ? half : 0;
    len -= half;
  }
  through = *b;
  return p + (b - cum) * 6;
}

}  // namespace

int Ppmd8::decode_symbol() { return decode_one(); }

std::size_t Ppmd8::decode_block(std::uint8_t* out, std::size_t n, int& stop) {
  // One call for many bytes: the symbol's decoding is inlined here.
  for (std::size_t i = 0; i < n; ++i) {
    if (rc_.overrun()) {
      stop = -3;
      return i;
    }
    const int c = decode_one();
    if (c < 0) {
      stop = c;
      return i;
    }
    out[i] = static_cast<std::uint8_t>(c);
  }
  return n;
}

// Each step reads the fields it updates again, in the order the model is
// defined in, since fields of one context and its states may share bytes in
// a damaged model.
inline int Ppmd8::decode_one() {
  std::uint8_t mask[256];
  std::uint8_t* const cp = ptr(min_context_);
  const int symbol = cp[0] != 0 ? decode_in_states(cp, mask) : decode_binary(cp, mask);
  return symbol != kEscape ? symbol : decode_after_escape(cp, mask);
}

inline int Ppmd8::decode_in_states(std::uint8_t* cp, std::uint8_t* mask) {
  const unsigned n = cp[0];
  std::uint8_t* p = ptr(ld32(cp + 4));
  // Whichever of the two likeliest symbols comes, the context it leads to
  // is on its way.
  prefetch_successor(p);
  prefetch_successor(p + 6);
  // The suffix is where an escape goes and where the model is updated
  // after most symbols; it is mostly at hand, its states often not.
  prefetch_states(ptr(ld32(cp + 8)));
  const u32 sm = ld16(cp + 2);
  u32 count;
  if (!rc_.threshold(sm, count)) return -2;
  u32 hi = p[1];
  if (count < hi) {
    rc_.decode(0, hi);
    return first_state_found(cp, p);
  }
  prev_success_ = 0;
  for (unsigned k = 1; k <= n; ++k) {
    std::uint8_t* s = p + k * 6;
    if ((hi += s[1]) > count) {
      rc_.decode(hi - s[1], s[1]);
      return later_state_found(cp, s);
    }
  }
  if (count >= sm) return -2;
  rc_.decode(hi, sm - hi);
  std::memset(mask, 0xFF, 256);
  for (unsigned k = 0; k <= n; ++k) mask[p[k * 6]] = 0;
  return kEscape;
}

inline int Ppmd8::first_state_found(std::uint8_t* cp, std::uint8_t* s) {
  found_ = s;
  int symbol = s[0];
  prev_success_ = 2u * s[1] >= ld16(cp + 2);
  run_length_ += static_cast<int>(prev_success_);
  st16(cp + 2, static_cast<std::uint16_t>(ld16(cp + 2) + 4));
  s[1] = static_cast<std::uint8_t>(s[1] + 4);
  if (s[1] > kMaxFreq) rescale();
  next_context();
  return bad_ ? -2 : symbol;
}

inline int Ppmd8::later_state_found(std::uint8_t* cp, std::uint8_t* s) {
  found_ = s;
  prefetch_successor(s);
  int symbol = s[0];
  // It moves ahead of a less frequent state before it.
  s[1] = static_cast<std::uint8_t>(s[1] + 4);
  st16(cp + 2, static_cast<std::uint16_t>(ld16(cp + 2) + 4));
  if (s[1] > s[1 - 6]) {
    swap_states(s, s - 6);
    found_ -= 6;
    if (s[1 - 6] > kMaxFreq) rescale();
  }
  next_context();
  return bad_ ? -2 : symbol;
}

inline int Ppmd8::decode_binary(std::uint8_t* cp, std::uint8_t* mask) {
  std::uint8_t* os = cp + 2;
  prefetch_successor(os);
  unsigned f = os[1];
  unsigned row = f ? ns2indx_[f - 1] : 99;
  const std::uint8_t* const sfx = ptr(ld32(cp + 8));
  // The suffix's states: where an escape goes on to, and where the model
  // is updated after most symbols.
  prefetch_states(sfx);
  unsigned col = ns2bsindx_[sfx[0]] + prev_success_ + cp[1] + ((run_length_ >> 26) & 0x20);
  if (row >= 25 || col >= 64) return -2;
  std::uint16_t& prob = bin_summ_[row][col];
  if (rc_.zero_bit(prob)) {
    rc_.decode(0, prob);
    prob = static_cast<std::uint16_t>(prob + (1 << 7) - ((prob + 32) >> 7));
    return one_state_found(os);
  }
  rc_.decode(prob, (1u << 14) - prob);
  prob = static_cast<std::uint16_t>(prob - ((prob + 32) >> 7));
  init_esc_ = kExpEscape[prob >> 10];
  std::memset(mask, 0xFF, 256);
  mask[os[0]] = 0;
  prev_success_ = 0;
  return kEscape;
}

inline int Ppmd8::one_state_found(std::uint8_t* s) {
  found_ = s;
  int symbol = s[0];
  s[1] = static_cast<std::uint8_t>(s[1] + (s[1] < 196));
  prev_success_ = 1;
  run_length_++;
  next_context();
  return bad_ ? -2 : symbol;
}

inline void Ppmd8::next_context() {
  u32 c = ld32(found_ + 2);
  if (order_fall_ == 0 && c >= units_start_) {
    min_context_ = max_context_ = c;
  } else {
    update_model();
    min_context_ = max_context_;
  }
}

inline int Ppmd8::escape_to_suffix(std::uint8_t*& cp, unsigned masked) {
  unsigned steps = 0;
  do {
    if (++steps > 4096) return -2;  // a suffix chain this long is a damaged model
    order_fall_++;
    u32 sfx = ld32(cp + 8);
    if (!sfx) return -1;
    min_context_ = sfx;
    cp = ptr(sfx);
  } while (cp[0] == masked);
  if (bad_ || cp[0] < masked) return -2;
  return 0;
}

inline int Ppmd8::decode_after_escape(std::uint8_t* cp, std::uint8_t* mask) {
  for (;;) {
    const unsigned masked = cp[0];
    if (const int stop = escape_to_suffix(cp, masked)) return stop;
    // The suffix: the next escape's context, and where the update looks
    // first; its own first byte also picks the escape's estimate below.
    const std::uint8_t* const shorter = ptr(ld32(cp + 8));
    __builtin_prefetch(shorter);
    const unsigned n = cp[0];
    std::uint8_t* p = ptr(ld32(cp + 4));
    // Large contexts, common in binary data, are summed many states at a
    // time into sums of eight; the count is then found in its block of
    // eight. Small ones cost less one state at a time.
    std::uint16_t cum[256];  // at most 256 states below 256 each
    const auto way = n + 1 >= kWideStates ? ppmdsums::best_way() : ppmdsums::Way::kOne;
    const bool wide = way != ppmdsums::Way::kOne;
    const u32 hi = wide ? ppmdsums::block_sums(way, p, n + 1, mask, cum) : running_sums(p, n, mask, cum);
    // By now the suffix has come in: its states are asked for, for the next
    // escape or the update.
    prefetch_states(shorter);
    u32 freq_sum;
    See* const see = escape_estimate(cp, n, shorter, masked, freq_sum);
    if (!see) return -2;
    freq_sum += hi;
    u32 count;
    if (!rc_.threshold(freq_sum, count)) return -2;
    if (count < hi) {
      u32 through;
      std::uint8_t* const s = state_at_count(p, n, cum, mask, wide, count, through);
      if (!s) return -2;
      // Where the symbol leads: most often text, which the update reads.
      prefetch_successor(s);
      rc_.decode(through - s[1], s[1]);
      return escape_found(cp, s, see);
    }
    if (count >= freq_sum) return -2;
    rc_.decode(hi, freq_sum - hi);
    see->summ = static_cast<std::uint16_t>(see->summ + freq_sum);
    for (const std::uint8_t *s = p, *end = p + (n + 1) * 6; s != end; s += 6) mask[s[0]] = 0;
  }
}

inline Ppmd8::See* Ppmd8::escape_estimate(const std::uint8_t* cp, unsigned n, const std::uint8_t* shorter,
                                           unsigned masked, u32& freq) {
  if (n == 0xFF) {
    freq = 1;
    return &dummy_see_;
  }
  unsigned row = ns2indx_[n + 2] - 3u;
  unsigned col = (ld16(cp + 2) > 11 * (n + 1)) + 2 * (2 * n < static_cast<unsigned>(shorter[0]) + masked) + cp[1];
  if (row >= 24 || col >= 32) return nullptr;
  See* const see = &see_[row][col];
  unsigned r = see->summ >> see->shift;
  see->summ = static_cast<std::uint16_t>(see->summ - r);
  freq = r + (r == 0);
  return see;
}

inline int Ppmd8::escape_found(std::uint8_t* cp, std::uint8_t* s, See* see) {
  if (see->shift < 7 && --see->count == 0) {
    see->summ = static_cast<std::uint16_t>(see->summ << 1);
    see->count = static_cast<std::uint8_t>(3 << see->shift++);
  }
  found_ = s;
  int symbol = s[0];
  st16(cp + 2, static_cast<std::uint16_t>(ld16(cp + 2) + 4));
  s[1] = static_cast<std::uint8_t>(s[1] + 4);
  if (s[1] > kMaxFreq) rescale();
  run_length_ = init_rl_;
  update_model();
  min_context_ = max_context_;
  return bad_ ? -2 : symbol;
}

}  // namespace bk_core::unpack
