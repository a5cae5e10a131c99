/*
 * Keeps an adaptive context model in one memory block addressed by 32-bit offsets: each context is
 * a 12-byte record (state count minus one, flags, a 16-bit total or, in a one-state context, the
 * state itself, the offset of its array of 6-byte states, and its suffix), and each state holds a
 * symbol, its frequency and a successor. A successor below units_start_ points into the text area
 * rather than at a context. alloc and then init must run before any update; after each decoded
 * symbol, with found_ at its state, update_model counts it in the suffix, makes or finds the next
 * context and adds the symbol to every context from max_context_ down to min_context_. When memory
 * runs out, restore_model either restarts the model or prunes it with cut_off. bad_ marks
 * inconsistent data, and every walk stops once it is set.
 */
#include "archive/ppmd8.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace bk_core::unpack {
namespace {

constexpr unsigned kMaxO = 9;  // a one-state context this shallow survives a cut-off
constexpr std::uint16_t kInitBinEsc[8] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3, 0x64A1, 0x5ABC, 0x6632, 0x6051};

}  // namespace

bool Ppmd8::alloc(std::uint32_t size) {
  if (!alloc_block(size)) return false;
  ns2bsindx_[0] = 0;
  ns2bsindx_[1] = 2;
  std::memset(ns2bsindx_ + 2, 4, 9);
  std::memset(ns2bsindx_ + 11, 6, 256 - 11);
  unsigned i = 0;
  for (; i < 5; ++i) ns2indx_[i] = static_cast<std::uint8_t>(i);
  // From index 5 on, each value m fills m - 4 entries: 5 maps to 5, 6 and 7 to 6, 8 to 10 to 7,
  // and so on up to 259.
  for (unsigned m = i, k = 1; i < 260; ++i) {
    ns2indx_[i] = static_cast<std::uint8_t>(m);
    if (--k == 0) k = (++m) - 4;
  }
  return true;
}

void Ppmd8::init(unsigned max_order, unsigned restore_method) {
  max_order_ = max_order;
  restore_method_ = restore_method;
  restart_model();
  dummy_see_ = See{0, 7, 64};
}

// Two states fill one unit, so the root's 256 states take 128 units from lo_unit_, each with
// frequency 1 and no successor. The root's total is 257, and its state count is stored as 255.
// With max_order_ 6, run_length_ starts at -7.
void Ppmd8::restart_model() {
  clear();
  order_fall_ = max_order_;
  run_length_ = init_rl_ = -static_cast<int>(max_order_ < 12 ? max_order_ : 12) - 1;
  prev_success_ = 0;

  hi_unit_ -= kUnit;
  min_context_ = max_context_ = hi_unit_;
  set_suffix(min_context_, 0);
  set_ns(min_context_, 255);
  set_flags(min_context_, 0);
  set_summ(min_context_, 256 + 1);
  found_ = ptr(lo_unit_);
  set_stats(min_context_, lo_unit_);
  std::uint8_t* st = at(lo_unit_, 256 * 6);
  for (unsigned i = 0; i < 256; ++i) {
    st[i * 6] = static_cast<std::uint8_t>(i);
    st[i * 6 + 1] = 1;
    st32(st + i * 6 + 2, 0);
  }
  lo_unit_ += (256 / 2) * kUnit;

  // For each m, i ends one past the last ns2indx_ entry equal to m. For m 0 that makes i 1, and
  // the eight binary escapes are divided by 2; each value is copied to eight columns, 64 entries a
  // row.
  unsigned i = 0;
  for (unsigned m = 0; m < 25; ++m) {
    while (ns2indx_[i] == m) ++i;
    for (unsigned k = 0; k < 8; ++k) {
      std::uint16_t val = static_cast<std::uint16_t>((1 << 14) - kInitBinEsc[k] / (i + 1));
      for (unsigned r = 0; r < 64; r += 8) bin_summ_[m][k + r] = val;
    }
  }
  // For m 0, i stops at 1 because ns2indx_[4] is not 3, so the summ is (2 + 5) << 3 = 56.
  i = 0;
  for (unsigned m = 0; m < 24; ++m) {
    while (ns2indx_[i + 3] == m + 3) ++i;
    for (unsigned k = 0; k < 32; ++k) see_[m][k] = See{static_cast<std::uint16_t>((2 * i + 5) << 3), 3, 7};
  }
}

