// bzip2 as ZIP method 12: one or more bzip2 streams, decoded into an output
// that may not grow past the size the archive states. Checksums are read and
// skipped; the randomised blocks of the oldest encoder are refused.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "files/unpack.h"
#include "files/unpack_util.h"

namespace bk_core::unpack {
namespace {

constexpr const char* kEarly = "BZip2: the data ends early";
constexpr const char* kTooLong = "BZip2: a block too long";
constexpr const char* kMore = "BZip2: more data than the zip says";

// Most-significant-bit-first reader; no bits exist past the last byte.
struct MsbBits {
  const std::uint8_t* p;
  std::size_t n;
  std::size_t pos = 0;
  std::uint64_t buf = 0;
  unsigned count = 0;

  bool bits(unsigned k, std::uint32_t& out) {
    while (count < k) {
      if (pos >= n) return false;
      buf = (buf << 8) | p[pos++];
      count += 8;
    }
    count -= k;
    out = static_cast<std::uint32_t>((buf >> count) & ((std::uint64_t{1} << k) - 1));
    return true;
  }
  bool bit(std::uint32_t& out) { return bits(1, out); }
  void align() { count -= count % 8; }
  bool more_input() const { return count >= 8 || pos < n; }
};

// Canonical code of lengths 1..20, walked bit by bit over the per-length
// counts; assigned as in Deflate, read most significant bit first.
struct Huff20 {
  std::uint16_t counts[21] = {};
  std::uint16_t symbols[258] = {};

