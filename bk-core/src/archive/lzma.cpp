// LZMA as ZIP method 14 stores it: a four-byte header (version, properties
// size), the properties, then one range-coded stream. The whole output is the
// dictionary, and the size the archive states ends decoding.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "archive/unpack.h"
#include "archive/unpack_util.h"
#include "input_limits.h"

namespace bk_core::unpack {
namespace {

constexpr const char* kFar = "LZMA: a distance too far back";
constexpr const char* kEarly = "LZMA: the data ends early";
constexpr const char* kBadStart = "LZMA: a bad start of the stream";

// The most input bytes one step of the decoding loop (a literal or a match
// with its length and distance) can read: one per decoded bit at most, and a
// match takes 48 bits at most.
constexpr std::size_t kStepInput = 48;

// Where the range decoder reads. Its pointer may run past the real input:
// the last bytes are copied into `tail` with zeros after them, so that a
// stream whose coder was flushed short still decodes, and the decoding loop
// reads without a bounds check while at least kTailFrom bytes are left.
struct Input {
  static constexpr std::size_t kTailFrom = 64;
  // The loop checks the input once the pointer reaches this: kTailFrom bytes
  // before the end of the data, or the start of the tail once in it.
  const std::uint8_t* check_at;
  const std::uint8_t* data_end;  // in the tail: where the real bytes end
  bool in_tail = false;
  std::uint8_t tail[kTailFrom + limits::kPastEnd + kStepInput + 12] = {};

  // Gives the pointer to read from in place of `p`.
  const std::uint8_t* start(const std::uint8_t* p, const std::uint8_t* end) {
    data_end = end;
    if (static_cast<std::size_t>(end - p) < kTailFrom) return to_tail(p);
    check_at = end - kTailFrom + 1;
    return p;
  }
  const std::uint8_t* to_tail(const std::uint8_t* p) {
    if (in_tail) return p;
    const std::size_t left = static_cast<std::size_t>(data_end - p);
    std::memcpy(tail, p, left);
    data_end = tail + left;
    check_at = tail;
    in_tail = true;
    return tail;
  }
  // Moves the read pointer p into the tail once it reaches check_at. False
  // when the stream has read more bytes past its end than any complete
  // stream needs.
  bool follow(const std::uint8_t*& p) {
    p = to_tail(p);
    return p <= data_end || static_cast<std::size_t>(p - data_end) <= limits::kPastEnd;
  }
};

// The range decoder proper: three values that the loop keeps in registers.
struct RangeDec {
  std::uint32_t range = 0xFFFFFFFF;
  std::uint32_t code = 0;
  const std::uint8_t* in;