// Brings found_ to the front, halves every frequency and keeps the array sorted by falling
// frequency. States that fall to zero are dropped, and a context left with one state takes the
// inline form. The total is then rebuilt from the new sum and half the escape.
void Ppmd8::rescale() {
  std::uint8_t* const mc = ptr(min_context_);
  std::uint8_t* const stats0 = ptr(ld32(mc + 4));
  const unsigned num = mc[0];
  std::uint8_t* s = found_;
  // The found state is one of the context's; the walks below stay inside
  // its array only so.
  const std::ptrdiff_t at_found = s - stats0;
  // A count of zero means a one-state context, which has no array; the found state must also start
  // on a 6-byte boundary within the array.
  if (num == 0 || at_found < 0 || at_found % 6 != 0 || at_found / 6 > num) {
    bad_ = true;
    return;
  }
  if (s != stats0) {
    std::uint8_t tmp[6];
    std::memcpy(tmp, s, 6);
    std::memmove(stats0 + 6, stats0, static_cast<std::size_t>(at_found));
    std::memcpy(stats0, tmp, 6);
    s = stats0;
  }
  unsigned esc = ld16(mc + 2) - s[1];
  const unsigned adder = order_fall_ != 0;
  // The found state is given 4 before halving: with frequency 200 and order_fall_ nonzero it
  // becomes (204 + 1) >> 1 = 102.
  s[1] = static_cast<std::uint8_t>((((s[1] + 4) & 0xFF) + adder) >> 1);
  unsigned sum = s[1];
  unsigned i = num;
  do {
    s += 6;
    esc -= s[1];
    s[1] = static_cast<std::uint8_t>((s[1] + adder) >> 1);
    sum += s[1];
    // The states before this one are already sorted, so it moves back only past those of lower
    // frequency.
    if (s[1] > s[1 - 6]) {
      // Moves ahead of the less frequent states before it.
      std::uint8_t* s1 = s;
      std::uint8_t tmp[6];
      std::memcpy(tmp, s1, 6);
      do {
        std::memcpy(s1, s1 - 6, 6);
        s1 -= 6;
      } while (s1 != stats0 && tmp[1] > s1[1 - 6]);
      std::memcpy(s1, tmp, 6);
    }
  } while (--i);

  // s is at the last state here; the zero-frequency run at the end is counted back and removed,
  // and its count is added to the escape.
  if (s[1] == 0) {
    i = 0;
    do {
      ++i;
      s -= 6;
    } while (s[1] == 0 && s > stats0);
    esc += i;
    mc[0] = static_cast<std::uint8_t>(num - i);
    if (mc[0] == 0) {
      std::uint8_t tmp[6];
      std::memcpy(tmp, stats0, 6);
      if (esc == 0) {
        bad_ = true;
        return;
      }
      // Its frequency is rounded up from its share of the escape: 10 with escape 4 gives (20 + 3)
      // / 4 = 5, capped at kMaxFreq / 3.
      unsigned f = (2 * tmp[1] + esc - 1) / esc;
      tmp[1] = static_cast<std::uint8_t>(f > kMaxFreq / 3 ? kMaxFreq / 3 : f);
      insert_node(offset_of(stats0), u2i((num + 2) >> 1));
      mc[1] = static_cast<std::uint8_t>((mc[1] & 0x10) + 0x08 * (tmp[0] >= 0x40));
      found_ = mc + 2;
      std::memcpy(found_, tmp, 6);
      return;
    }
    // The array shrinks only when the unit count changes, for example from 5 states (3 units) to 3
    // states (2 units).
    unsigned n0 = (num + 2) >> 1, n1 = (mc[0] + 2) >> 1;
    if (n0 != n1) st32(mc + 4, shrink_units(ld32(mc + 4), n0, n1));
    const std::uint8_t* st = ptr(ld32(mc + 4));
    unsigned fl = mc[1] & ~0x08u;
    for (unsigned k = 0; k <= mc[0]; ++k) fl |= 0x08 * (st[k * 6] >= 0x40);
    mc[1] = static_cast<std::uint8_t>(fl);
  }
  st16(mc + 2, static_cast<std::uint16_t>(sum + esc - (esc >> 1)));
  mc[1] = static_cast<std::uint8_t>(mc[1] | 0x04);
  found_ = ptr(ld32(mc + 4));
}

