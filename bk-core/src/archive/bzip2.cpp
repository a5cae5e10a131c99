// bzip2 as ZIP method 12: one or more bzip2 streams, decoded into an output
// that may not grow past the size the archive states. Checksums are read and
// skipped; the randomised blocks of the oldest encoder are refused.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "archive/unpack.h"
#include "archive/unpack_util.h"

namespace bk_core::unpack {
namespace {

constexpr const char* kEarly = "BZip2: the data ends early";
constexpr const char* kTooLong = "BZip2: a block too long";
constexpr const char* kMore = "BZip2: more data than the zip says";

// Most-significant-bit-first reader; no bits exist past the last byte. The
// `count` low bits of `buf` are the unread ones; bits above them are stale.
struct MsbBits {
  const std::uint8_t* p;
  std::size_t n;
  std::size_t pos = 0;
  std::uint64_t buf = 0;
  unsigned count = 0;

  // Tops the buffer up to at least 57 bits, or to the end of the data.
  void refill() {
    if (count > 56) return;
    if (n - pos >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p + pos, 8);
      if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
      const unsigned take = (63 - count) >> 3;  // whole bytes that fit, never 8
      buf = (buf << (take * 8)) | (w >> (64 - take * 8));
      pos += take;
      count += take * 8;
      return;
    }
    while (count <= 56 && pos < n) {
      buf = (buf << 8) | p[pos++];
      count += 8;
    }
  }
  bool bits(unsigned k, std::uint32_t& out) {
    if (count < k) {
      refill();
      if (count < k) return false;
    }
    count -= k;
    out = static_cast<std::uint32_t>((buf >> count) & ((std::uint64_t{1} << k) - 1));
    return true;
  }
  bool bit(std::uint32_t& out) { return bits(1, out); }
  void align() { count -= count % 8; }
  bool more_input() const { return count >= 8 || pos < n; }
};

// Canonical code of lengths 1..20, assigned as in Deflate, read most
// significant bit first. Codes of up to kFastBits bits come from one table
// lookup; longer ones, and bit patterns that are no code, take the walk over
// the per-length counts, which decides every case.
struct Huff20 {
  static constexpr unsigned kFastBits = 10;
  std::uint16_t counts[21] = {};
  std::uint16_t symbols[258] = {};
  // The symbol in the low 9 bits and its code length above; 0 where the
  // first kFastBits bits hold no whole code.
  std::uint16_t fast[1u << kFastBits] = {};

  void make(const std::uint8_t* lengths, unsigned n) {
    std::fill(std::begin(counts), std::end(counts), 0);
    for (unsigned i = 0; i < n; ++i) counts[lengths[i]]++;
    std::uint16_t offs[21] = {};
    for (unsigned l = 1; l < 20; ++l) offs[l + 1] = static_cast<std::uint16_t>(offs[l] + counts[l]);
    for (unsigned s = 0; s < n; ++s)
      if (lengths[s]) symbols[offs[lengths[s]]++] = static_cast<std::uint16_t>(s);
    for (std::uint32_t v = 0; v < (1u << kFastBits); ++v) {
      unsigned len = 0;
      const int s = walk(v << (20 - kFastBits), kFastBits, len);
      fast[v] = s >= 0 ? static_cast<std::uint16_t>(s | (len << 9)) : 0;
    }
  }

