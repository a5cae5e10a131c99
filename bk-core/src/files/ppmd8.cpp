#include "files/ppmd8.h"

#include "files/ppmd8_sums.h"

#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifdef __linux__
#include <sys/mman.h>
#endif

// Under the address sanitizer the block comes from the ordinary heap, whose
// guard zones show any access past its end.
#if defined(__SANITIZE_ADDRESS__)
#define BK_PPMD_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BK_PPMD_HEAP_ONLY 1
#endif
#endif

namespace bk_core::unpack {
namespace {

constexpr std::uint32_t kEmpty = 0xFFFFFFFF;  // stamp of a free block
constexpr unsigned kMaxFreq = 124;
constexpr unsigned kUnit = 12;
constexpr unsigned kMaxO = 9;  // a one-state context this shallow survives a cut-off
constexpr unsigned kWideStates = 16;  // from this many states an escape sums many at a time
constexpr std::uint16_t kInitBinEsc[8] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3, 0x64A1, 0x5ABC, 0x6632, 0x6051};
constexpr std::uint8_t kExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};

}  // namespace

std::uint8_t* Ppmd8::scratch(u32) {
  bad_ = true;
  std::memset(scratch_, 0, sizeof scratch_);
  return scratch_;
}

bool Ppmd8::alloc(std::uint32_t size) {
  // The block's pages stay untouched until the model uses them, so a large
  // memory setting costs only what the stream needs. The model jumps all over
  // the block, so it is asked for in huge pages where the system offers them
  // on request: in 4 KiB pages most context loads would also miss the TLB.
  std::size_t span = 1;
  while (span < std::size_t{size} + 4) span <<= 1;
  const std::size_t bytes = span + 2 * kSlack;
#if defined(__linux__) && !defined(BK_PPMD_HEAP_ONLY)
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  if (bytes >= 2 * kHuge) {
    void* m = mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return false;
    map_ = m;
    map_size_ = bytes + kHuge;
    const auto begin = reinterpret_cast<std::uintptr_t>(m);
    auto* region = reinterpret_cast<std::uint8_t*>((begin + kHuge - 1) & ~(kHuge - 1));
    madvise(region, static_cast<std::size_t>(begin + map_size_ - reinterpret_cast<std::uintptr_t>(region)), MADV_HUGEPAGE);
    base_ = region + kSlack;
  }
#endif
  if (!base_) {
    alloc_ = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
    if (!alloc_) return false;
    base_ = alloc_ + kSlack;
  }
  size_ = size;
  total_ = size + 4;
  span_mask_ = static_cast<u32>(span - 1);
  for (unsigned i = 0, k = 0; i < kIndexes; ++i) {
    unsigned step = i >= 12 ? 4 : (i >> 2) + 1;
    do units2indx_[k++] = static_cast<std::uint8_t>(i);
    while (--step);
    indx2units_[i] = static_cast<std::uint8_t>(k);
  }
  ns2bsindx_[0] = 0;
  ns2bsindx_[1] = 2;
  std::memset(ns2bsindx_ + 2, 4, 9);
  std::memset(ns2bsindx_ + 11, 6, 256 - 11);
  unsigned i = 0;
  for (; i < 5; ++i) ns2indx_[i] = static_cast<std::uint8_t>(i);
  for (unsigned m = i, k = 1; i < 260; ++i) {
    ns2indx_[i] = static_cast<std::uint8_t>(m);
    if (--k == 0) k = (++m) - 4;
  }
  return true;
}

Ppmd8::~Ppmd8() {
#ifdef __linux__
  if (map_) {
    munmap(map_, map_size_);
    return;
  }
#endif
  std::free(alloc_);
}

void Ppmd8::init(unsigned max_order, unsigned restore_method) {
  max_order_ = max_order;
  restore_method_ = restore_method;
  restart_model();
  dummy_see_ = See{0, 7, 64};
}