// Fits the array to the current count, halving frequencies with rounding up when scale is 1 and
// leaving them when it is 0. Flag 0x04 survives only when halving.
void Ppmd8::refresh(u32 ctx, unsigned old_nu, unsigned scale) {
  unsigned i = ns(ctx);
  u32 s = shrink_units(stats(ctx), old_nu, (i + 2) >> 1);
  set_stats(ctx, s);
  unsigned fl = (flags(ctx) & (0x10 + 0x04 * scale)) + 0x08 * (sym(s) >= 0x40);
  unsigned esc = summ(ctx) - freq(s);
  set_freq(s, (freq(s) + scale) >> scale);
  unsigned sum = freq(s);
  do {
    s += 6;
    esc -= freq(s);
    set_freq(s, (freq(s) + scale) >> scale);
    sum += freq(s);
    fl |= 0x08 * (sym(s) >= 0x40);
  } while (--i && !bad_);
  set_summ(ctx, sum + ((esc + scale) >> scale));
  set_flags(ctx, fl);
}

// Returns 0 when ctx has been freed, so that the caller clears the successor that pointed at it.
// States whose successor lies in the text area lose it.
Ppmd8::u32 Ppmd8::cut_off(u32 ctx, unsigned order) {
  if (bad_) return 0;
  if (ns(ctx) == 0) {
    u32 s = one_state(ctx);
    if (succ(s) >= units_start_) {
      if (order < max_order_)
        set_succ(s, cut_off(succ(s), order + 1));
      else
        set_succ(s, 0);
      // A one-state context is kept if its successor survived or if it is no deeper than kMaxO.
      if (succ(s) || order <= kMaxO) return ctx;
    }
    special_free_unit(ctx);
    return 0;
  }
  unsigned tmp = (ns(ctx) + 2) >> 1;
  set_stats(ctx, move_units_up(stats(ctx), tmp));
  int i = ns(ctx);
  u32 st = stats(ctx);
  // The walk runs from the last state back, so each state dropped for a text successor swaps with
  // the end and i shrinks, which keeps the survivors in front.
  for (int k = i; k >= 0 && !bad_; --k) {
    u32 s = st + static_cast<u32>(k) * 6;
    if (succ(s) < units_start_) {
      u32 s2 = st + static_cast<u32>(i--) * 6;
      set_succ(s, 0);
      swap_states(s, s2);
    } else if (order < max_order_) {
      set_succ(s, cut_off(succ(s), order + 1));
    } else {
      set_succ(s, 0);
    }
  }
  // The root (order 0) keeps its whole array; other contexts are freed, turned into one-state form
  // or refreshed to the new count.
  if (i != ns(ctx) && order) {
    set_ns(ctx, static_cast<unsigned>(i) & 0xFF);
    u32 s = stats(ctx);
    if (i < 0) {
      free_units(s, tmp);
      special_free_unit(ctx);
      return 0;
    }
    if (i == 0) {
      set_flags(ctx, (flags(ctx) & 0x10) + 0x08 * (sym(s) >= 0x40));
      copy_state(one_state(ctx), s);
      free_units(s, tmp);
      // 29 becomes (29 + 11) >> 3 = 5.
      set_freq(one_state(ctx), (freq(one_state(ctx)) + 11) >> 3);
    } else {
      refresh(ctx, tmp, summ(ctx) > 16 * static_cast<unsigned>(i));
    }
  }
  return ctx;
}