  // Follows the code over the top `avail` bits of the 20-bit `v`: the symbol
  // (its length in len_out), -1 for a bad code, -2 when the bits run out.
  int walk(std::uint32_t v, unsigned avail, unsigned& len_out) const {
    int code = 0, first = 0, index = 0;
    for (unsigned len = 1; len <= 20; ++len) {
      if (len > avail) return -2;
      code |= static_cast<int>((v >> (20 - len)) & 1);
      const int count = counts[len];
      if (code - count < first) {
        len_out = len;
        return symbols[index + (code - first)];
      }
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }

  // The symbol, or -1 for a bad code and -2 for missing input.
  int decode(MsbBits& b) const {
    if (b.count < 20) b.refill();
    const std::uint32_t v = static_cast<std::uint32_t>(
        (b.count >= 20 ? b.buf >> (b.count - 20) : b.buf << (20 - b.count)) & 0xFFFFF);
    const std::uint16_t e = fast[v >> (20 - kFastBits)];
    if (e && (e >> 9) <= b.count) {
      b.count -= e >> 9;
      return e & 0x1FF;
    }
    unsigned len = 0;
    const int s = walk(v, std::min(b.count, 20u), len);
    if (s >= 0) b.count -= len;
    return s;
  }
};

// The walk that undoes a large block's sort is cut into pieces (see
// Stream::Pieces): at most kMaxSeeds, whose bytes go to chunks of
// kPieceChunk; every row is in one piece, so a block of n symbols needs at
// most piece_chunks(n) chunks.
constexpr std::uint32_t kMaxSeeds = 257;
constexpr std::uint32_t kPieceChunk = 1024;
inline std::size_t piece_chunks(std::size_t n) { return n / kPieceChunk + kMaxSeeds + 1; }

// Memory for a block's symbols and its tables of successor rows, kept from
// block to block. The symbols take the stream's block size; the tables only
// what the blocks read so far needed, so that a small entry stays cheap. Large
// tables are asked for in huge pages where the system gives them: they are
// read in a random order, and with small pages most reads would also miss
// the address translation cache.
class BlockMemory {
 public:
  static constexpr std::size_t kSlack = 16;
  BlockMemory() = default;
  BlockMemory(const BlockMemory&) = delete;
  BlockMemory& operator=(const BlockMemory&) = delete;
  ~BlockMemory() { release(); }

  std::uint8_t* bytes = nullptr;  // the block's symbols, then its bytes in order
  std::uint32_t* next = nullptr;  // row -> next row << 8 | byte at the row
  std::uint8_t* scratch = nullptr;  // the pieces of the walk, see Pieces

  // Room for blocks of n symbols, and kSlack bytes past them; throws
  // std::bad_alloc.
  void symbols(std::size_t n) {
    if (n <= have_bytes_) return;
    bytes_.reset();
    bytes_.reset(new std::uint8_t[n + kSlack]);
    bytes = bytes_.get();
    have_bytes_ = n;
  }
  // Tables for a block of n symbols; throws std::bad_alloc.
  void tables(std::size_t n) {
    if (n <= have_) return;
    release();
    const std::size_t table = n * sizeof(std::uint32_t);
    const std::size_t size = table + piece_chunks(n) * kPieceChunk;
    const bool huge = size >= 2 * kHuge;
    align_ = huge ? kHuge : alignof(std::max_align_t);
    base_ = ::operator new(size, std::align_val_t{align_});
    have_ = n;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only the whole huge pages; a refusal leaves small pages.
    if (huge) madvise(base_, size & ~(kHuge - 1), MADV_HUGEPAGE);
#endif
    next = static_cast<std::uint32_t*>(base_);
    scratch = static_cast<std::uint8_t*>(base_) + table;
  }

 private:
  static constexpr std::size_t kHuge = std::size_t{2} << 20;
  void release() {
    if (base_) ::operator delete(base_, std::align_val_t{align_});
    base_ = nullptr;
    have_ = 0;
  }
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t have_bytes_ = 0;
  void* base_ = nullptr;
  std::size_t align_ = 0;
  std::size_t have_ = 0;
};

// Moves m[0..k) one place up, over m[k], and puts the byte that was at m[k]
// in front (k < 256, m has 256 bytes).
inline std::uint8_t to_front(std::uint8_t* m, unsigned k) {
  const std::uint8_t v = m[k];
#ifdef __SSE2__
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m));
  if (k < 16) {
    // Within the first 16 bytes: the shifted bytes where the index is at
    // most k, the old ones above.
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i moved = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(k + 1)));
    const __m128i shifted = _mm_slli_si128(first, 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m),
                     _mm_or_si128(_mm_and_si128(moved, shifted), _mm_andnot_si128(moved, first)));
  } else {
    // Sixteen bytes at a time from the top, each load taken before the store
    // that overlaps it; the first sixteen, loaded before any store, last.
    unsigned i = k;
    for (; i > 16; i -= 16) {
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + i - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(m + i - 15), w);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m + 1), first);
  }
#else
  std::memmove(m + 1, m, k);
#endif
  m[0] = v;
  return v;
}