std::uint32_t Ppmd8::used_memory() const {
  u32 v = 0;
  for (unsigned i = 0; i < kIndexes; ++i) v += stamps_[i] * indx2units_[i];
  return size_ - (hi_unit_ - lo_unit_) - (units_start_ - text_) - v * kUnit;
}

// ---- allocator ----

void Ppmd8::insert_node(u32 node, unsigned indx) {
  set_node_stamp(node, kEmpty);
  set_node_next(node, free_list_[indx]);
  set_node_nu(node, i2u(indx));
  set_head(indx, node);
  stamps_[indx]++;
}

Ppmd8::u32 Ppmd8::remove_node(unsigned indx) {
  u32 node = free_list_[indx];
  set_head(indx, node_next(node));
  stamps_[indx]--;
  return node;
}

void Ppmd8::split_block(u32 ptr, unsigned old_indx, unsigned new_indx) {
  unsigned nu = i2u(old_indx) - i2u(new_indx);
  ptr += i2u(new_indx) * kUnit;
  unsigned i = u2i(nu);
  if (i2u(i) != nu) {
    unsigned k = i2u(--i);
    insert_node(ptr + k * kUnit, nu - k - 1);
  }
  insert_node(ptr, i);
}

void Ppmd8::glue_free_blocks() {
  u32 head = 0;
  u32 tail = 0;  // last node of the chain (0: the chain is empty)
  glue_count_ = 1 << 13;
  std::memset(stamps_, 0, sizeof stamps_);
  if (lo_unit_ != hi_unit_) set_node_stamp(lo_unit_, 0);

  const u32 limit = total_ / kUnit + 1;  // no list can be longer in a sound model
  for (unsigned i = 0; i < kIndexes; ++i) {
    u32 next = free_list_[i];
    set_head(i, 0);
    for (u32 steps = 0; next != 0 && !bad_; ++steps) {
      if (steps > limit) {
        bad_ = true;
        return;
      }
      u32 node = next;
      if (node_nu(node) != 0) {
        if (tail)
          set_node_next(tail, node);
        else
          head = node;
        tail = node;
        for (;;) {
          u32 nu = node_nu(node);
          std::uint64_t n2 = std::uint64_t{node} + std::uint64_t{nu} * kUnit;
          if (n2 + kUnit > total_ || node_stamp(static_cast<u32>(n2)) != kEmpty) break;
          u32 node2 = static_cast<u32>(n2);
          set_node_nu(node, nu + node_nu(node2));
          set_node_nu(node2, 0);
        }
      }
      next = node_next(node);
    }
  }
  if (tail) set_node_next(tail, 0);

  for (u32 steps = 0; head != 0 && !bad_; ++steps) {
    if (steps > limit) {
      bad_ = true;
      return;
    }
    u32 node = head;
    head = node_next(node);
    u32 nu = node_nu(node);
    if (nu == 0) continue;
    for (; nu > 128; nu -= 128, node += 128 * kUnit) insert_node(node, kIndexes - 1);
    unsigned i = u2i(nu);
    if (i2u(i) != nu) {
      unsigned k = i2u(--i);
      insert_node(node + k * kUnit, nu - k - 1);
    }
    insert_node(node, i);
  }
}

Ppmd8::u32 Ppmd8::alloc_units_rare(unsigned indx) {
  if (glue_count_ == 0) {
    glue_free_blocks();
    if (free_list_[indx] != 0) return remove_node(indx);
  }
  // The smallest larger size that has a free block.
  const std::uint64_t larger = nonempty_ & (~std::uint64_t{0} << (indx + 1));
  if (larger == 0) {
    u32 bytes = i2u(indx) * kUnit;
    glue_count_--;
    if (units_start_ - text_ > bytes) {
      units_start_ -= bytes;
      return units_start_;
    }
    return 0;
  }
  const unsigned i = static_cast<unsigned>(__builtin_ctzll(larger));
  u32 r = remove_node(i);
  split_block(r, i, indx);
  return r;
}