// Called when an allocation fails with stop the context it failed in. The contexts above stop
// already hold the new state, so the first walk takes it out again; the walk from there to
// min_context_ then damps their frequencies. The guard ends any suffix chain longer than 4096.
void Ppmd8::restore_model(u32 stop) {
  ++restores;
  text_ = 4;
  u32 c = max_context_;
  unsigned guard = 0;
  for (; c != stop && c != 0 && !bad_; c = suffix(c)) {
    if (++guard > 4096) {
      bad_ = true;
      return;
    }
    set_ns(c, ns(c) - 1u);
    if (ns(c) == 0) {
      u32 s = stats(c);
      set_flags(c, (flags(c) & 0x10) + 0x08 * (sym(s) >= 0x40));
      copy_state(one_state(c), s);
      special_free_unit(s);
      set_freq(one_state(c), (freq(one_state(c)) + 11) >> 3);
    } else {
      refresh(c, (ns(c) + 3) >> 1, 0);
    }
  }
  for (; c != min_context_ && c != 0 && !bad_; c = suffix(c)) {
    if (++guard > 4096) {
      bad_ = true;
      return;
    }
    if (ns(c) == 0) {
      u32 s = one_state(c);
      set_freq(s, freq(s) - (freq(s) >> 1));
    } else {
      set_summ(c, summ(c) + 4);
      if (summ(c) > 128 + 4 * static_cast<unsigned>(ns(c))) refresh(c, (ns(c) + 2) >> 1, 1);
    }
  }
  if (bad_) return;
  // A full restart also happens when less than half the block is in use.
  if (restore_method_ == 0 || used_memory() < (size_ >> 1)) {
    restart_model();
    return;
  }
  ++cut_offs;
  guard = 0;
  while (suffix(max_context_) && !bad_) {
    if (++guard > 4096) {
      bad_ = true;
      return;
    }
    max_context_ = suffix(max_context_);
  }
  // Pruning repeats from the root until at most three quarters of the block is in use.
  do {
    cut_off(max_context_, 0);
    expand_text_area();
  } while (!bad_ && used_memory() > 3 * (size_ >> 2));
  glue_count_ = 0;
  order_fall_ = max_order_;
}

// Returns the state for symbol in a context of at least two states. When the symbol is missing it
// sets bad_ and still returns the array, so callers always get a readable state.
std::uint8_t* Ppmd8::find(const std::uint8_t* cp, std::uint8_t symbol) {
  std::uint8_t* const p = ptr(ld32(cp + 4));
  const unsigned n = cp[0] + 1u;
  if (p[0] == symbol) return p;  // the likeliest, often enough
#ifdef __SSE2__
  // Eight states (48 bytes) a step, their symbol bytes compared at once.
  // The last step may read past the array, though never past where an
  // array of 256 states would end, which the slack covers.
  const __m128i key = _mm_set1_epi8(static_cast<char>(symbol));
  for (unsigned k = 0; k < n; k += 8) {
    const std::uint8_t* q = p + k * 6;
    const auto eq = [&](unsigned at) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + at));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, key))));
    };
    // The mask keeps bits 0, 6, 12 up to 42, each a state's symbol byte; a hit at byte 18 gives 18
    // / 6 = 3, the fourth state of the step.
    std::uint64_t hits = (eq(0) | eq(16) << 16 | eq(32) << 32) & 0x041041041041u;  // every sixth byte
    if (hits) {
      const unsigned i = k + static_cast<unsigned>(__builtin_ctzll(hits)) / 6;
      if (i < n) return p + i * 6;
      break;
    }
  }
#else
  // Two states a step.
  std::uint8_t* q = p;
  // An odd count is handled first so that the loop can take two states a step.
  if (n & 1) {
    if (*q == symbol) return q;
    q += 6;
  }
  for (std::uint8_t* end = p + n * 6; q != end; q += 12) {
    if (q[0] == symbol) return q;
    if (q[6] == symbol) return q + 6;
  }
