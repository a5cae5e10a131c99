/*
 * The sub-allocator's out-of-line steps: getting the block, building the tables between index and
 * unit count, and the free lists with their rarer paths for when the gap is used up. Each free run
 * keeps three words in its first unit: a stamp of kEmpty, a link to the next free run and its unit
 * count. stamps_ counts the runs on each list, which used_memory relies on. alloc_block must come
 * before clear, and both before any unit is taken.
 */
#include "archive/ppmd8_alloc.h"

#include <cstdlib>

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

bool Ppmd8Alloc::alloc_block(u32 size) {
  // The block's pages stay untouched until the model uses them, so a large
  // memory setting costs only what the stream needs. The model jumps all over
  // the block, so it is asked for in huge pages where the system offers them
  // on request: in 4 KiB pages most context loads would also miss the TLB.
  std::size_t span = 1;
  while (span < std::size_t{size} + 4) span <<= 1;
  const std::size_t bytes = span + 2 * kSlack;
#if defined(__linux__) && !defined(BK_PPMD_HEAP_ONLY)
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  // Only blocks of 4 MiB or more are mapped. The extra 2 MiB lets the region start on a 2 MiB
  // boundary and still hold all the bytes. Anonymous mappings come zero-filled, like the calloc
  // path.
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
  // Indexes 0–3 step by one unit, 4–7 by two, 8–11 by three and 12–37 by four, so the sizes run
  // 1…4, 6…12, 15…24, 28…128. units2indx_[nu-1] is the smallest index holding nu units: nu 5 gives
  // index 4 (6 units).
  for (unsigned i = 0, k = 0; i < kIndexes; ++i) {
    unsigned step = i >= 12 ? 4 : (i >> 2) + 1;
    do units2indx_[k++] = static_cast<std::uint8_t>(i);
    while (--step);
    indx2units_[i] = static_cast<std::uint8_t>(k);
  }
  return true;
}

Ppmd8Alloc::~Ppmd8Alloc() {
#ifdef __linux__
  if (map_) {
    munmap(map_, map_size_);
    return;
  }
#endif
  std::free(alloc_);
}

// It is zeroed on every call, so a read through it never shows what an earlier write left.
std::uint8_t* Ppmd8Alloc::scratch(u32) {
  bad_ = true;
  std::memset(scratch_, 0, sizeof scratch_);
  return scratch_;
}

// With size 1200: 1200/8/12 = 12 units, times 7 gives 1008 bytes, so hi_unit_ is 1204 and
// units_start_ is 196.
void Ppmd8Alloc::clear() {
  std::memset(free_list_, 0, sizeof free_list_);
  nonempty_ = 0;
  std::memset(stamps_, 0, sizeof stamps_);
  text_ = 4;
  hi_unit_ = text_ + size_;
  lo_unit_ = units_start_ = hi_unit_ - size_ / 8 / kUnit * 7 * kUnit;
  glue_count_ = 0;
}

std::uint32_t Ppmd8Alloc::used_memory() const {
  u32 v = 0;
  for (unsigned i = 0; i < kIndexes; ++i) v += stamps_[i] * indx2units_[i];
  return size_ - (hi_unit_ - lo_unit_) - (units_start_ - text_) - v * kUnit;
}

void Ppmd8Alloc::insert_node(u32 node, unsigned indx) {
  set_node_stamp(node, kEmpty);
  set_node_next(node, free_list_[indx]);
  set_node_nu(node, i2u(indx));
  set_head(indx, node);
  stamps_[indx]++;
}

Ppmd8Alloc::u32 Ppmd8Alloc::remove_node(unsigned indx) {
  u32 node = free_list_[indx];
  set_head(indx, node_next(node));
  stamps_[indx]--;
  return node;
}

void Ppmd8Alloc::insert_run(u32 node, unsigned nu) {
  unsigned i = u2i(nu);
  // When nu has no exact index, the remainder past the next smaller size is at most three units.
  // Its unit count less one is then its own index: nu 5 gives 4 units under index 3 and 1 unit
  // under index 0.
  if (i2u(i) != nu) {
    unsigned k = i2u(--i);
    insert_node(node + k * kUnit, nu - k - 1);
  }
  insert_node(node, i);
}