  [[gnu::always_inline]] void normalize() {
    if (range < (1u << 24)) {
      range <<= 8;
      code = (code << 8) | *in++;
    }
  }
  [[gnu::always_inline]] unsigned bit(std::uint16_t& prob) {
    const std::uint32_t p = prob;
    const std::uint32_t bound = (range >> 11) * p;
    unsigned b;
    if (code < bound) {
      range = bound;
      prob = static_cast<std::uint16_t>(p + ((2048 - p) >> 5));
      b = 0;
    } else {
      range -= bound;
      code -= bound;
      prob = static_cast<std::uint16_t>(p - (p >> 5));
      b = 1;
    }
    normalize();
    return b;
  }
  // The same decision without a branch, for bits the processor cannot guess
  // (a literal's, a tree's): both outcomes are computed and one is kept. The
  // probability moves by (2048 - p) >> 5 up or p >> 5 down, which is
  // p - ((p - offset) >> 5) with an arithmetic shift and an offset of 2017
  // for a 0, of 0 for a 1.
  [[gnu::always_inline]] unsigned bit_flat(std::uint16_t& prob) { return bit_flat(prob, prob); }
  // With the probability read already (p == prob).
  [[gnu::always_inline]] unsigned bit_flat(std::uint32_t p, std::uint16_t& prob) {
    const std::uint32_t bound = (range >> 11) * p;
    std::uint32_t zero;  // all ones for a 0, none for a 1
#if defined(__x86_64__) && defined(__GNUC__)
    // Conditional moves, which the compiler will not be made to choose for
    // sure: a branch here is mispredicted about every other bit.
    std::uint32_t r = range, c = code;
    asm("sub %[bound], %[r]\n\t"
        "sub %[bound], %[c]\n\t"  // the carry: code < bound, a 0
        "cmovb %[bound], %[r]\n\t"
        "cmovb %[code], %[c]\n\t"
        "sbb %[zero], %[zero]"
        : [r] "+&r"(r), [c] "+&r"(c), [zero] "=r"(zero)
        : [bound] "r"(bound), [code] "r"(code)
        : "cc");
    range = r;
    code = c;
#else
    // Masks rather than conditions, which the compiler turns into branches.
    zero = 0u - static_cast<std::uint32_t>(code < bound);
    range = (bound & zero) | ((range - bound) & ~zero);
    code -= bound & ~zero;
#endif
    const auto offset = static_cast<std::int32_t>(2017 & zero);
    prob = static_cast<std::uint16_t>(static_cast<std::int32_t>(p) - ((static_cast<std::int32_t>(p) - offset) >> 5));
    normalize();
    return zero + 1;
  }
  // Most significant bit first over a tree of 2^Bits - 1 probabilities
  // (indexed from 1); Reversed gives the bits least significant first.
  // Both children's probabilities are read before a node's bit is known, so
  // that the read is off the path from one bit to the next.
  template <unsigned Bits, bool Reversed = false>
  [[gnu::always_inline]] unsigned tree(std::uint16_t* probs) {
    unsigned m = 1, r = 0;
    std::uint32_t p = probs[1];
#pragma GCC unroll 8
    for (unsigned i = 0; i + 1 < Bits; ++i) {
      const std::uint32_t p0 = probs[m << 1], p1 = probs[(m << 1) + 1];
      const unsigned b = bit_flat(p, probs[m]);
      m = (m << 1) | b;
      if constexpr (Reversed) r |= b << i;
      p = p0 ^ ((p0 ^ p1) & (0u - b));  // not a condition, which becomes a branch
    }
    const unsigned b = bit_flat(p, probs[m]);
    if constexpr (Reversed) return r | b << (Bits - 1);
    return ((m << 1) | b) - (1u << Bits);
  }
  // As reverse(), for 1 to 5 bits.
  [[gnu::always_inline]] unsigned reverse(std::uint16_t* probs, unsigned bits) {
    unsigned m = 1, r = 0;
    for (unsigned i = 0; i < bits; ++i) {
      unsigned b = bit_flat(probs[m]);
      m = (m << 1) | b;
      r |= b << i;
    }
    return r;
  }
  [[gnu::always_inline]] std::uint32_t direct(unsigned bits) {
    std::uint32_t r = 0;
    for (unsigned i = 0; i < bits; ++i) {
      range >>= 1;
      // All ones when the bit is 1, that is when code >= range.
      const std::uint32_t mask = 0u - static_cast<std::uint32_t>(code >= range);
      code -= range & mask;
      r = (r << 1) + (mask & 1);
      normalize();
    }
    return r;
  }
  // Length index 0..271 from a coder laid out as: choice, choice 2, 16 low
  // trees of 8, 16 middle trees of 8, one high tree of 256.
  [[gnu::always_inline]] unsigned length(std::uint16_t* c, unsigned pos_state) {
    if (bit(c[0]) == 0) return tree<3>(c + 2 + pos_state * 8);
    if (bit(c[1]) == 0) return 8 + tree<3>(c + 2 + 128 + pos_state * 8);
    return 16 + tree<8>(c + 2 + 256);
  }
};

// Offsets of the probability groups in the one array of the model.
constexpr unsigned kIsMatch = 0;                 // 12 states x 16 position states
constexpr unsigned kIsRep = kIsMatch + 192;      // 12
constexpr unsigned kIsRepG0 = kIsRep + 12;       // 12
constexpr unsigned kIsRepG1 = kIsRepG0 + 12;     // 12
constexpr unsigned kIsRepG2 = kIsRepG1 + 12;     // 12
constexpr unsigned kIsRep0Long = kIsRepG2 + 12;  // 192
constexpr unsigned kPosSlot = kIsRep0Long + 192; // 4 trees of 64
constexpr unsigned kSpecPos = kPosSlot + 256;    // 115
constexpr unsigned kAlign = kSpecPos + 115;      // 16
constexpr unsigned kLenCoder = kAlign + 16;      // 514
constexpr unsigned kRepLenCoder = kLenCoder + 514;
constexpr unsigned kLiteral = kRepLenCoder + 514;

constexpr std::size_t kMaxMatch = 273;

// The settings of the header.
struct Header {
  std::size_t stream;  // where the range-coded stream starts
  unsigned lc, lp, pb;  // literal context bits, literal and match position bits
};

// Reads the header: its error text, or nullptr.
const char* read_header(ByteSpan data, Header& h) {
  if (data.size() < 9) return kEarly;
  unsigned props_size = load_u16le(data.data() + 2);
  unsigned props = data[4];
  if (props_size < 5 || 4 + std::size_t{props_size} > data.size() || props > 224) return "LZMA: bad properties";
  h.stream = 4 + std::size_t{props_size};
  if (h.stream >= data.size() || data[h.stream] != 0) return kBadStart;
  h.lc = props % 9;
  h.lp = (props / 9) % 5;
  h.pb = props / 45;
  return nullptr;
}

// The state after a literal, a match, a repeated match and a short repeat.
constexpr unsigned after_literal(unsigned state) { return state < 4 ? 0 : state < 10 ? state - 3 : state - 6; }
constexpr unsigned after_match(unsigned state) { return state < 7 ? 7 : 10; }
constexpr unsigned after_repeat(unsigned state) { return state < 7 ? 8 : 11; }
constexpr unsigned after_short_repeat(unsigned state) { return state < 7 ? 9 : 11; }

// A literal's eight bits over its tree of probabilities `lit`, as the byte
// plus 0x100. The two probabilities the next bit may need are read before
// this bit is known, so that reading them is off the path from one bit to
// the next.
[[gnu::always_inline]] inline unsigned plain_literal(RangeDec& rc, std::uint16_t* lit) {
  unsigned sym = 1;
  std::uint32_t p = lit[1];
#pragma GCC unroll 7
  for (int i = 0; i < 7; ++i) {
    const std::uint32_t p0 = lit[sym << 1], p1 = lit[(sym << 1) + 1];
    const unsigned b = rc.bit_flat(p, lit[sym]);
    const std::uint32_t mask = 0u - b;
    sym = (sym << 1) | b;
    p = (p0 & ~mask) | (p1 & mask);
  }
  return (sym << 1) | rc.bit_flat(p, lit[sym]);
}

// A literal after a match: along the byte at rep0 (`match`), with its bits as
// context, until the first bit that differs; from there on as a plain
// literal.
[[gnu::always_inline]] inline unsigned matched_literal(RangeDec& rc, std::uint16_t* lit, unsigned match) {
  // `offs` is 0x100 while the bits agree and 0 after.
  unsigned sym = 1;
  match <<= 1;
  unsigned offs = 0x100;
  unsigned at = offs + (match & offs) + sym;
  std::uint32_t p = lit[at];
#pragma GCC unroll 7
  for (int i = 0; i < 7; ++i) {
    // Where the next bit's probability is after a 0 and after a 1, read
    // before this bit is known, as for a plain literal.
    const unsigned mb = match & offs, next = match << 1;
    const unsigned offs0 = offs & ~mb, offs1 = offs & mb;
    const unsigned at0 = offs0 + (next & offs0) + (sym << 1);
    const unsigned at1 = offs1 + (next & offs1) + (sym << 1) + 1;
    const std::uint32_t p0 = lit[at0], p1 = lit[at1];
    const unsigned b = rc.bit_flat(p, lit[at]);
    const std::uint32_t mask = 0u - b;
    sym = (sym << 1) | b;
    offs = (offs0 & ~mask) | (offs1 & mask);
    at = (at0 & ~mask) | (at1 & mask);
    p = (p0 & ~mask) | (p1 & mask);
    match = next;
  }
  return (sym << 1) | rc.bit_flat(p, lit[at]);
}

// The literal coder: 0x300 probabilities for each context of the position's
// lp low bits and the previous byte's lc high bits.
struct Literals {
  std::uint16_t* probs;
  unsigned lc, lp_mask;