#endif
  // The symbol is missing from a context that must hold it.
  bad_ = true;
  return p;
}

// Walks suffixes from c, collecting the states for found_'s symbol whose successor still points at
// the same text position. It then builds one new one-state context per collected state, shortest
// first, each holding the next text symbol. s1 stands for the state already counted in the first
// suffix. Returns the deepest new context or 0.
Ppmd8::u32 Ppmd8::create_successors(bool skip, std::uint8_t* s1, u32 c) {
  std::uint8_t* const fs = found_;
  const u32 up_branch = ld32(fs + 2);
  const std::uint8_t fsym = fs[0];
  // The symbol that follows in the text is read at the end.
  __builtin_prefetch(ptr(up_branch));
  unsigned np = 0;
  if (!skip) ps_[np++] = fs;
  std::uint8_t* cp = ptr(c);
  while (ld32(cp + 8) && !bad_) {
    c = ld32(cp + 8);
    cp = ptr(c);
    __builtin_prefetch(ptr(ld32(cp + 8)));
    std::uint8_t* s;
    if (s1) {
      s = s1;
      s1 = nullptr;
    } else if (cp[0] != 0) {
      s = find(cp, fsym);
      if (s[1] < kMaxFreq - 9) {
        s[1]++;
        st16(cp + 2, static_cast<std::uint16_t>(ld16(cp + 2) + 1));
      }
    } else {
      s = cp + 2;
      // Grows only while below 24 and only when the suffix below is itself a one-state context.
      s[1] = static_cast<std::uint8_t>(s[1] + (ptr(ld32(cp + 8))[0] == 0 && s[1] < 24));
    }
    const u32 successor = ld32(s + 2);
    if (successor != up_branch) {
      c = successor;
      if (np == 0) return c;
      break;
    }
    if (np == kMaxChain) {
      bad_ = true;
      return 0;
    }
    ps_[np++] = s;
    // The walk goes on to the suffix, asked for a step ago: its states are
    // asked for now (its own suffix, at the top of the next step).
    prefetch_states(ptr(ld32(cp + 8)));
  }
  if (bad_) return 0;

  cp = ptr(c);
  const std::uint8_t up_sym = *ptr(up_branch);
  const u32 up_succ = up_branch + 1;
  const unsigned fl = 0x10 * (fsym >= 0x40) + 0x08 * (up_sym >= 0x40);
  unsigned up_freq;
  if (cp[0] == 0) {
    up_freq = cp[3];
  } else {
    const std::uint8_t* s = find(cp, up_sym);
    const u32 cf = s[1] - 1u;
    const u32 s0 = ld16(cp + 2) - cp[0] - cf;
    if (s0 == 0) {
      bad_ = true;
      return 0;
    }
    // cf 5 against s0 20 gives 1 + (25 > 20) = 2; cf 30 against s0 10 gives 1 + (30 + 20 - 3) / 10
    // = 5.
    up_freq = 1 + ((2 * cf <= s0) ? (5 * cf > s0) : ((cf + 2 * s0 - 3) / s0));
  }
  do {
    const u32 c1 = alloc_context();
    if (!c1) return 0;
    std::uint8_t* p = ptr(c1);
    p[0] = 0;
    p[1] = static_cast<std::uint8_t>(fl);
    p[2] = up_sym;
    p[3] = static_cast<std::uint8_t>(up_freq);
    st32(p + 4, up_succ);
    st32(p + 8, c);
    st32(ps_[--np] + 2, c1);
    c = c1;
  } while (np != 0);
  return c;
}