void Ppmd8Alloc::split_block(u32 ptr, unsigned old_indx, unsigned new_indx) {
  insert_run(ptr + i2u(new_indx) * kUnit, i2u(old_indx) - i2u(new_indx));
}

void Ppmd8Alloc::glue_free_blocks() {
  u32 head = 0;
  u32 tail = 0;  // last node of the chain (0: the chain is empty)
  // Each list is rebuilt here, so the counts restart. Stamping the start of the gap 0 keeps the
  // merging from running into the gap.
  glue_count_ = 1 << 13;
  std::memset(stamps_, 0, sizeof stamps_);
  if (lo_unit_ != hi_unit_) set_node_stamp(lo_unit_, 0);

  // A walk longer than this means a cycle in a damaged list.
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
          // Merging stops at the block's end or at a unit not stamped free. An absorbed run's
          // count is set to 0 so that the second pass skips it.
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
    // Merged runs longer than 128 units go back in 128-unit pieces under the last index.
    for (; nu > 128; nu -= 128, node += 128 * kUnit) insert_node(node, kIndexes - 1);
    insert_run(node, nu);
  }
}

Ppmd8Alloc::u32 Ppmd8Alloc::alloc_units_rare(unsigned indx) {
  if (glue_count_ == 0) {
    glue_free_blocks();
    if (free_list_[indx] != 0) return remove_node(indx);
  }
  // The smallest larger size that has a free block.
  const std::uint64_t larger = nonempty_ & (~std::uint64_t{0} << (indx + 1));
  if (larger == 0) {
    u32 bytes = i2u(indx) * kUnit;
    glue_count_--;
    // The strict comparison means the text's free space is never emptied completely. Each failure
    // here counts down towards the next glueing.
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

void Ppmd8Alloc::copy_units(u32 dst, u32 src, unsigned nu) {
  std::uint8_t* d = at(dst, nu * kUnit);
  const std::uint8_t* s = at(src, nu * kUnit);
  std::memmove(d, s, nu * kUnit);
}

Ppmd8Alloc::u32 Ppmd8Alloc::shrink_units(u32 old_ptr, unsigned old_nu, unsigned new_nu) {
  unsigned i0 = u2i(old_nu), i1 = u2i(new_nu);
  // Runs of the same index need no change. Otherwise a ready free run of the new size is preferred
  // and the whole old run is freed; failing that, the old run's tail is split off.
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

void Ppmd8Alloc::special_free_unit(u32 ptr) {
  if (ptr != units_start_)
    insert_node(ptr, 0);
  else
    units_start_ += kUnit;
}

Ppmd8Alloc::u32 Ppmd8Alloc::move_units_up(u32 old_ptr, unsigned nu) {
  unsigned indx = u2i(nu);
  // The run stays put when it lies more than 16 KiB above units_start_, or when the list head is
  // not lower. An empty list's head is 0, so it always counts as not lower.
  if (old_ptr > units_start_ + 16 * 1024 || old_ptr > free_list_[indx]) return old_ptr;
  u32 p = remove_node(indx);
  copy_units(p, old_ptr, nu);
  if (old_ptr != units_start_)
    insert_node(old_ptr, indx);
  else
    units_start_ += i2u(indx) * kUnit;
  return p;
}

void Ppmd8Alloc::expand_text_area() {
  u32 count[kIndexes] = {};
  if (lo_unit_ != hi_unit_) set_node_stamp(lo_unit_, 0);
  u32 node = units_start_;
  // The loop walks upward over adjacent free runs, unstamping them and counting them per index, so
  // that units_start_ can move past them.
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
        // Only runs whose stamp was cleared above are unlinked. A list that ends before its count
        // reaches zero marks the model damaged.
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

}  // namespace bk_core::unpack
