#include "archive/inflate64.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "archive/unpack_util.h"

namespace bk_core::inflate64 {
namespace {

constexpr const char* kEarly = "Deflate64: the data ends early";
constexpr const char* kBadCode = "Deflate64: a bad code";

// Least-significant-bit-first reader. It holds up to 64 bits; a field whose
// bits are not all present after the last byte fails.
struct Bits {
  const std::uint8_t* p;
  std::size_t n;
  std::size_t pos = 0;
  std::uint64_t buf = 0;
  unsigned count = 0;

  // Bits above `count` are either zero or the stream's next bits, so that
  // loading a byte again over them changes nothing.
  void fill() {
    if (n - pos >= 8) {
      std::uint64_t v;
      std::memcpy(&v, p + pos, 8);
      buf |= v << count;
      pos += (63 - count) >> 3;
      count |= 56;
      return;
    }
    while (count <= 56 && pos < n) {
      buf |= std::uint64_t{p[pos++]} << count;
      count += 8;
    }
  }
  // With at least 8 bytes left: tops the buffer up to 56 bits or more, enough
  // for a whole literal/length code, its extra bits, a distance code and its
  // extra bits (49 bits at most) without another look at the input.
  bool plenty() const { return n - pos >= 8; }
  void refill() {
    std::uint64_t v;
    std::memcpy(&v, p + pos, 8);
    buf |= v << count;
    pos += (63 - count) >> 3;
    count |= 56;
  }
  // Reads `k` bits known to be in the buffer.
  std::uint32_t take(unsigned k) {
    const auto out = static_cast<std::uint32_t>(buf & ((std::uint64_t{1} << k) - 1));
    buf >>= k;
    count -= k;
    return out;
  }
  // Reads `k` bits (k <= 32); false when the input runs out first.
  bool get(unsigned k, std::uint32_t& out) {
    if (count < k) {
      fill();
      if (count < k) return false;
    }
    out = static_cast<std::uint32_t>(buf & ((std::uint64_t{1} << k) - 1));
    buf >>= k;
    count -= k;
    return true;
  }
  // Drops the bits of the current byte; the buffered whole bytes are handed
  // back to the byte position.
  void align() {
    unsigned drop = count % 8;
    buf >>= drop;
    count -= drop;
    pos -= count / 8;
    buf = 0;
    count = 0;
  }
};

// Returns the symbol, or -1 for a bad code and -2 for missing input.
[[gnu::noinline]] int decode_slow(const Huff& h, Bits& b) {
  std::uint64_t buf = b.buf;
  unsigned avail = b.count;
  int code = 0, first = 0, index = 0;
  for (unsigned len = 1; len <= 15; ++len) {
    if (len > avail) return -2;
    code |= static_cast<int>(buf & 1);
    buf >>= 1;
    int count = h.counts[len];
    if (code - count < first) {
      b.buf = buf;
      b.count = avail - len;
      return h.symbols[static_cast<std::size_t>(index + (code - first))];
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return -1;
}

// As decode(), with at least 15 bits in the buffer: never -2.
inline int decode_buffered(const Huff& h, Bits& b) {
  const std::uint32_t e = h.fast[b.buf & ((1u << Huff::kFastBits) - 1)];
  const unsigned len = e >> 16;
  if (len == 0) [[unlikely]] return decode_slow(h, b);
  b.buf >>= len;
  b.count -= len;
  return static_cast<int>(e & 0xFFFF);
}

inline int decode(const Huff& h, Bits& b) {
  if (b.count < 15) b.fill();
  const std::uint32_t e = h.fast[b.buf & ((1u << Huff::kFastBits) - 1)];
  const unsigned len = e >> 16;
  if (len == 0) return decode_slow(h, b);
  // A code longer than the bits left: the input ends inside it.
  if (len > b.count) return -2;
  b.buf >>= len;
  b.count -= len;
  return static_cast<int>(e & 0xFFFF);
}

constexpr std::uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint32_t kDistBase[32] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,    33,
                                         49,   65,   97,   129,  193,  257,   385,   513,   769,   1025,  1537,
                                         2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::uint8_t kDistExtra[32] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,  6,
                                         7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};

// The output, written through a pointer into room made ahead: `limit` is the
// room, `pos` the bytes decoded, which the caller keeps in the end.
struct Out {
  // Room kept past every write for the pieces of a match; it is cut off in
  // the end.
  static constexpr std::size_t kSlack = unpackutil::kMatchSlack;
  // The longest match but for Deflate64's long ones.
  static constexpr std::size_t kMaxLen = 258;
  Bytes& v;
  std::size_t cap;  // decoding stops once the output holds this many bytes
  std::uint64_t budget;  // the most the output's blocks may take
  std::size_t most = unpackutil::to_size(unpackutil::sat_add(cap, kSlack));
  unpackutil::OutRoom grower{v, budget};
  std::uint8_t* o = nullptr;
  std::size_t pos = 0, limit = 0;
  bool full() const { return pos >= cap; }
  // Room for n more bytes (n <= cap - pos) and the slack.
  [[gnu::noinline]] void grow(std::size_t n) {
    grower.grow(pos + n + kSlack, most);
    o = v.data();
    limit = v.size();
  }
  std::uint8_t* room(std::size_t n) {
    if (limit - pos < n + kSlack) grow(n);
    return o + pos;
  }
  // Room for up to two literals and a match of up to kMaxLen, checked once
  // per refill: that and the slack, or all the room the output may take.
  static constexpr std::size_t kAhead = 2 + kMaxLen;
  void room_ahead() {
    if (limit - pos < kAhead + kSlack && limit < most) [[unlikely]] grow(std::min(kAhead, cap - pos));
  }
};

// Decodes one Huffman-coded block; nullptr on its end-of-block symbol. While
// at least 8 input bytes are left, the bits of a symbol are read from one
// refill, and of up to three when the first two are literals; near the end
// each read is checked.
const char* codes(Out& out, Bits& b, const Huff& lit, const Huff& dist, bool d64) {
  // The bits a match needs after its length code, but for Deflate64's
  // longest lengths: 5 extra, a distance code of 15 and 14 extra.
  constexpr unsigned kMatchRest = 5 + 15 + 14;
  for (;;) {
    if (out.full()) return nullptr;
    out.room_ahead();
    bool plenty = b.plenty();
    int sym;
    if (plenty) {
      b.refill();
      sym = decode_buffered(lit, b);
      // Codes of 15 bits at most: three fit in the 56 of a refill.
      if (sym >= 0 && sym < 256) {
        out.o[out.pos++] = static_cast<std::uint8_t>(sym);
        if (out.full()) return nullptr;
        sym = decode_buffered(lit, b);
        if (sym >= 0 && sym < 256) {
          out.o[out.pos++] = static_cast<std::uint8_t>(sym);
          if (out.full()) return nullptr;
          sym = decode_buffered(lit, b);
        }
        if (sym > 256 && b.count < kMatchRest) {
          plenty = b.plenty();
          if (plenty) b.refill();
        }
      }
    } else {
      sym = decode(lit, b);
    }
    if (sym < 256) [[likely]] {
      if (sym < 0) return sym == -1 ? kBadCode : kEarly;
      out.o[out.pos++] = static_cast<std::uint8_t>(sym);
      continue;
    }
    if (sym == 256) return nullptr;
    if (sym > 285) return "Deflate64: a bad length code";
    std::uint32_t len, extra;
    if (sym == 285 && d64) {
      // 16 extra bits: the distance's bits may no longer all be buffered.
      if (!b.get(16, extra)) return kEarly;
      len = 3 + extra;
      plenty = false;
    } else {
      unsigned i = static_cast<unsigned>(sym - 257);
      if (plenty) {
        extra = b.take(kLenExtra[i]);
      } else if (!b.get(kLenExtra[i], extra)) {
        return kEarly;
      }
      len = kLenBase[i] + extra;
    }
    int ds = plenty ? decode_buffered(dist, b) : decode(dist, b);
    if (ds < 0) return ds == -1 ? kBadCode : kEarly;
    if (ds >= (d64 ? 32 : 30)) return "Deflate64: a bad distance code";
    if (plenty) {
      extra = b.take(kDistExtra[ds]);
    } else if (!b.get(kDistExtra[ds], extra)) {
      return kEarly;
    }
    std::size_t d = kDistBase[ds] + extra;
    std::size_t have = out.pos;
    if (d > have) return "Deflate64: a distance too far back";
    std::size_t n = std::min<std::size_t>(len, out.cap - have);
    unpackutil::copy_match(out.room(n), d, n);
    out.pos += n;
  }
}

}  // namespace

Huff Huff::make(const std::uint8_t* lengths, unsigned n) {
  Huff h;
  h.symbols.assign(n, 0);
  for (unsigned i = 0; i < n; ++i) h.counts[lengths[i]]++;
  std::uint16_t offs[16] = {};
  for (unsigned l = 1; l < 15; ++l) offs[l + 1] = static_cast<std::uint16_t>(offs[l] + h.counts[l]);
  for (unsigned s = 0; s < n; ++s)
    if (lengths[s]) h.symbols[offs[lengths[s]]++] = static_cast<std::uint16_t>(s);
  // The walk takes, at length `len`, the codes first .. first + count - 1
  // (those that fit in len bits); their bits arrive first bit highest.
  constexpr unsigned kFast = Huff::kFastBits;
  unsigned first = 0, index = 0;
  for (unsigned len = 1; len <= kFast; ++len) {
    const unsigned count = h.counts[len];
    const unsigned end = std::min(first + count, 1u << len);
    for (unsigned code = first; code < end; ++code) {
      unsigned rev = 0;
      for (unsigned k = 0; k < len; ++k) rev |= ((code >> k) & 1u) << (len - 1 - k);
      const std::uint32_t e = (std::uint32_t{len} << 16) | h.symbols[index + (code - first)];
      for (unsigned low = rev; low < (1u << kFast); low += 1u << len) h.fast[low] = e;
    }
    index += count;
    first = (first + count) << 1;
  }
  return h;
}

Result<Bytes> inflate(ByteSpan data, std::uint64_t expected, bool deflate64, memory::Budget budget) {
  Bytes v;
  std::size_t cap = unpackutil::cap_plus_one(expected);
  Out out{v, cap, budget.bytes()};
  if (auto e = out.grower.reserve_exact(out.most, "Deflate64: ")) return err(*e);
  auto done = [&]() -> Bytes {
    v.resize(out.pos);
    return std::move(v);
  };
  Bits b{data.data(), data.size()};

  std::uint8_t fl[288];
  for (unsigned i = 0; i < 288; ++i) fl[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
  std::uint8_t fd[32];
  std::fill(std::begin(fd), std::end(fd), 5);
  try {
    const Huff fixed_lit = Huff::make(fl, 288), fixed_dist = Huff::make(fd, 32);
    for (;;) {
      if (out.full()) return done();
      std::uint32_t final_bit, type;
      if (!b.get(1, final_bit) || !b.get(2, type)) return err(kEarly);
      if (type == 0) {
        b.align();
        if (b.n - b.pos < 4) return err(kEarly);
        unsigned len = load_u16le(b.p + b.pos), nlen = load_u16le(b.p + b.pos + 2);
        b.pos += 4;
        if ((len ^ nlen) != 0xFFFF) return err("Deflate64: a bad stored block");
        if (b.n - b.pos < len) return err(kEarly);
        std::size_t k = std::min<std::size_t>(len, cap - out.pos);
        if (k) std::memcpy(out.room(k), b.p + b.pos, k);
        out.pos += k;
        b.pos += len;
      } else if (type == 1) {
        if (const char* e = codes(out, b, fixed_lit, fixed_dist, deflate64)) return err(e);
      } else if (type == 2) {
        std::uint32_t hlit, hdist, hclen;
        if (!b.get(5, hlit) || !b.get(5, hdist) || !b.get(4, hclen)) return err(kEarly);
        static constexpr std::uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        std::uint8_t cl[19] = {};
        for (unsigned i = 0; i < hclen + 4; ++i) {
          std::uint32_t x;
          if (!b.get(3, x)) return err(kEarly);
          cl[order[i]] = static_cast<std::uint8_t>(x);
        }
        Huff clh = Huff::make(cl, 19);
        unsigned nl = hlit + 257, nd = hdist + 1, total = nl + nd;
        std::uint8_t lens[320] = {};
        unsigned i = 0;
        while (i < total) {
          int s = decode(clh, b);
          if (s < 0) return err(s == -1 ? kBadCode : kEarly);
          if (s < 16) {
            lens[i++] = static_cast<std::uint8_t>(s);
            continue;
          }
          std::uint8_t val = 0;
          std::uint32_t rep;
          if (s == 16) {
            if (i == 0) return err("Deflate64: a repeat with nothing before it");
            val = lens[i - 1];
            if (!b.get(2, rep)) return err(kEarly);
            rep += 3;
          } else if (s == 17) {
            if (!b.get(3, rep)) return err(kEarly);
            rep += 3;
          } else {
            if (!b.get(7, rep)) return err(kEarly);
            rep += 11;
          }
          if (i + rep > total) return err("Deflate64: too many code lengths");
          while (rep--) lens[i++] = val;
        }
        Huff lit = Huff::make(lens, nl), dist = Huff::make(lens + nl, nd);
        if (const char* e = codes(out, b, lit, dist, deflate64)) return err(e);
      } else {
        return err("Deflate64: a bad block type");
      }
      if (final_bit) return done();
    }
  } catch (const std::bad_alloc&) {
    return err(unpackutil::no_memory("Deflate64: "));
  } catch (const std::length_error&) {
    return err(unpackutil::no_memory("Deflate64: "));
  }
}

}  // namespace bk_core::inflate64