// For a found state without successor: points it and each suffix state lacking one at the current
// text position, raising each frequency by 2, until a state with a successor is met. Each such
// level raises order_fall_ by one.
Ppmd8::u32 Ppmd8::reduce_order(std::uint8_t* s1, u32 c) {
  std::uint8_t* s = nullptr;
  const u32 c1 = c;
  const u32 up_branch = text_;
  const std::uint8_t fsym = found_[0];
  st32(found_ + 2, up_branch);
  order_fall_++;
  for (unsigned guard = 0;; ++guard) {
    if (guard > 4096 || bad_) {
      bad_ = true;
      return 0;
    }
    const u32 sfx = ld32(ptr(c) + 8);
    if (s1) {
      c = sfx;
      s = s1;
      s1 = nullptr;
    } else {
      if (!sfx) return c;
      c = sfx;
      std::uint8_t* cp = ptr(c);
      if (cp[0]) {
        s = find(cp, fsym);
        if (s[1] < kMaxFreq - 9) {
          s[1] = static_cast<std::uint8_t>(s[1] + 2);
          st16(cp + 2, static_cast<std::uint16_t>(ld16(cp + 2) + 2));
        }
      } else {
        s = cp + 2;
        s[1] = static_cast<std::uint8_t>(s[1] + (s[1] < 32));
      }
    }
    if (ld32(s + 2)) break;
    st32(s + 2, up_branch);
    order_fall_++;
  }
  // A successor no higher than the text position points into the text, so real contexts are built
  // for it.
  if (ld32(s + 2) <= up_branch) {
    std::uint8_t* const keep = found_;
    found_ = s;
    const u32 successor = create_successors(false, nullptr, c);
    st32(s + 2, successor);
    found_ = keep;
  }
  if (order_fall_ == 1 && c1 == max_context_) {
    st32(found_ + 2, ld32(s + 2));
    text_--;
  }
  return ld32(s + 2);
}

// The first state is checked before find, so a found state is never the first and always has one
// before it to swap with.
inline std::uint8_t* Ppmd8::count_in_suffix(std::uint8_t* cp, std::uint8_t symbol) {
  if (cp[0] == 0) {
    std::uint8_t* const s = cp + 2;
    if (s[1] < 32) s[1]++;
    return s;
  }
  std::uint8_t* s = ptr(ld32(cp + 4));
  if (s[0] != symbol) {
    s = find(cp, symbol);
    if (s[1] >= s[1 - 6]) {
      swap_states(s, s - 6);
      s -= 6;
    }
  }
  if (s[1] < kMaxFreq - 9) {
    s[1] = static_cast<std::uint8_t>(s[1] + 2);
    st16(cp + 2, static_cast<std::uint16_t>(ld16(cp + 2) + 2));
  }
  return s;
}

// Makes room for one more state in context c; false when allocation failed, after restore_model
// has run. ns1 3 means 4 states filling 2 units, so the array moves only when 2 and 3 units differ
// in size index.
inline bool Ppmd8::make_room(u32 c, std::uint8_t* cp, unsigned ns1, unsigned nsm) {
  if (ns1 != 0) {
    if (ns1 == 0xFF) {  // a context that holds every symbol gains none
      bad_ = true;
      return false;
    }
    if (ns1 & 1) {
      unsigned old_nu = (ns1 + 1) >> 1;
      unsigned i = u2i(old_nu);
      if (i != u2i(old_nu + 1)) {
        u32 p = alloc_units(i + 1);
        if (!p) {
          restore_model(c);
          return false;
        }
        u32 old = ld32(cp + 4);
        copy_units(p, old, old_nu);
        insert_node(old, i);
        st32(cp + 4, p);
      }
    }
    st16(cp + 2, static_cast<std::uint16_t>(ld16(cp + 2) + (3 * ns1 + 1 < nsm)));
    return true;
  }
  // A one-state context moves its inline state into a new one-unit array, doubling its frequency
  // or capping it at kMaxFreq - 4.
  u32 s2 = alloc_units(0);
  if (!s2) {
    restore_model(c);
    return false;
  }
  std::uint8_t* sp = ptr(s2);
  std::memcpy(sp, cp + 2, 6);
  st32(cp + 4, s2);
  sp[1] = static_cast<std::uint8_t>(sp[1] < kMaxFreq / 4 - 1 ? sp[1] << 1 : kMaxFreq - 4);
  st16(cp + 2, static_cast<std::uint16_t>(sp[1] + init_esc_ + (nsm > 2)));
  return true;
}