// Fills n bytes at p with v, sixteen at a time, writing up to 15 bytes past
// them: where the room for those is known (the symbols' slack), this beats a
// call for the short runs that are most of them.
inline void fill_over(std::uint8_t* p, std::uint8_t v, std::size_t n) {
#ifdef __SSE2__
  const __m128i v16 = _mm_set1_epi8(static_cast<char>(v));
  for (std::size_t i = 0; i < n; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v16);
#else
  std::memset(p, v, n);
#endif
}

struct Stream {
  MsbBits& b;
  Bytes& out;
  unpackutil::OutRoom& grower;
  std::size_t want;
  std::size_t tt_size;

  // What a block's header gives its symbol decoding.
  struct Coding {
    std::uint8_t used[256] = {};  // the bytes the block uses, in order
    unsigned alpha = 0;           // used bytes + RUNA/RUNB - 1 + end of block
    std::uint32_t ntables = 0;
    std::vector<std::uint8_t> selectors;  // table of each group of 50 symbols
    Huff20 tables[6];
  };

  // A block read and tabled.
  struct Block {
    BlockMemory* mem = nullptr;
    std::uint32_t orig = 0;
    std::size_t nblock = 0;
    std::uint32_t first = 0;  // the row after the original one
  };

  // Reads a block's header and symbols into `mem` and tables its rows.
  const char* read_block(BlockMemory& mem, Block& blk) {
    // Sized for the stream's level and kept for later blocks and streams;
    // every entry a block reads it has written first.
    mem.symbols(tt_size);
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
    if (const char* e = read_symbols(coding, mem.bytes, counts, nblock)) return e;
    if (orig >= nblock) return "BZip2: a bad start of block";
    mem.tables(nblock);
    const std::uint32_t first = table_rows(mem, nblock, counts, orig);
    blk = Block{&mem, orig, nblock, first};
    return nullptr;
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
  // RUNA/RUNB run lengths into the block's bytes; counts of each byte for
  // the sort.
  const char* read_symbols(const Coding& c, std::uint8_t* tt, std::uint32_t (&counts)[256], std::size_t& nblock) {
    // The list holds the bytes themselves rather than their indices among
    // the used ones (those past the used ones read as the zeros of `used`).
    std::uint8_t mtf[256];
    std::memcpy(mtf, c.used, sizeof mtf);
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
        const std::uint8_t v = mtf[0];
        if (run > tt_size - nblock) return kTooLong;
        fill_over(tt + nblock, v, run);  // into the slack at worst
        nblock += run;
        counts[v] += static_cast<std::uint32_t>(run);
        run = 0;
      }
      weight = 1;
      if (static_cast<unsigned>(s) == c.alpha - 1) return nullptr;
      if (nblock >= tt_size) return kTooLong;
      const std::uint8_t byte = to_front(mtf, static_cast<unsigned>(s) - 1);
      tt[nblock++] = byte;
      counts[byte]++;
    }
  }

  // Tables each row's successor in the sorted block, with the byte at the
  // row. Gives the row after the original one, where the block begins.
  static std::uint32_t table_rows(BlockMemory& mem, std::size_t nblock, const std::uint32_t (&counts)[256],
                                  std::uint32_t orig) {
    const std::uint8_t* bytes = mem.bytes;
    std::uint32_t* next = mem.next;
    std::uint32_t cum[256];
    std::uint32_t sum = 0;
    for (unsigned i = 0; i < 256; ++i) {
      cum[i] = sum;
      sum += counts[i];
    }
    for (std::size_t i = 0; i < nblock; ++i) {
      const std::uint8_t c = bytes[i];
      const std::uint32_t j = cum[c]++;
      next[j] = static_cast<std::uint32_t>(i) << 8 | bytes[j];
    }
    return next[orig] >> 8;
  }

  // Undoes the block sort, leaving the block's bytes in order in its symbol
  // memory: from the row after the original one, each row's byte, then its
  // successor's.
  static void unsort(const Block& k) {
    if (k.nblock < kSplitFrom) {
      const std::uint32_t* next = k.mem->next;
      std::uint8_t* d = k.mem->bytes;
      std::uint32_t row = k.first;
      for (std::size_t i = 0; i < k.nblock; ++i) {
        const std::uint32_t e = next[row];
        d[i] = static_cast<std::uint8_t>(e);
        row = e >> 8;
      }
      return;
    }
    Pieces(*k.mem, k.nblock, k.first).run();
  }

  // Below this many symbols the tables fit the second-level cache and one
  // walk is quick.
  static constexpr std::size_t kSplitFrom = std::size_t{1} << 16;

  // A large block's walk, cut into pieces walked side by side. Each step of
  // a walk waits for a table read that mostly misses the cache, and a
  // single walk keeps the processor idle for most of each; sixteen at once
  // keep sixteen reads in flight. Rows whose number is a multiple of a power
  // of two, and the first row, are seeds: a piece runs from a seed to the
  // next seed it meets. The pieces' bytes go to chunks of scratch memory as
  // they come; following the pieces from the first row then places them in
  // the output. A block whose walk closes before its end (possible only in
  // damaged data) repeats, as the one walk would.
  class Pieces {
   public:
    Pieces(const BlockMemory& m, std::size_t n, std::uint32_t first)
        : next_(m.next), out_(m.bytes), scratch_(m.scratch), n_(static_cast<std::uint32_t>(n)), first_(first) {
      // At most 256 seeds on the grid, and the first row.
      shift_ = static_cast<unsigned>(std::bit_width(n_ - 1));
      shift_ = shift_ > 8 ? shift_ - 8 : 0;
      mask_ = (std::uint32_t{1} << shift_) - 1;
      grid_ = ((n_ - 1) >> shift_) + 1;
      first_seed_ = (first_ & mask_) == 0 ? first_ >> shift_ : grid_;
      seeds_ = grid_ + (first_seed_ == grid_ ? 1 : 0);
      chunk_after_.resize(piece_chunks(n));
    }

    void run() {
      walk();
      const std::uint32_t length = place();
      // A walk that closed early repeats from the start.
      for (std::uint32_t p = length; p < n_; ++p) out_[p] = out_[p - length];
    }

   private:
    static constexpr unsigned kWalks = 16;
    static constexpr std::uint32_t kChunk = kPieceChunk;
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    std::uint32_t seed_row(std::uint32_t s) const { return s == grid_ ? first_ : s << shift_; }
    bool is_seed(std::uint32_t row) const { return (row & mask_) == 0 || row == first_; }
    std::uint32_t seed_of(std::uint32_t row) const { return row == first_ ? first_seed_ : row >> shift_; }

    // Walks every seed's piece into chunks, learning its length and the seed
    // after it.
    void walk() {
      struct Walker {
        std::uint32_t row, length, seed, chunk;
        std::uint8_t* d;
        std::uint8_t* end;
      } w[kWalks];
      std::uint32_t started = 0, active = 0, chunks = 0;
      auto start = [&](Walker& x) {
        const std::uint32_t c = chunks++;
        first_chunk_[started] = c;
        chunk_after_[c] = kNone;
        std::uint8_t* d = scratch_ + std::size_t{c} * kChunk;
        x = Walker{seed_row(started), 0, started, c, d, d + kChunk};
        ++started;
      };
      while (active < kWalks && started < seeds_) start(w[active++]);
      while (active) {
        for (std::uint32_t j = 0; j < active;) {
          Walker& x = w[j];
          const std::uint32_t e = next_[x.row];
          *x.d++ = static_cast<std::uint8_t>(e);
          x.row = e >> 8;
          ++x.length;
          if (x.d == x.end) {
            // Every row is in one piece, so the chunks never run out.
            const std::uint32_t c = chunks++;
            chunk_after_[x.chunk] = c;
            chunk_after_[c] = kNone;
            x.chunk = c;
            x.d = scratch_ + std::size_t{c} * kChunk;
            x.end = x.d + kChunk;
          }
          if (!is_seed(x.row)) {
            ++j;
            continue;
          }
          after_[x.seed] = seed_of(x.row);
          length_[x.seed] = x.length;
          if (started < seeds_) {
            start(x);
            ++j;
          } else {
            x = w[--active];
          }
        }
      }
    }

    // Copies the pieces into the output in order, from the first row's
    // until the walk meets it again; gives the length so placed.
    std::uint32_t place() {
      bool placed[kMaxSeeds] = {};
      std::uint32_t pos = 0;
      for (std::uint32_t s = first_seed_; !placed[s] && pos < n_; s = after_[s]) {
        placed[s] = true;
        std::uint32_t left = std::min(length_[s], n_ - pos);
        for (std::uint32_t c = first_chunk_[s]; left; c = chunk_after_[c]) {
          const std::uint32_t k = std::min(left, kChunk);
          std::memcpy(out_ + pos, scratch_ + std::size_t{c} * kChunk, k);
          pos += k;
          left -= k;
        }
      }
      return pos;
    }

    const std::uint32_t* next_;
    std::uint8_t* out_;
    std::uint8_t* scratch_;
    std::uint32_t n_, first_;
    unsigned shift_ = 0;
    std::uint32_t mask_ = 0, grid_ = 0, first_seed_ = 0, seeds_ = 0;
    std::uint32_t after_[kMaxSeeds] = {}, length_[kMaxSeeds] = {}, first_chunk_[kMaxSeeds] = {};
    std::vector<std::uint32_t> chunk_after_;
  };

  // Undoes the initial run-length coding (after four equal bytes, a count of
  // further copies) into the output, which may not pass the expected size.
  // The bytes between runs are copied whole.
  const char* unrun(const Block& k) {
    const std::uint8_t* s = k.mem->bytes;
    const std::size_t n = k.nblock;
    std::size_t used = out.size();
    // The four equal bytes of a run all follow the last count.
    std::size_t i = 0, counted = 0;
    while (i < n) {
      const std::size_t j = run_end(s, n, std::max(i, counted + 3));
      const std::size_t copy = (j < n ? j + 1 : n) - i;
      if (!room(used, copy)) return fail(used);
      std::memcpy(out.data() + used, s + i, copy);
      used += copy;
      if (j + 1 >= n) break;  // no run, or no count after it
      const std::uint8_t count = s[j + 1];
      if (!room(used, count)) return fail(used);
      std::memset(out.data() + used, s[j], count);
      used += count;
      i = counted = j + 2;
    }
    out.resize(used);
    return nullptr;
  }

  // The first index j >= p (p >= 3) where s[j-3..j] are equal, or n.
  static std::size_t run_end(const std::uint8_t* s, std::size_t n, std::size_t p) {
#ifdef __SSE2__
    for (; p + 16 <= n; p += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p - 1));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p - 2));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p - 3));
      const __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(a, b), _mm_and_si128(_mm_cmpeq_epi8(b, c), _mm_cmpeq_epi8(c, d)));
      if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(eq))) return p + static_cast<unsigned>(std::countr_zero(m));
    }