Ppmd8::u32 Ppmd8::alloc_units(unsigned indx) {
  if (free_list_[indx] != 0) return remove_node(indx);
  u32 bytes = i2u(indx) * kUnit;
  if (bytes <= hi_unit_ - lo_unit_) {
    u32 r = lo_unit_;
    lo_unit_ += bytes;
    return r;
  }
  return alloc_units_rare(indx);
}

Ppmd8::u32 Ppmd8::alloc_context() {
  if (hi_unit_ != lo_unit_) return hi_unit_ -= kUnit;
  if (free_list_[0] != 0) return remove_node(0);
  return alloc_units_rare(0);
}

void Ppmd8::copy_units(u32 dst, u32 src, unsigned nu) {
  std::uint8_t* d = at(dst, nu * kUnit);
  const std::uint8_t* s = at(src, nu * kUnit);
  std::memmove(d, s, nu * kUnit);
}

Ppmd8::u32 Ppmd8::shrink_units(u32 old_ptr, unsigned old_nu, unsigned new_nu) {
  unsigned i0 = u2i(old_nu), i1 = u2i(new_nu);
  if (i0 == i1) return old_ptr;
  if (free_list_[i1] != 0) {
    u32 p = remove_node(i1);
    copy_units(p, old_ptr, new_nu);
    insert_node(old_ptr, i0);
    return p;
  }
  split_block(old_ptr, i0, i1);
  return old_ptr;
}

void Ppmd8::special_free_unit(u32 ptr) {
  if (ptr != units_start_)
    insert_node(ptr, 0);
  else
    units_start_ += kUnit;
}

Ppmd8::u32 Ppmd8::move_units_up(u32 old_ptr, unsigned nu) {
  unsigned indx = u2i(nu);
  if (old_ptr > units_start_ + 16 * 1024 || old_ptr > free_list_[indx]) return old_ptr;
  u32 p = remove_node(indx);
  copy_units(p, old_ptr, nu);
  if (old_ptr != units_start_)
    insert_node(old_ptr, indx);
  else
    units_start_ += i2u(indx) * kUnit;
  return p;
}

void Ppmd8::expand_text_area() {
  u32 count[kIndexes] = {};
  if (lo_unit_ != hi_unit_) set_node_stamp(lo_unit_, 0);
  u32 node = units_start_;
  while (!bad_ && node_stamp(node) == kEmpty) {
    u32 nu = node_nu(node);
    set_node_stamp(node, 0);
    count[u2i(nu)]++;
    std::uint64_t n2 = std::uint64_t{node} + std::uint64_t{nu} * kUnit;
    if (nu == 0 || n2 + kUnit > total_) {
      bad_ = true;
      return;
    }
    node = static_cast<u32>(n2);
  }
  units_start_ = node;
  for (unsigned i = 0; i < kIndexes && !bad_; ++i) {
    u32 prev = 0;  // the block whose next link is rewritten; 0 for the list head
    while (count[i] != 0 && !bad_) {
      u32 n = prev ? node_next(prev) : free_list_[i];
      for (;;) {
        if (n == 0) {
          bad_ = true;
          return;
        }
        if (node_stamp(n) != 0) break;
        u32 nx = node_next(n);
        if (prev)
          set_node_next(prev, nx);
        else
          set_head(i, nx);
        n = nx;
        stamps_[i]--;
        if (--count[i] == 0) break;
      }
      prev = n;
    }
  }
}

// ---- model ----

