// The sub-allocator of the PPMd variant I model, which keeps the whole model
// inside one memory block. A stream decodes only with a model that evolves
// exactly as the encoder's did, so every choice of the allocator (where each
// block comes from, when memory counts as exhausted) is as fixed as the
// format. References inside the block are 32-bit offsets from its start.
// The decoding steps take every offset they follow through ptr(), which
// wraps it into the block's span (the power of two at or above its size),
// and slack after the span and before the block holds whatever is read or
// written near a wrapped or shifted place; the rarer steps check each access
// against the block and mark the model damaged when one leaves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bk_core::unpack {

class Ppmd8Alloc {
 public:
  bool damaged() const { return bad_; }
  // The areas of the block, for tests of the model's layout.
  std::uint32_t units_start() const { return units_start_; }
  std::uint32_t hi_unit() const { return hi_unit_; }
  std::uint32_t lo_unit() const { return lo_unit_; }
  std::uint32_t used_memory() const;

 protected:
  using u32 = std::uint32_t;
  static constexpr unsigned kIndexes = 38;
  static constexpr unsigned kUnit = 12;  // bytes

  // Room before the block and after its span. Every state array (at most 256
  // states of 6 bytes) and every unit run (at most 128 units) that starts
  // inside the span ends inside the slack behind it, and a state one place
  // before an array at offset 0 lies in the slack in front.
  static constexpr u32 kSlack = 2048;
  static_assert(kSlack >= 256 * 6 + 12 && kSlack >= 128 * kUnit);

  Ppmd8Alloc() = default;
  ~Ppmd8Alloc();
  Ppmd8Alloc(const Ppmd8Alloc&) = delete;
  Ppmd8Alloc& operator=(const Ppmd8Alloc&) = delete;

  // Allocates the block (memory size plus 4 bytes, zero-filled, untouched
  // until used, in a span of a power of two with the slack on either side);
  // false when it cannot be had.
  bool alloc_block(u32 size);
  // Frees every unit: no free blocks, the text area from offset 4 and the
  // units area over the last seven eighths of the block, all of it the gap.
  void clear();

  // The place of the object at `off`, an offset read from the block. A
  // sound model's offsets all lie inside it; one that does not (a damaged
  // model) wraps into the span, so that what is read or written through it
  // stays in the allocation. Decoding garbage from there is caught by the
  // range decoder's checks or the stated size. A mask rather than a clamp:
  // these offsets are followed one after another, several per byte.
  std::uint8_t* ptr(u32 off) const { return base_ + (off & span_mask_); }
  u32 offset_of(const std::uint8_t* p) const { return static_cast<u32>(p - base_); }

  // Checked view of `len` bytes at `off`; a view outside the block marks the
  // model damaged and gives a zeroed scratch area instead.
  std::uint8_t* at(u32 off, u32 len) {
    if (off > total_ - len) return scratch(off);
    return base_ + off;
  }

  static u32 ld32(const std::uint8_t* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
  }
  static void st32(std::uint8_t* p, u32 v) { std::memcpy(p, &v, 4); }
  static std::uint16_t ld16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  static void st16(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, 2); }

  unsigned i2u(unsigned i) const { return indx2units_[i]; }
  // The index of a run of nu units (1 to 128); another count marks the model
  // damaged.
  unsigned u2i(unsigned nu) { return nu >= 1 && nu <= 128 ? units2indx_[nu - 1] : (bad_ = true, 0); }

  // Taking a run of units of index indx: from its free list, from the gap,
  // or the rarer ways; 0 when memory is exhausted.
  u32 alloc_units(unsigned indx) {
    if (free_list_[indx] != 0) return remove_node(indx);
    u32 bytes = i2u(indx) * kUnit;
    if (bytes <= hi_unit_ - lo_unit_) {
      u32 r = lo_unit_;
      lo_unit_ += bytes;
      return r;
    }
    return alloc_units_rare(indx);
  }
  // Taking a unit for a context: from the top of the gap first.
  u32 alloc_context() {
    if (hi_unit_ != lo_unit_) return hi_unit_ -= kUnit;
    if (free_list_[0] != 0) return remove_node(0);
    return alloc_units_rare(0);
  }
  void insert_node(u32 node, unsigned indx);
  void free_units(u32 ptr, unsigned nu) { insert_node(ptr, u2i(nu)); }
  // Frees a unit, which at units_start_ joins the text's free space instead.
  void special_free_unit(u32 ptr);
  void copy_units(u32 dst, u32 src, unsigned nu);
  u32 shrink_units(u32 old_ptr, unsigned old_nu, unsigned new_nu);
  // Moves a run of nu units to a free one lower down, near units_start_,
  // where there is one; gives where the units are.
  u32 move_units_up(u32 old_ptr, unsigned nu);
  // Gives the free blocks that follow units_start_ to the text area.
  void expand_text_area();

  std::uint8_t* base_ = nullptr;  // the block, kSlack bytes into the allocation
  u32 size_ = 0;
  bool bad_ = false;
  // The areas, from low to high offsets: the text (from offset 4 up to
  // text_), free space, and from units_start_ the units, among them the gap
  // from lo_unit_ (state arrays grow up from here) to hi_unit_ (contexts
  // grow down from here).
  u32 text_ = 0, units_start_ = 0, lo_unit_ = 0, hi_unit_ = 0;
  u32 glue_count_ = 0;

 private:
  static constexpr u32 kEmpty = 0xFFFFFFFF;  // stamp of a free block

  std::uint8_t* scratch(u32 off);

  // Free-block fields.
  u32 node_stamp(u32 n) { return ld32(at(n, 12)); }
  void set_node_stamp(u32 n, u32 v) { st32(at(n, 12), v); }
  u32 node_next(u32 n) { return ld32(at(n, 12) + 4); }
  void set_node_next(u32 n, u32 v) { st32(at(n, 12) + 4, v); }
  u32 node_nu(u32 n) { return ld32(at(n, 12) + 8); }
  void set_node_nu(u32 n, u32 v) { st32(at(n, 12) + 8, v); }

  u32 remove_node(unsigned indx);
  void set_head(unsigned indx, u32 node) {
    free_list_[indx] = node;
    const std::uint64_t bit = std::uint64_t{1} << indx;
    nonempty_ = node ? nonempty_ | bit : nonempty_ & ~bit;
  }
  void split_block(u32 ptr, unsigned old_indx, unsigned new_indx);
  // Inserts a free run of nu units (1 to 128) under one index, or two where
  // no index has exactly nu units.
  void insert_run(u32 node, unsigned nu);
  void glue_free_blocks();
  u32 alloc_units_rare(unsigned indx);

  std::uint8_t* alloc_ = nullptr;  // the allocation, when it came from the heap
  void* map_ = nullptr;  // the mapping that holds the block, when mapped
  std::size_t map_size_ = 0;
  u32 total_ = 0;  // size + 4
  u32 span_mask_ = 0;  // the span less one
  std::uint8_t scratch_[16] = {};

  u32 free_list_[kIndexes] = {};
  // Bit i set when free_list_[i] holds a block: the search for a larger free
  // block, frequent once memory is full, takes one instruction.
  std::uint64_t nonempty_ = 0;
  u32 stamps_[kIndexes] = {};
  std::uint8_t indx2units_[kIndexes] = {};
  std::uint8_t units2indx_[128] = {};
};

}  // namespace bk_core::unpack