#endif
    for (; p < n; ++p)
      if (s[p] == s[p - 1] && s[p - 1] == s[p - 2] && s[p - 2] == s[p - 3]) return p;
    return n;
  }

  const char* fail(std::size_t used) {
    out.resize(used);
    return kMore;
  }

  // Makes the output at least used + need bytes long (more, while under the
  // expected size, so that growth is rare); false past the expected size.
  bool room(std::size_t used, std::size_t need) {
    if (need > want - used) return false;
    if (out.size() < used + need) grower.grow(used + need, want);
    return true;
  }
};

}  // namespace

Result<Bytes> bunzip2(ByteSpan data, std::uint64_t size, memory::Budget budget) {
  Bytes out;
  if (size == 0) return out;
  MsbBits b{data.data(), data.size()};
  const std::size_t want = unpackutil::to_size(size);
  BlockMemory mem;
  unpackutil::OutRoom grower(out, budget.bytes());
  try {
    if (auto e = grower.reserve_exact(size, "BZip2: ")) return err(*e);
    for (;;) {
      std::uint32_t x;
      for (char c : {'B', 'Z', 'h'}) {
        if (!b.bits(8, x)) return err(kEarly);
        if (x != static_cast<std::uint8_t>(c)) return err("BZip2: not a bzip2 stream");
      }
      if (!b.bits(8, x)) return err(kEarly);
      if (x < '1' || x > '9') return err("BZip2: a bad block size");
      std::size_t tt_size = (x - '0') * std::size_t{100000};
      Stream st{b, out, grower, want, tt_size};
      for (;;) {
        std::uint32_t hi, lo;
        if (!b.bits(24, hi) || !b.bits(24, lo)) return err(kEarly);
        if (hi == 0x314159 && lo == 0x265359) {
          Stream::Block blk;
          if (const char* e = st.read_block(mem, blk)) return err(e);
          Stream::unsort(blk);
          if (const char* e = st.unrun(blk)) return err(e);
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