void Ppmd8::restart_model() {
  std::memset(free_list_, 0, sizeof free_list_);
  nonempty_ = 0;
  std::memset(stamps_, 0, sizeof stamps_);
  text_ = 4;
  hi_unit_ = text_ + size_;
  lo_unit_ = units_start_ = hi_unit_ - size_ / 8 / kUnit * 7 * kUnit;
  glue_count_ = 0;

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

  unsigned i = 0;
  for (unsigned m = 0; m < 25; ++m) {
    while (ns2indx_[i] == m) ++i;
    for (unsigned k = 0; k < 8; ++k) {
      std::uint16_t val = static_cast<std::uint16_t>((1 << 14) - kInitBinEsc[k] / (i + 1));
      for (unsigned r = 0; r < 64; r += 8) bin_summ_[m][k + r] = val;
    }
  }
  i = 0;
  for (unsigned m = 0; m < 24; ++m) {
    while (ns2indx_[i + 3] == m + 3) ++i;
    for (unsigned k = 0; k < 32; ++k) see_[m][k] = See{static_cast<std::uint16_t>((2 * i + 5) << 3), 3, 7};
  }
}

void Ppmd8::rescale() {
  std::uint8_t* const mc = ptr(min_context_);
  std::uint8_t* const stats0 = ptr(ld32(mc + 4));
  const unsigned num = mc[0];
  std::uint8_t* s = found_;
  // The found state is one of the context's; the walks below stay inside
  // its array only so.
  const std::ptrdiff_t at_found = s - stats0;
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
  s[1] = static_cast<std::uint8_t>((((s[1] + 4) & 0xFF) + adder) >> 1);
  unsigned sum = s[1];
  unsigned i = num;
  do {
    s += 6;
    esc -= s[1];
    s[1] = static_cast<std::uint8_t>((s[1] + adder) >> 1);
    sum += s[1];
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
      unsigned f = (2 * tmp[1] + esc - 1) / esc;
      tmp[1] = static_cast<std::uint8_t>(f > kMaxFreq / 3 ? kMaxFreq / 3 : f);
      insert_node(offset_of(stats0), u2i((num + 2) >> 1));
      mc[1] = static_cast<std::uint8_t>((mc[1] & 0x10) + 0x08 * (tmp[0] >= 0x40));
      found_ = mc + 2;
      std::memcpy(found_, tmp, 6);
      return;
    }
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

Ppmd8::u32 Ppmd8::cut_off(u32 ctx, unsigned order) {
  if (bad_) return 0;
  if (ns(ctx) == 0) {
    u32 s = one_state(ctx);
    if (succ(s) >= units_start_) {
      if (order < max_order_)
        set_succ(s, cut_off(succ(s), order + 1));
      else
        set_succ(s, 0);
      if (succ(s) || order <= kMaxO) return ctx;
    }
    special_free_unit(ctx);
    return 0;
  }
  unsigned tmp = (ns(ctx) + 2) >> 1;
  set_stats(ctx, move_units_up(stats(ctx), tmp));
  int i = ns(ctx);
  u32 st = stats(ctx);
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
      set_freq(one_state(ctx), (freq(one_state(ctx)) + 11) >> 3);
    } else {
      refresh(ctx, tmp, summ(ctx) > 16 * static_cast<unsigned>(i));
    }
  }
  return ctx;
}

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
  do {
    cut_off(max_context_, 0);
    expand_text_area();
  } while (!bad_ && used_memory() > 3 * (size_ >> 2));
  glue_count_ = 0;
  order_fall_ = max_order_;
}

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