inline bool Ppmd8::add_to_contexts(u32 c, const std::uint8_t* mc, std::uint8_t symbol, unsigned freq, u32 successor) {
  const unsigned nsm = mc[0];
  const u32 s0 = ld16(mc + 2) - nsm - freq;
  const unsigned flag = 0x08 * (symbol >= 0x40);
  unsigned guard = 0;
  for (; c != min_context_ && !bad_;) {
    if (++guard > 4096 || c == 0) {
      bad_ = true;
      return false;
    }
    std::uint8_t* const cp = ptr(c);
    const unsigned ns1 = cp[0];
    if (!make_room(c, cp, ns1, nsm)) return false;
    // The new state's frequency: from the symbol's share in min_context,
    // weighed against this context's total.
    const unsigned sum = ld16(cp + 2);
    // With freq 4, total 20 and s0 30: cf = 208 and sf = 50, below 300, so the new state gets 1 +
    // 1 + 1 = 3 and the total grows by 4.
    u32 cf = 2 * freq * (sum + 6);
    u32 sf = s0 + sum;
    if (cf < 6 * sf) {
      cf = 1 + (cf > sf) + (cf >= 4 * sf);
      st16(cp + 2, static_cast<std::uint16_t>(sum + 4));
    } else {
      cf = 4 + (cf > 9 * sf) + (cf > 12 * sf) + (cf > 15 * sf);
      st16(cp + 2, static_cast<std::uint16_t>(sum + cf));
    }
    std::uint8_t* p = ptr(ld32(cp + 4)) + (ns1 + 1) * 6;
    p[0] = symbol;
    p[1] = static_cast<std::uint8_t>(cf);
    st32(p + 2, successor);
    cp[1] = static_cast<std::uint8_t>(cp[1] | flag);
    cp[0] = static_cast<std::uint8_t>(ns1 + 1);
    c = ld32(cp + 8);
  }
  return true;
}

// Order of steps: count the symbol in min_context_'s suffix, fix found_'s successor, then add the
// symbol above. Every failure ends in restore_model.
void Ppmd8::update_model() {
  std::uint8_t* const fs = found_;
  u32 f_successor = ld32(fs + 2);
  const unsigned f_freq = fs[1];
  const std::uint8_t f_symbol = fs[0];
  std::uint8_t* const mc = ptr(min_context_);
  std::uint8_t* s = nullptr;
  if (f_freq < kMaxFreq / 4 && ld32(mc + 8) != 0) s = count_in_suffix(ptr(ld32(mc + 8)), f_symbol);

  const u32 c = max_context_;
  // With no order fallen and a real successor, only the successor chain is built.
  if (order_fall_ == 0 && f_successor) {
    u32 cs = create_successors(true, s, min_context_);
    if (cs == 0) {
      st32(fs + 2, 0);
      restore_model(c);
    } else {
      st32(fs + 2, cs);
      max_context_ = cs;
    }
    return;
  }

  *ptr(text_) = f_symbol;
  text_++;
  u32 successor = text_;
  // The text area has grown into the units, so the model is rebuilt.
  if (text_ >= units_start_) {
    restore_model(c);
    return;
  }
  if (!f_successor || f_successor < units_start_) {
    f_successor = f_successor ? create_successors(false, s, min_context_) : reduce_order(s, min_context_);
    if (f_successor == 0) {
      restore_model(c);
      return;
    }
  }
  // Once the fallen order is made up, the new states point at the found successor. text_ steps
  // back one byte when the two contexts differ.
  if (--order_fall_ == 0) {
    successor = f_successor;
    text_ -= (max_context_ != min_context_);
  }
  if (!add_to_contexts(c, mc, f_symbol, f_freq, successor)) return;
  max_context_ = min_context_ = f_successor;
}

}  // namespace bk_core::unpack