  // The byte at o[pos] (plus 0x100), after a match (states 7 to 11) along
  // the byte at rep0 where that lies within the output.
  [[gnu::always_inline]] unsigned decode(RangeDec& rc, const std::uint8_t* o, std::size_t pos, unsigned state,
                                         std::uint32_t rep0) const {
    const unsigned prev = pos ? o[pos - 1] : 0;
    std::uint16_t* lit = probs + 0x300 * (((static_cast<unsigned>(pos) & lp_mask) << lc) + (prev >> (8 - lc)));
    if (state >= 7 && rep0 < pos) return matched_literal(rc, lit, o[pos - rep0 - 1]);
    return plain_literal(rc, lit);
  }
};

// The distance of a match (0-based; 0xFFFFFFFF is the end marker) from its
// position slot, chosen by the length index.
[[gnu::always_inline]] inline std::uint32_t match_distance(RangeDec& rc, std::uint16_t* pr, unsigned len) {
  unsigned slot = rc.tree<6>(pr + kPosSlot + (std::min(len, 3u) << 6));
  if (slot < 4) return slot;
  unsigned nd = (slot >> 1) - 1;
  std::uint32_t dist = (2u | (slot & 1)) << nd;
  if (slot < 14) return dist + rc.reverse(pr + kSpecPos + dist - slot, nd);
  dist += rc.direct(nd - 4) << 4;
  return dist + rc.tree<4, true>(pr + kAlign);
}

// The four repeat distances, the latest first.
struct Reps {
  std::uint32_t rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
  void push(std::uint32_t dist) {
    rep3 = rep2;
    rep2 = rep1;
    rep1 = rep0;
    rep0 = dist;
  }
  // For a repeated match: moves the distance its bits choose to the front.
  // False for a short repeat (one byte from rep0).
  [[gnu::always_inline]] bool pick(RangeDec& rc, std::uint16_t* pr, unsigned state, unsigned ps) {
    if (rc.bit(pr[kIsRepG0 + state]) == 0) return rc.bit(pr[kIsRep0Long + (state << 4) + ps]) != 0;
    std::uint32_t d;
    if (rc.bit(pr[kIsRepG1 + state]) == 0) {
      d = rep1;
    } else {
      if (rc.bit(pr[kIsRepG2 + state]) == 0) {
        d = rep2;
      } else {
        d = rep3;
        rep3 = rep2;
      }
      rep2 = rep1;
    }
    rep1 = rep0;
    rep0 = d;
    return true;
  }
};

// Decodes the stream from rc on until the output holds `size` bytes.
Result<Bytes> decode_stream(RangeDec rc, Input& input, const Header& h, std::uint64_t size, std::uint64_t budget) {
  Bytes out;
  std::vector<std::uint16_t> probs(kLiteral + (0x300u << (h.lc + h.lp)), 1024);
  // Room kept past every write for the pieces of a match; cut off in the end.
  constexpr std::size_t kSlack = unpackutil::kMatchSlack;
  unpackutil::OutRoom room(out, budget);
  if (auto e = room.reserve_exact(unpackutil::sat_add(size, kSlack), "LZMA: ")) return err(*e);
  const std::size_t want = unpackutil::to_size(size);
  const std::size_t most = unpackutil::to_size(unpackutil::sat_add(size, kSlack));
  // The output is written through a pointer; `limit` is the room made so
  // far and `pos` the bytes decoded. The loop makes room for a whole match
  // (and the slack) before each step, or for everything still to come.
  std::size_t pos = 0, limit = 0;
  std::uint8_t* o = nullptr;
  const unsigned pb_mask = (1u << h.pb) - 1;
  std::uint16_t* pr = probs.data();
  const Literals lits{pr + kLiteral, h.lc, (1u << h.lp) - 1};
  unsigned state = 0;
  Reps reps;
  while (pos < want) {
    if (rc.in >= input.check_at) [[unlikely]] {
      if (!input.follow(rc.in)) return err(kEarly);
    }
    if (limit - pos < kMaxMatch + kSlack && limit < most) [[unlikely]] {
      room.grow(pos + kMaxMatch + kSlack, most);
      o = out.data();
      limit = out.size();
    }
    unsigned ps = static_cast<unsigned>(pos) & pb_mask;
    if (rc.bit(pr[kIsMatch + (state << 4) + ps]) == 0) {
      o[pos] = static_cast<std::uint8_t>(lits.decode(rc, o, pos, state, reps.rep0));
      ++pos;
      state = after_literal(state);
      continue;
    }
    unsigned len;
    if (rc.bit(pr[kIsRep + state]) == 0) {
      len = rc.length(pr + kLenCoder, ps);
      state = after_match(state);
      const std::uint32_t dist = match_distance(rc, pr, len);
      if (dist == 0xFFFFFFFF) return err("LZMA: less data than the zip says");
      reps.push(dist);
    } else {
      if (pos == 0) return err("LZMA: a repeat at the start");
      if (!reps.pick(rc, pr, state, ps)) {
        if (reps.rep0 >= pos) return err(kFar);
        o[pos] = o[pos - reps.rep0 - 1];
        ++pos;
        state = after_short_repeat(state);
        continue;
      }
      len = rc.length(pr + kRepLenCoder, ps);
      state = after_repeat(state);
    }
    if (reps.rep0 >= pos) return err(kFar);
    std::size_t n = len + 2;
    if (n > want - pos) return err("LZMA: more data than the zip says");
    unpackutil::copy_match(o + pos, std::size_t{reps.rep0} + 1, n);
    pos += n;
  }
  if (rc.in >= input.check_at && !input.follow(rc.in)) return err(kEarly);
  out.resize(pos);
  return out;
}

}  // namespace

Result<Bytes> unlzma(ByteSpan data, std::uint64_t size, memory::Budget budget) {
  Header h;
  if (const char* e = read_header(data, h)) return err(e);
  std::size_t present = std::min<std::size_t>(4, data.size() - h.stream - 1);
  Input input;
  RangeDec rc{0xFFFFFFFF, 0, input.start(data.data() + h.stream + 1, data.data() + data.size())};
  for (int i = 0; i < 4; ++i) rc.code = (rc.code << 8) | *rc.in++;
  if (present == 4 && rc.code == 0xFFFFFFFF) return err(kBadStart);
  if (size == 0) return Bytes{};
  try {
    return decode_stream(rc, input, h, size, budget.bytes());
  } catch (const std::bad_alloc&) {
    return err(unpackutil::no_memory("LZMA: "));
  } catch (const std::length_error&) {
    return err(unpackutil::no_memory("LZMA: "));
  }
}

}  // namespace bk_core::unpack
