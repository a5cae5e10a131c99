// The context model of PPMd variant I (revision 1) with its sub-allocator,
// which keeps the whole model inside one memory block. A stream decodes only
// with a model that evolves exactly as the encoder's did, so every choice of
// the allocator and of the restoration on exhausted memory is as fixed as the
// format. References inside the block are 32-bit offsets from its start.
// The decoding steps take every offset they follow through ptr(), which
// wraps it into the block's span (the power of two at or above its size),
// and slack after the span and before the block holds whatever is read or
// written near a wrapped or shifted place; the rarer steps check each access
// against the block and mark the model damaged when one leaves it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace bk_core::unpack {

class Ppmd8 {
 public:
  // Allocates the block (memory size plus 4 bytes, zero-filled, untouched
  // until used, in a span of a power of two with the slack on either side);
  // false when it cannot be had.
  bool alloc(std::uint32_t size);
  ~Ppmd8();
  Ppmd8() = default;
  Ppmd8(const Ppmd8&) = delete;
  Ppmd8& operator=(const Ppmd8&) = delete;

  void init(unsigned max_order, unsigned restore_method);

  // Decoding of one byte, driven by the range decoder state of the caller.
  // Returns the byte, -1 for the end mark, -2 for damaged data.
  int decode_symbol();
  // Decodes up to n bytes into out, one decode_symbol() each, and gives how
  // many. Stops early, with `stop` set to what decode_symbol() gave (-1 or
  // -2), or to -3 when the input was overrun by more than `past_end` bytes
  // before a byte.
  std::size_t decode_block(std::uint8_t* out, std::size_t n, std::size_t past_end, int& stop);

  // Range decoder (carry-less), set up by the caller.
  const std::uint8_t* in = nullptr;
  std::size_t in_size = 0;
  std::size_t in_pos = 0;
  std::uint32_t low = 0, range = 0xFFFFFFFF, code = 0;
  std::uint8_t next_byte() { return in_pos < in_size ? in[in_pos++] : (++in_pos, 0); }

  bool damaged() const { return bad_; }
  // How often memory ran out and the model was restarted or cut down.
  unsigned restores = 0;
  unsigned cut_offs = 0;

  // Exposed for tests of the model's layout.
  std::uint32_t units_start() const { return units_start_; }
  std::uint32_t hi_unit() const { return hi_unit_; }
  std::uint32_t lo_unit() const { return lo_unit_; }
  std::uint32_t min_context() const { return min_context_; }
  std::uint32_t used_memory() const;

 private:
  using u32 = std::uint32_t;
  static constexpr unsigned kIndexes = 38;
  static constexpr unsigned kUnitBytes = 12;