  void make(const std::uint8_t* lengths, unsigned n) {
    std::fill(std::begin(counts), std::end(counts), 0);
    for (unsigned i = 0; i < n; ++i) counts[lengths[i]]++;
    std::uint16_t offs[21] = {};
    for (unsigned l = 1; l < 20; ++l) offs[l + 1] = static_cast<std::uint16_t>(offs[l] + counts[l]);
    for (unsigned s = 0; s < n; ++s)
      if (lengths[s]) symbols[offs[lengths[s]]++] = static_cast<std::uint16_t>(s);
  }
  // The symbol, or -1 for a bad code and -2 for missing input.
  int decode(MsbBits& b) const {
    if (b.count < 20) {
      while (b.count <= 56 && b.pos < b.n) {
        b.buf = (b.buf << 8) | b.p[b.pos++];
        b.count += 8;
      }
    }
    int code = 0, first = 0, index = 0;
    for (unsigned len = 1; len <= 20; ++len) {
      if (b.count == 0) return -2;
      --b.count;
      code |= static_cast<int>((b.buf >> b.count) & 1);
      int count = counts[len];
      if (code - count < first) return symbols[index + (code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }
};

struct Stream {
  MsbBits& b;
  Bytes& out;
  std::size_t want;
  std::unique_ptr<std::uint32_t[]>& tt_store;
  std::size_t& tt_have;
  std::size_t tt_size;
  std::uint32_t* tt = nullptr;

  // Appends n copies of c, refusing to pass the expected size.
  const char* put(std::uint8_t c, std::size_t n) {
    if (n > want - out.size()) return kMore;
    out.insert(out.end(), n, c);
    return nullptr;
  }

  // What a block's header gives its symbol decoding.
  struct Coding {
    std::uint8_t used[256];  // the bytes the block uses, in order
    unsigned alpha = 0;      // used bytes + RUNA/RUNB - 1 + end of block
    std::uint32_t ntables = 0;
    std::vector<std::uint8_t> selectors;  // table of each group of 50 symbols
    Huff20 tables[6];
  };

  const char* block() {
    // The symbol array is sized for the stream's level at its first block and
    // kept for later streams; every entry a block reads it has written first.
    if (!tt) {
      // Not cleared: a block reads only the entries it has written.
      if (tt_have < tt_size) {
        tt_store.reset(new std::uint32_t[tt_size]);
        tt_have = tt_size;
      }
      tt = tt_store.get();
    }
    std::uint32_t x, orig;
    if (!b.bits(32, x)) return kEarly;  // block CRC, not compared
    if (!b.bit(x)) return kEarly;
    if (x) return "BZip2: a randomised block (bzip2 0.9.0's), which is not supported";
    if (!b.bits(24, orig)) return kEarly;
    Coding coding;
    if (const char* e = read_used(coding)) return e;
    if (const char* e = read_selectors(coding)) return e;
    if (const char* e = read_tables(coding)) return e;
    std::uint32_t counts[256] = {};
    std::size_t nblock = 0;
    if (const char* e = read_symbols(coding, counts, nblock)) return e;
    if (orig >= nblock) return "BZip2: a bad start of block";
    return unsort(orig, nblock, counts);
  }

  // The map of used bytes: 16 flags for ranges of 16, then 16 flags for each
  // range present.
  const char* read_used(Coding& c) {
    std::uint32_t groups;
    if (!b.bits(16, groups)) return kEarly;
    unsigned nused = 0;
    for (unsigned g = 0; g < 16; ++g) {
      if (!(groups & (0x8000u >> g))) continue;
      std::uint32_t m;
      if (!b.bits(16, m)) return kEarly;
      for (unsigned j = 0; j < 16; ++j)
        if (m & (0x8000u >> j)) c.used[nused++] = static_cast<std::uint8_t>(g * 16 + j);
    }
    if (nused == 0) return "BZip2: a block with no symbols";
    c.alpha = nused + 2;
    return nullptr;
  }

  // The number of tables and the move-to-front coded table selectors.
  const char* read_selectors(Coding& c) {
    std::uint32_t x, nsel;
    if (!b.bits(3, c.ntables) || !b.bits(15, nsel)) return kEarly;
    if (c.ntables < 2 || c.ntables > 6 || nsel == 0) return "BZip2: bad tables";
    c.selectors.resize(nsel);
    std::uint8_t tmtf[6] = {0, 1, 2, 3, 4, 5};
    for (std::uint32_t i = 0; i < nsel; ++i) {
      unsigned j = 0;
      for (;;) {
        if (!b.bit(x)) return kEarly;
        if (!x) break;
        if (++j >= c.ntables) return "BZip2: a bad table selector";
      }
      std::uint8_t v = tmtf[j];
      std::memmove(tmtf + 1, tmtf, j);
      tmtf[0] = v;
      c.selectors[i] = v;
    }
    return nullptr;
  }

  // Each table's code lengths, delta coded from a 5-bit start.
  const char* read_tables(Coding& c) {
    std::uint32_t x;
    for (unsigned t = 0; t < c.ntables; ++t) {
      std::uint8_t lens[258];
      std::uint32_t len;
      if (!b.bits(5, len)) return kEarly;
      for (unsigned s = 0; s < c.alpha; ++s) {
        for (;;) {
          if (len < 1 || len > 20) return "BZip2: a bad code length";
          if (!b.bit(x)) return kEarly;
          if (!x) break;
          if (!b.bit(x)) return kEarly;
          len = x ? len - 1 : len + 1;
        }
        lens[s] = static_cast<std::uint8_t>(len);
      }
      c.tables[t].make(lens, c.alpha);
    }
    return nullptr;
  }

  // The symbols up to the end of block, undoing the move-to-front and the
  // RUNA/RUNB run lengths into tt (the byte in each entry's low 8 bits);
  // counts of each byte for the sort.
  const char* read_symbols(const Coding& c, std::uint32_t (&counts)[256], std::size_t& nblock) {
    std::uint8_t mtf[256];
    for (unsigned i = 0; i < 256; ++i) mtf[i] = static_cast<std::uint8_t>(i);
    std::uint64_t run = 0, weight = 1;
    std::uint32_t group_left = 0, next_sel = 0;
    const Huff20* h = nullptr;
    for (;;) {
      if (group_left == 0) {
        if (next_sel >= c.selectors.size()) return "BZip2: more symbols than tables";
        h = &c.tables[c.selectors[next_sel++]];
        group_left = 50;
      }
      --group_left;
      int s = h->decode(b);
      if (s < 0) return s == -1 ? "BZip2: a bad code" : kEarly;
      if (s <= 1) {
        run += weight << s;
        weight <<= 1;
        if (run > tt_size) return kTooLong;
        continue;
      }
      if (run) {
        std::uint8_t v = c.used[mtf[0]];
        if (run > tt_size - nblock) return kTooLong;
        std::fill(tt + nblock, tt + nblock + run, v);
        nblock += run;
        counts[v] += static_cast<std::uint32_t>(run);
        run = 0;
      }
      weight = 1;
      if (static_cast<unsigned>(s) == c.alpha - 1) return nullptr;
      if (nblock >= tt_size) return kTooLong;
      unsigned k = static_cast<unsigned>(s) - 1;
      std::uint8_t v = mtf[k];
      std::memmove(mtf + 1, mtf, k);
      mtf[0] = v;
      std::uint8_t byte = c.used[v];
      tt[nblock++] = byte;
      counts[byte]++;
    }
  }

  // Undoes the block sort (the chain of each entry's successor in the high 24
  // bits) from the original row, then the initial run-length coding.
  const char* unsort(std::uint32_t orig, std::size_t nblock, const std::uint32_t (&counts)[256]) {
    std::uint32_t cum[256];
    std::uint32_t sum = 0;
    for (unsigned i = 0; i < 256; ++i) {
      cum[i] = sum;
      sum += counts[i];
    }
    for (std::size_t i = 0; i < nblock; ++i) {
      std::uint8_t c = static_cast<std::uint8_t>(tt[i]);
      tt[cum[c]++] |= static_cast<std::uint32_t>(i) << 8;
    }

    std::uint32_t at = tt[orig] >> 8;
    int last = -1;
    unsigned same = 0;
    for (std::size_t i = 0; i < nblock; ++i) {
      std::uint32_t e = tt[at];
      std::uint8_t c = static_cast<std::uint8_t>(e);
      at = e >> 8;
      if (same == 4) {
        if (const char* er = put(static_cast<std::uint8_t>(last), c)) return er;
        same = 0;
        last = -1;
        continue;
      }
      if (c == last) {
        ++same;
      } else {
        last = c;
        same = 1;
      }
      if (out.size() >= want) return kMore;
      out.push_back(c);
    }
    return nullptr;
  }
};

}  // namespace

Result<Bytes> bunzip2(ByteSpan data, std::uint64_t size) {
  Bytes out;
  if (size == 0) return out;
  MsbBits b{data.data(), data.size()};
  const std::size_t want = unpackutil::to_size(size);
  std::unique_ptr<std::uint32_t[]> tt;
  std::size_t tt_have = 0;
  try {
    if (auto e = unpackutil::reserve(out, size, "BZip2: ")) return err(*e);
    for (;;) {
      std::uint32_t x;
      for (char c : {'B', 'Z', 'h'}) {
        if (!b.bits(8, x)) return err(kEarly);
        if (x != static_cast<std::uint8_t>(c)) return err("BZip2: not a bzip2 stream");
      }
      if (!b.bits(8, x)) return err(kEarly);
      if (x < '1' || x > '9') return err("BZip2: a bad block size");
      std::size_t tt_size = (x - '0') * std::size_t{100000};
      Stream st{b, out, want, tt, tt_have, tt_size};
      for (;;) {
        std::uint32_t hi, lo;
        if (!b.bits(24, hi) || !b.bits(24, lo)) return err(kEarly);
        if (hi == 0x314159 && lo == 0x265359) {
          if (const char* e = st.block()) return err(e);
        } else if (hi == 0x177245 && lo == 0x385090) {
          break;
        } else {
          return err("BZip2: a bad block header");
        }
      }
      if (!b.bits(32, x)) return err(kEarly);  // stream CRC, not compared
      b.align();
      if (out.size() >= want) return out;
      if (!b.more_input()) return err("BZip2: less data than the zip says");
    }
  } catch (const std::bad_alloc&) {
    return err(unpackutil::no_memory("BZip2: "));
  } catch (const std::length_error&) {
    return err(unpackutil::no_memory("BZip2: "));
  }
}

}  // namespace bk_core::unpack