void Ppmd8::update_model() {
  std::uint8_t* const fs = found_;
  u32 f_successor = ld32(fs + 2);
  const unsigned f_freq = fs[1];
  const std::uint8_t f_symbol = fs[0];
  std::uint8_t* const mc = ptr(min_context_);
  std::uint8_t* s = nullptr;

  if (f_freq < kMaxFreq / 4 && ld32(mc + 8) != 0) {
    std::uint8_t* const cp = ptr(ld32(mc + 8));
    if (cp[0] == 0) {
      s = cp + 2;
      if (s[1] < 32) s[1]++;
    } else {
      s = ptr(ld32(cp + 4));
      if (s[0] != f_symbol) {
        s = find(cp, f_symbol);
        if (s[1] >= s[1 - 6]) {
          swap_states(s, s - 6);
          s -= 6;
        }
      }
      if (s[1] < kMaxFreq - 9) {
        s[1] = static_cast<std::uint8_t>(s[1] + 2);
        st16(cp + 2, static_cast<std::uint16_t>(ld16(cp + 2) + 2));
      }
    }
  }

  u32 c = max_context_;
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
  if (text_ >= units_start_) {
    restore_model(c);
    return;
  }

  if (!f_successor) {
    u32 cs = reduce_order(s, min_context_);
    if (cs == 0) {
      restore_model(c);
      return;
    }
    f_successor = cs;
  } else if (f_successor < units_start_) {
    u32 cs = create_successors(false, s, min_context_);
    if (cs == 0) {
      restore_model(c);
      return;
    }
    f_successor = cs;
  }

  if (--order_fall_ == 0) {
    successor = f_successor;
    text_ -= (max_context_ != min_context_);
  }

  const unsigned nsm = mc[0];
  const u32 s0 = ld16(mc + 2) - nsm - f_freq;
  const unsigned flag = 0x08 * (f_symbol >= 0x40);
  unsigned guard = 0;
  for (; c != min_context_ && !bad_;) {
    if (++guard > 4096 || c == 0) {
      bad_ = true;
      return;
    }
    std::uint8_t* const cp = ptr(c);
    const unsigned ns1 = cp[0];
    if (ns1 != 0) {
      if (ns1 == 0xFF) {  // a context that holds every symbol gains none
        bad_ = true;
        return;
      }
      if (ns1 & 1) {
        unsigned old_nu = (ns1 + 1) >> 1;
        unsigned i = u2i(old_nu);
        if (i != u2i(old_nu + 1)) {
          u32 p = alloc_units(i + 1);
          if (!p) {
            restore_model(c);
            return;
          }
          u32 old = ld32(cp + 4);
          copy_units(p, old, old_nu);
          insert_node(old, i);
          st32(cp + 4, p);
        }
      }
      st16(cp + 2, static_cast<std::uint16_t>(ld16(cp + 2) + (3 * ns1 + 1 < nsm)));
    } else {
      u32 s2 = alloc_units(0);
      if (!s2) {
        restore_model(c);
        return;
      }
      std::uint8_t* sp = ptr(s2);
      std::memcpy(sp, cp + 2, 6);
      st32(cp + 4, s2);
      sp[1] = static_cast<std::uint8_t>(sp[1] < kMaxFreq / 4 - 1 ? sp[1] << 1 : kMaxFreq - 4);
      st16(cp + 2, static_cast<std::uint16_t>(sp[1] + init_esc_ + (nsm > 2)));
    }
    const unsigned sum = ld16(cp + 2);
    u32 cf = 2 * f_freq * (sum + 6);
    u32 sf = s0 + sum;
    if (cf < 6 * sf) {
      cf = 1 + (cf > sf) + (cf >= 4 * sf);
      st16(cp + 2, static_cast<std::uint16_t>(sum + 4));
    } else {
      cf = 4 + (cf > 9 * sf) + (cf > 12 * sf) + (cf > 15 * sf);
      st16(cp + 2, static_cast<std::uint16_t>(sum + cf));
    }
    std::uint8_t* p = ptr(ld32(cp + 4)) + (ns1 + 1) * 6;
    p[0] = f_symbol;
    p[1] = static_cast<std::uint8_t>(cf);
    st32(p + 2, successor);
    cp[1] = static_cast<std::uint8_t>(cp[1] | flag);
    cp[0] = static_cast<std::uint8_t>(ns1 + 1);
    c = ld32(cp + 8);
  }
  max_context_ = min_context_ = f_successor;
}

void Ppmd8::next_context() {
  u32 c = ld32(found_ + 2);
  if (order_fall_ == 0 && c >= units_start_) {
    min_context_ = max_context_ = c;
  } else {
    update_model();
    min_context_ = max_context_;
  }
}

