// The context model of PPMd variant I (revision 1), which lives in the block
// of its sub-allocator, and the decoding of bytes with it. A stream decodes
// only with a model that evolves exactly as the encoder's did, so the
// restoration on exhausted memory is as fixed as the format.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "archive/ppmd8_alloc.h"
#include "archive/ppmd8_range.h"

namespace bk_core::unpack {

class Ppmd8 : private Ppmd8Alloc {
 public:
  // Allocates the block (see Ppmd8Alloc::alloc_block) and builds the
  // model's tables; false when the block cannot be had.
  bool alloc(std::uint32_t size);
  Ppmd8() = default;

  // Starts the range decoder on the stream at data[from] (see
  // Carryless::start); false for a bad start of the stream.
  bool start(const std::uint8_t* data, std::size_t size, std::size_t from, std::size_t past_end) {
    return rc_.start(data, size, from, past_end);
  }
  void init(unsigned max_order, unsigned restore_method);

  // Decoding of one byte. Returns the byte, -1 for the end mark, -2 for
  // damaged data.
  int decode_symbol();
  // Decodes up to n bytes into out, one decode_symbol() each, and gives how
  // many. Stops early, with `stop` set to what decode_symbol() gave (-1 or
  // -2), or to -3 when the input was overrun before a byte.
  std::size_t decode_block(std::uint8_t* out, std::size_t n, int& stop);
  // Whether the input was overrun (see Carryless::overrun).
  bool overrun() const { return rc_.overrun(); }

  using Ppmd8Alloc::damaged;
  // How often memory ran out and the model was restarted or cut down.
  unsigned restores = 0;
  unsigned cut_offs = 0;

  // Exposed for tests of the model's layout.
  using Ppmd8Alloc::hi_unit;
  using Ppmd8Alloc::lo_unit;
  using Ppmd8Alloc::units_start;
  using Ppmd8Alloc::used_memory;
  std::uint32_t min_context() const { return min_context_; }

 private:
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

  static constexpr unsigned kMaxFreq = 124;

  // Model (ppmd8.cpp).
  void restart_model();
  void rescale();
  void refresh(u32 ctx, unsigned old_nu, unsigned scale);
  u32 cut_off(u32 ctx, unsigned order);
  void restore_model(u32 stop);
  u32 create_successors(bool skip, std::uint8_t* s1, u32 c);
  u32 reduce_order(std::uint8_t* s1, u32 c);
  // After a symbol was found at found_ in min_context_: the contexts from
  // max_context_ down to it learn the symbol, and max_context_ and
  // min_context_ become where it leads.
  void update_model();
  // The state of `symbol` in suffix context cp, its frequency counted up
  // (and in a multi-state context moved ahead of a less frequent one).
  [[gnu::always_inline]] std::uint8_t* count_in_suffix(std::uint8_t* cp, std::uint8_t symbol);
  // Gives a state for `symbol`, with that frequency in min_context_ (at mc)
  // and the successor, to each context from c down the suffixes to
  // min_context_. False when memory ran out (the model restored) or the
  // model is damaged.
  [[gnu::always_inline]] bool add_to_contexts(u32 c, const std::uint8_t* mc, std::uint8_t symbol, unsigned freq,
                                              u32 successor);
  // Room for one more state in context c (at cp, ns1 its state count less
  // one; nsm that of min_context_): a larger array where the states fill
  // theirs, or for a one-state context an array of two that its state moves
  // to; the context's total takes its share for the escape.
  [[gnu::always_inline]] bool make_room(u32 c, std::uint8_t* cp, unsigned ns1, unsigned nsm);
  // The state of `symbol` in multi-state context cp.
  std::uint8_t* find(const std::uint8_t* cp, std::uint8_t symbol);

  // Decoding (ppmd8_decode.cpp): each step gives the byte, -1 for the end
  // mark, -2 for damaged data, or a value of its own for an escape.
  [[gnu::always_inline]] int decode_one();
  // The symbol among the states of multi-state context cp.
  [[gnu::always_inline]] int decode_in_states(std::uint8_t* cp, std::uint8_t* mask);
  // The symbol of one-state context cp, by its bit probability.
  [[gnu::always_inline]] int decode_binary(std::uint8_t* cp, std::uint8_t* mask);
  // The symbol after an escape from cp, among the states of the shorter
  // contexts that the longer ones did not hold.
  [[gnu::always_inline]] int decode_after_escape(std::uint8_t* cp, std::uint8_t* mask);
  // Down the suffixes from cp to the first with more states than `masked`:
  // 0 there, -1 past the root (the end mark), -2 for a damaged model.
  [[gnu::always_inline]] int escape_to_suffix(std::uint8_t*& cp, unsigned masked);
  // The model steps after a symbol found at s: first in its context, later
  // in it, the one state of its context, after an escape.
  [[gnu::always_inline]] int first_state_found(std::uint8_t* cp, std::uint8_t* s);
  [[gnu::always_inline]] int later_state_found(std::uint8_t* cp, std::uint8_t* s);
  [[gnu::always_inline]] int one_state_found(std::uint8_t* s);
  struct See;
  [[gnu::always_inline]] int escape_found(std::uint8_t* cp, std::uint8_t* s, See* see);
  // The estimate of an escape from context cp (n its state count less one)
  // into `freq`, and the entry it came from; nullptr for damaged data.
  [[gnu::always_inline]] See* escape_estimate(const std::uint8_t* cp, unsigned n, const std::uint8_t* shorter,
                                              unsigned masked, u32& freq);
  [[gnu::always_inline]] void next_context();

  Carryless rc_;

  unsigned max_order_ = 0, restore_method_ = 0;
  u32 min_context_ = 0, max_context_ = 0;
  std::uint8_t* found_ = nullptr;  // the state of the last symbol
  unsigned order_fall_ = 0;
  int run_length_ = 0, init_rl_ = 0;
  unsigned init_esc_ = 0;
  unsigned prev_success_ = 0;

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