  // Room before the block and after its span. Every state array (at most 256
  // states of 6 bytes) and every unit run (at most 128 units) that starts
  // inside the span ends inside the slack behind it, and a state one place
  // before an array at offset 0 lies in the slack in front.
  static constexpr u32 kSlack = 2048;
  static_assert(kSlack >= 256 * 6 + 12 && kSlack >= 128 * kUnitBytes);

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
  std::uint8_t* scratch(u32 off);
  // Starts loading the context a state leads to, which is most often the
  // next one to decode in, while the model is updated.
  [[gnu::always_inline]] void prefetch_successor(const std::uint8_t* state) const {
    __builtin_prefetch(ptr(ld32(state + 2)));
  }
  // Starts loading the states of a multi-state context (for a one-state
  // context, where its successor leads).
  [[gnu::always_inline]] void prefetch_states(const std::uint8_t* context) const {
    __builtin_prefetch(ptr(ld32(context + 4)));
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

  // Context fields.
  std::uint8_t ns(u32 c) { return *at(c, 12); }
  void set_ns(u32 c, unsigned v) { *at(c, 12) = static_cast<std::uint8_t>(v); }
  std::uint8_t flags(u32 c) { return at(c, 12)[1]; }
  void set_flags(u32 c, unsigned v) { at(c, 12)[1] = static_cast<std::uint8_t>(v); }
  unsigned summ(u32 c) { return ld16(at(c, 12) + 2); }
  void set_summ(u32 c, unsigned v) { st16(at(c, 12) + 2, static_cast<std::uint16_t>(v)); }
  u32 stats(u32 c) { return ld32(at(c, 12) + 4); }
  void set_stats(u32 c, u32 v) { st32(at(c, 12) + 4, v); }
  u32 suffix(u32 c) { return ld32(at(c, 12) + 8); }
  void set_suffix(u32 c, u32 v) { st32(at(c, 12) + 8, v); }
  static u32 one_state(u32 c) { return c + 2; }

  // State fields.
  std::uint8_t sym(u32 s) { return *at(s, 6); }
  std::uint8_t freq(u32 s) { return at(s, 6)[1]; }
  void set_freq(u32 s, unsigned v) { at(s, 6)[1] = static_cast<std::uint8_t>(v); }
  u32 succ(u32 s) { return ld32(at(s, 6) + 2); }
  void set_succ(u32 s, u32 v) { st32(at(s, 6) + 2, v); }
  void copy_state(u32 dst, u32 src) {
    std::uint8_t t[6];
    std::memcpy(t, at(src, 6), 6);
    std::memcpy(at(dst, 6), t, 6);
  }
  void swap_states(u32 a, u32 b) { swap_states(at(a, 6), at(b, 6)); }
  static void swap_states(std::uint8_t* a, std::uint8_t* b) {
    std::uint8_t t[6];
    std::memcpy(t, a, 6);
    std::memcpy(a, b, 6);
    std::memcpy(b, t, 6);
  }
  // Free-block fields.
  u32 node_stamp(u32 n) { return ld32(at(n, 12)); }
  void set_node_stamp(u32 n, u32 v) { st32(at(n, 12), v); }
  u32 node_next(u32 n) { return ld32(at(n, 12) + 4); }
  void set_node_next(u32 n, u32 v) { st32(at(n, 12) + 4, v); }
  u32 node_nu(u32 n) { return ld32(at(n, 12) + 8); }
  void set_node_nu(u32 n, u32 v) { st32(at(n, 12) + 8, v); }

  unsigned i2u(unsigned i) const { return indx2units_[i]; }
  unsigned u2i(unsigned nu) const { return nu >= 1 && nu <= 128 ? units2indx_[nu - 1] : (const_cast<Ppmd8*>(this)->bad_ = true, 0); }

  // Allocator.
  void insert_node(u32 node, unsigned indx);
  u32 remove_node(unsigned indx);
  void split_block(u32 ptr, unsigned old_indx, unsigned new_indx);
  void glue_free_blocks();
  u32 alloc_units_rare(unsigned indx);
  u32 alloc_units(unsigned indx);
  u32 alloc_context();
  void copy_units(u32 dst, u32 src, unsigned nu);
  u32 shrink_units(u32 old_ptr, unsigned old_nu, unsigned new_nu);
  void free_units(u32 ptr, unsigned nu) { insert_node(ptr, u2i(nu)); }
  void special_free_unit(u32 ptr);
  u32 move_units_up(u32 old_ptr, unsigned nu);
  void expand_text_area();

  // Model.
  void restart_model();
  void rescale();
  void refresh(u32 ctx, unsigned old_nu, unsigned scale);
  u32 cut_off(u32 ctx, unsigned order);
  void restore_model(u32 stop);
  u32 create_successors(bool skip, std::uint8_t* s1, u32 c);
  u32 reduce_order(std::uint8_t* s1, u32 c);
  void update_model();
  void next_context();
  // The state of `symbol` in multi-state context cp.
  std::uint8_t* find(const std::uint8_t* cp, std::uint8_t symbol);

  [[gnu::always_inline]] int decode_one();

  // Range decoder steps.
  [[gnu::always_inline]] bool threshold(u32 total, u32& count);
  [[gnu::always_inline]] void decode(u32 start, u32 size);

  std::uint8_t* base_ = nullptr;  // the block, kSlack bytes into the allocation
  std::uint8_t* alloc_ = nullptr;  // the allocation, when it came from the heap
  void* map_ = nullptr;  // the mapping that holds the block, when mapped
  std::size_t map_size_ = 0;
  u32 size_ = 0;
  u32 total_ = 0;  // size + 4
  u32 span_mask_ = 0;  // the span less one
  bool bad_ = false;
  std::uint8_t scratch_[16] = {};

  unsigned max_order_ = 0, restore_method_ = 0;
  u32 free_list_[kIndexes] = {};
  // Bit i set when free_list_[i] holds a block: the search for a larger free
  // block, frequent once memory is full, takes one instruction.
  std::uint64_t nonempty_ = 0;
  void set_head(unsigned indx, u32 node) {
    free_list_[indx] = node;
    const std::uint64_t bit = std::uint64_t{1} << indx;
    nonempty_ = node ? nonempty_ | bit : nonempty_ & ~bit;
  }
  u32 stamps_[kIndexes] = {};
  u32 glue_count_ = 0;
  u32 text_ = 0, units_start_ = 0, lo_unit_ = 0, hi_unit_ = 0;
  u32 min_context_ = 0, max_context_ = 0;
  std::uint8_t* found_ = nullptr;  // the state of the last symbol
  unsigned order_fall_ = 0;
  int run_length_ = 0, init_rl_ = 0;
  unsigned init_esc_ = 0;
  unsigned prev_success_ = 0;

  std::uint8_t indx2units_[kIndexes] = {};
  std::uint8_t units2indx_[128] = {};
  std::uint8_t ns2indx_[260] = {};
  std::uint8_t ns2bsindx_[256] = {};
  std::uint16_t bin_summ_[25][64] = {};
  struct See {
    std::uint16_t summ;
    std::uint8_t shift;
    std::uint8_t count;
  };
  See see_[24][32] = {};
  See dummy_see_{};
  // The states create_successors gives new contexts to: one for each order
  // of a sound model at most, whose deepest is 16.
  static constexpr unsigned kMaxChain = 255;
  std::uint8_t* ps_[kMaxChain] = {};
};

}  // namespace bk_core::unpack