// ---- range decoder ----

inline bool Ppmd8::threshold(u32 total, u32& count) {
  if (total == 0 || (range /= total) == 0) return false;
  count = code / range;
  return true;
}

inline void Ppmd8::decode(u32 start, u32 size) {
  start *= range;
  low += start;
  code -= start;
  range *= size;
  for (;;) {
    if ((low ^ (low + range)) >= (1u << 24)) {
      if (range >= (1u << 15)) break;
      range = (0u - low) & ((1u << 15) - 1);
    }
    code = (code << 8) | next_byte();
    range <<= 8;
    low <<= 8;
  }
}

int Ppmd8::decode_symbol() { return decode_one(); }

std::size_t Ppmd8::decode_block(std::uint8_t* out, std::size_t n, std::size_t past_end, int& stop) {
  // One call for many bytes: the symbol's decoding is inlined here.
  const std::size_t limit = in_size + past_end;
  for (std::size_t i = 0; i < n; ++i) {
    if (in_pos > limit) {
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

inline int Ppmd8::decode_one() {
  std::uint8_t mask[256];
  // Each update reads its fields again, in the order the model is defined
  // in, since fields of one context and its states may share bytes in a
  // damaged model.
  std::uint8_t* cp = ptr(min_context_);
  if (cp[0] != 0) {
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
    if (!threshold(sm, count)) return -2;
    u32 hi = p[1];
    if (count < hi) {
      decode(0, hi);
      found_ = p;
      int symbol = p[0];
      // The most likely symbol.
      prev_success_ = 2u * p[1] >= ld16(cp + 2);
      run_length_ += static_cast<int>(prev_success_);
      st16(cp + 2, static_cast<std::uint16_t>(ld16(cp + 2) + 4));
      p[1] = static_cast<std::uint8_t>(p[1] + 4);
      if (p[1] > kMaxFreq) rescale();
      next_context();
      return bad_ ? -2 : symbol;
    }
    prev_success_ = 0;
    for (unsigned k = 1; k <= n; ++k) {
      std::uint8_t* s = p + k * 6;
      if ((hi += s[1]) > count) {
        decode(hi - s[1], s[1]);
        found_ = s;
        prefetch_successor(s);
        int symbol = s[0];
        // Another symbol: it moves ahead of a less frequent one before it.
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
    }
    if (count >= sm) return -2;
    decode(hi, sm - hi);
    std::memset(mask, 0xFF, sizeof mask);
    for (unsigned k = 0; k <= n; ++k) mask[p[k * 6]] = 0;
  } else {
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
    range >>= 14;
    // code / range < prob, without the division.
    if (code < prob * range) {
      decode(0, prob);
      prob = static_cast<std::uint16_t>(prob + (1 << 7) - ((prob + 32) >> 7));
      found_ = os;
      int symbol = os[0];
      os[1] = static_cast<std::uint8_t>(os[1] + (os[1] < 196));
      prev_success_ = 1;
      run_length_++;
      next_context();
      return bad_ ? -2 : symbol;
    }
    decode(prob, (1u << 14) - prob);
    prob = static_cast<std::uint16_t>(prob - ((prob + 32) >> 7));
    init_esc_ = kExpEscape[prob >> 10];
    std::memset(mask, 0xFF, sizeof mask);
    mask[os[0]] = 0;
    prev_success_ = 0;
  }
  for (;;) {
    const unsigned masked = cp[0];
    unsigned steps = 0;
    do {
      if (++steps > 4096) return -2;  // a suffix chain this long is a damaged model
      order_fall_++;
      u32 sfx = ld32(cp + 8);
      if (!sfx) return -1;
      min_context_ = sfx;
      cp = ptr(sfx);
    } while (cp[0] == masked);
    if (bad_) return -2;
    // The suffix: the next escape's context, and where the update looks
    // first; its own first byte also picks the escape's estimate below.
    const std::uint8_t* const shorter = ptr(ld32(cp + 8));
    __builtin_prefetch(shorter);
    const unsigned n = cp[0];
    if (n < masked) return -2;
    std::uint8_t* p = ptr(ld32(cp + 4));
    std::uint8_t* const end = p + (n + 1) * 6;
    u32 hi = 0;
    // Every state is looked at, and the unmasked ones summed without a
    // branch on the mask, which the processor cannot guess (they mostly lie
    // at the end, the masked ones having been the likelier). The running
    // sums are kept, so that the state a count falls on is found by a
    // binary search instead of a second walk.
    std::uint16_t cum[256];  // at most 256 states below 256 each
    // Large contexts, common in binary data, are summed many states at a
    // time into sums of eight; the count is then found in its block of
    // eight. Small ones cost less one state at a time.
    const auto way = n + 1 >= kWideStates ? ppmdsums::best_way() : ppmdsums::Way::kOne;
    const bool wide = way != ppmdsums::Way::kOne;
    if (wide) {
      hi = ppmdsums::block_sums(way, p, n + 1, mask, cum);
    } else {
      const std::uint8_t* s = p;
      std::uint16_t* c = cum;
      if ((n & 1) == 0) {
        hi = s[1] & mask[s[0]];
        *c++ = static_cast<std::uint16_t>(hi);
        s += 6;
      }
      for (; s != end; s += 12, c += 2) {
        hi += s[1] & mask[s[0]];
        c[0] = static_cast<std::uint16_t>(hi);
        hi += s[7] & mask[s[6]];
        c[1] = static_cast<std::uint16_t>(hi);
      }
    }
    // By now the suffix has come in: its states are asked for, for the next
    // escape or the update.
    prefetch_states(shorter);
    See* see;
    u32 freq_sum;
    if (n != 0xFF) {
      unsigned row = ns2indx_[n + 2] - 3u;
      unsigned col = (ld16(cp + 2) > 11 * (n + 1)) + 2 * (2 * n < static_cast<unsigned>(shorter[0]) + masked) + cp[1];
      if (row >= 24 || col >= 32) return -2;
      see = &see_[row][col];
      unsigned r = see->summ >> see->shift;
      see->summ = static_cast<std::uint16_t>(see->summ - r);
      freq_sum = r + (r == 0);
    } else {
      see = &dummy_see_;
      freq_sum = 1;
    }
    freq_sum += hi;
    u32 count;
    if (!threshold(freq_sum, count)) return -2;
    if (count < hi) {
      // The first state whose running sum passes the count: an unmasked
      // one, since the sum grows there.
      std::uint8_t* s;
      u32 through;  // the running sum up to and with s
      if (wide) {
        unsigned block = 0;
        while (cum[block] <= count) ++block;  // the last block's sum is hi
        through = block ? cum[block - 1] : 0;
        s = p + block * 8 * 6;
        for (unsigned k = 0;; ++k, s += 6) {
          if (k == 8) return -2;  // cannot be: the block's sum passes the count
          if ((through += s[1] & mask[s[0]]) > count) break;
        }
      } else {
        const std::uint16_t* b = cum;
        for (unsigned len = n + 1; len > 1;) {
          const unsigned half = len >> 1;
          b += b[half - 1] <= count ? half : 0;
          len -= half;
        }
        s = p + (b - cum) * 6;
        through = *b;
      }
      // Where the symbol leads: most often text, which the update reads.
      prefetch_successor(s);
      decode(through - s[1], s[1]);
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
    if (count >= freq_sum) return -2;
    decode(hi, freq_sum - hi);
    see->summ = static_cast<std::uint16_t>(see->summ + freq_sum);
    for (const std::uint8_t* s = p; s != end; s += 6) mask[s[0]] = 0;
  }
}

}  // namespace bk_core::unpack
