#include "archive/unpack.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <set>
#include <tuple>
#include <vector>
#include <sstream>

#include "archive/inflate64.h"
#include "archive/ppmd8.h"
#include "archive/unpack_util.h"
#include "input_limits.h"
#include "files/zip.h"
#include "testing/run.h"
#include "testing/zip.h"

#include <sys/resource.h>

namespace {
using bk_core::Bytes;
namespace unpack = bk_core::unpack;

std::string dir() { return std::string(BK_SOURCE_DIR) + "/testdata/files/"; }

Bytes file(const std::string& name) {
  std::ifstream f(dir() + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::uint32_t crc_of(const Bytes& b) { return static_cast<std::uint32_t>(crc32(0, b.data(), static_cast<uInt>(b.size()))); }

// Where two byte strings first differ (the shorter one's length when one
// begins the other), for failure messages.
std::size_t first_difference(const Bytes& a, const Bytes& b) {
  const std::size_t n = std::min(a.size(), b.size());
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin()).first -
                                  a.begin());
}

// Packs Deflate fields least significant bit first; Huffman codes go most
// significant bit first.
struct BitWriter {
  Bytes out;
  unsigned n = 0;
  BitWriter& bits(std::uint32_t v, unsigned k) {
    for (unsigned i = 0; i < k; ++i, ++n) {
      if (n % 8 == 0) out.push_back(0);
      out.back() |= ((v >> i) & 1) << (n % 8);
    }
    return *this;
  }
  BitWriter& code(std::uint32_t c, unsigned k) {
    for (unsigned i = k; i-- > 0;) bits((c >> i) & 1, 1);
    return *this;
  }
  // Fixed-code literal, length symbol and distance code.
  BitWriter& lit(unsigned c) { return c < 144 ? code(0x30 + c, 8) : code(0x190 + c - 144, 9); }
  BitWriter& len_sym(unsigned s) { return s < 280 ? code(s - 256, 7) : code(0xC0 + s - 280, 8); }
  BitWriter& dist(unsigned d) { return code(d, 5); }
  BitWriter& eob() { return code(0, 7); }
};

// Data of the committed bare-entry files (raw.tsv): name -> (method, size, crc).
struct Raw {
  Bytes data;
  std::uint64_t size;
  std::uint32_t crc;
};
Raw raw(const std::string& name) {
  std::ifstream m(dir() + "raw.tsv");
  std::string line;
  while (std::getline(m, line)) {
    std::istringstream row(line);
    std::string n, method, size, crc;
    std::getline(row, n, '\t');
    std::getline(row, method, '\t');
    std::getline(row, size, '\t');
    std::getline(row, crc, '\t');
    if (n == name) return {file(n), std::stoull(size), static_cast<std::uint32_t>(std::stoul(crc, nullptr, 16))};
  }
  ADD_FAILURE() << "no raw vector " << name;
  return {};
}

// The compressed data of one entry of a committed archive.
Bytes entry_data(const std::string& archive, const std::string& name, bk_core::zip::ZipEntry* info = nullptr) {
  auto z = bk_core::zip::Zip::open(file(archive));
  EXPECT_TRUE(z.ok());
  const auto& e = z->entries.at(name);
  if (info) *info = e;
  std::size_t o = e.offset;
  std::size_t d = o + 30 + bk_core::load_u16le(z->data.data() + o + 26) + bk_core::load_u16le(z->data.data() + o + 28);
  return Bytes(z->data.begin() + d, z->data.begin() + d + e.compressed_size);
}

// Every entry of every committed archive decodes to the original bytes (the
// manifest holds their size and CRC-32, taken from the sources).
TEST(Vectors, EveryEntryDecodes) {
  std::ifstream m(dir() + "manifest.tsv");
  ASSERT_TRUE(m) << "manifest missing";
  std::string line;
  int methods_seen[100] = {};
  while (std::getline(m, line)) {
    std::istringstream row(line);
    std::string archive, name, method, size, crc;
    std::getline(row, archive, '\t');
    std::getline(row, name, '\t');
    std::getline(row, method, '\t');
    std::getline(row, size, '\t');
    std::getline(row, crc, '\t');
    auto z = bk_core::zip::Zip::open(file(archive));
    ASSERT_TRUE(z.ok()) << archive << ": " << z.error();
    auto r = z->read_or_error(name);
    ASSERT_TRUE(r.ok()) << archive << " " << name << ": " << r.error();
    EXPECT_EQ(r->size(), std::stoull(size)) << archive << " " << name;
    std::uint32_t c = static_cast<std::uint32_t>(crc32(0, r->data(), static_cast<uInt>(r->size())));
    EXPECT_EQ(c, std::stoul(crc, nullptr, 16)) << archive << " " << name;
    methods_seen[std::stoi(method)]++;
  }
  for (int mth : {0, 8, 9, 12, 14, 98}) EXPECT_GT(methods_seen[mth], 0) << mth;
}


// ---- Deflate64 ----

bk_core::Result<Bytes> inflate(const Bytes& b, std::uint64_t expected, bool d64 = true) {
  return bk_core::inflate64::inflate(b, expected, d64);
}

TEST(Deflate64, BlocksAndCodes) {
  // A final fixed block holding only the end of block.
  auto r = inflate(BitWriter{}.bits(1, 1).bits(1, 2).eob().out, 0);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->empty());

  // Length symbol 285: 16 extra bits with the flag, plain 258 without.
  auto r285 = [](bool d64) {
    BitWriter w;
    w.bits(1, 1).bits(1, 2).lit('a').len_sym(285);
    if (d64) w.bits(0xFFFF, 16);
    w.dist(0).eob();
    return inflate(w.out, d64 ? 65539 : 259, d64);
  };
  ASSERT_TRUE(r285(true).ok());
  EXPECT_EQ(r285(true)->size(), 1u + 65538u);
  ASSERT_TRUE(r285(false).ok());
  EXPECT_EQ(r285(false)->size(), 1u + 258u);

  // Distance codes 30 and 31 reach 32,769 and more; without the flag they are refused.
  for (unsigned code : {30u, 31u}) {
    BitWriter w;
    w.bits(0, 1).bits(1, 2);
    for (int i = 0; i < 257; ++i) w.lit('x').len_sym(285).bits(65535, 16).dist(0);  // 257 x 65,539 bytes
    w.eob();
    w.bits(1, 1).bits(1, 2).len_sym(257).dist(code).bits(0, 14).eob();
    auto ok = inflate(w.out, 257u * 65539u + 3u);
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_EQ(ok->size(), 257u * 65539u + 3u);
    auto no = inflate(w.out, 257u * 65539u + 3u, false);
    EXPECT_FALSE(no.ok());
  }
  BitWriter w31;
  w31.bits(1, 1).bits(1, 2).lit('a').len_sym(257).dist(30).bits(0, 14).eob();
  EXPECT_EQ(inflate(w31.out, 10, false).error(), "Deflate64: a bad distance code");
  EXPECT_EQ(inflate(w31.out, 10, true).error(), "Deflate64: a distance too far back");

  // A distance equal to the output so far copies from the first byte; one more is too far.
  auto back = [](unsigned dcode) {
    BitWriter w;
    w.bits(1, 1).bits(1, 2).lit('a').lit('b').len_sym(257).dist(dcode).eob();
    return inflate(w.out, 5);
  };
  auto b1 = back(1);
  ASSERT_TRUE(b1.ok());
  EXPECT_EQ(*b1, text("ababa"));
  EXPECT_EQ(back(2).error(), "Deflate64: a distance too far back");
}

TEST(Deflate64, StoredBlocksAndErrors) {
  // A stored block starts at the next whole byte; LEN 0 appends nothing.
  BitWriter w;
  w.bits(0, 1).bits(0, 2);
  Bytes s = w.out;
  for (int b : {0, 0, 0xFF, 0xFF}) s.push_back(static_cast<std::uint8_t>(b));
  Bytes all = s;
  all.insert(all.end(), {0x01, 3, 0, 0xFC, 0xFF, 'x', 'y', 'z', 0x99});  // final stored block, trailing byte ignored
  auto r = inflate(all, 3);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(std::string(r->begin(), r->end()), "xyz");

  struct Case {
    Bytes data;
    const char* error;
  } cases[] = {
      {{}, "Deflate64: the data ends early"},
      {{0x07}, "Deflate64: a bad block type"},
      {{0x01, 3, 0, 0, 0}, "Deflate64: a bad stored block"},
      {{0x01, 3, 0, 0xFC, 0xFF, 'x'}, "Deflate64: the data ends early"},
      {BitWriter{}.bits(0, 1).bits(1, 2).eob().out, "Deflate64: the data ends early"},  // not final, nothing follows
      // Dynamic block whose first code-length symbol is a repeat.
      {BitWriter{}.bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(0, 4).bits(1, 3).bits(0, 3).bits(0, 3).bits(0, 3).bits(0, 1).out,
       "Deflate64: a repeat with nothing before it"},
  };
  for (const auto& c : cases) {
    auto e = inflate(c.data, 10);
    ASSERT_FALSE(e.ok()) << c.error;
    EXPECT_EQ(e.error(), c.error);
  }
}

// A dynamic block whose last literal/length length is repeated into the
// distance lengths: literals 'a' and end of block, distance codes 0 to 2.
Bytes repeat_block(unsigned hdist) {
  BitWriter w;
  w.bits(1, 1).bits(2, 2).bits(0, 5).bits(hdist, 5).bits(14, 4);
  // Code-length code in its order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1:
  // symbols 1, 16 and 18 of length 2 (codes 00, 01, 10).
  for (unsigned v : {2u, 0u, 2u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 2u}) w.bits(v, 3);
  w.code(2, 2).bits(86, 7);                              // 97 zeros
  w.code(0, 2);                                          // 'a': 1
  w.code(2, 2).bits(127, 7).code(2, 2).bits(9, 7);       // 158 zeros
  w.code(0, 2);                                          // end of block: 1
  w.code(1, 2).bits(0, 2);                               // three more 1s
  w.code(0, 1).code(1, 1);                               // 'a', end of block
  return w.out;
}

TEST(Deflate64, RepeatRunsIntoDistanceLengths) {
  auto r = inflate(repeat_block(2), 1);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, text("a"));
  EXPECT_EQ(inflate(repeat_block(1), 1).error(), "Deflate64: too many code lengths");
}

TEST(Deflate64, OutputBoundedByStatedSize) {
  BitWriter w;
  w.bits(1, 1).bits(1, 2).lit('a').len_sym(285).bits(0xFFFF, 16).dist(0).eob();
  auto r = inflate(w.out, 10);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->size(), 11u);  // stops one byte past the stated size
  EXPECT_EQ(unpack::unpack(9, w.out, 10).error(), "Deflate64: less data than the zip says");
  EXPECT_EQ(unpack::unpack(9, w.out, 65540).error(), "Deflate64: less data than the zip says");
  auto exact = unpack::unpack(9, w.out, 65539);
  ASSERT_TRUE(exact.ok());
  // A stated size past the budget is refused before anything is decoded.
  EXPECT_EQ(inflate(w.out, ~std::uint64_t{0}).error(), "Deflate64: not enough memory");
  EXPECT_EQ(bk_core::inflate64::inflate(w.out, 65539, true, 65538).error(), "Deflate64: not enough memory");
}

// Deflate64's long lengths (symbol 285 with its 16 extra bits) and far
// distances (codes 29 to 31) over bytes that all differ, so that a copy of
// the wrong length or from the wrong place shows. 7-Zip's encoder never
// writes symbol 285 (its longest match is 257 bytes, symbol 284), so only a
// table reaches it. Each stream is one fixed block: 65,536 literals of
// noise, one match given by its codes and extra bits, a literal '!'.
TEST(Deflate64, LongLengthsAndFarDistancesCopyTheRightBytes) {
  struct Row {
    unsigned len_sym, len_extra, len_bits;
    unsigned dist_code, dist_extra, dist_bits;
    std::size_t len, dist;  // what the codes stand for
  };
  const Row rows[] = {
      {285, 0, 16, 31, 0, 14, 3, 49153},
      {285, 255, 16, 31, 16383, 14, 258, 65536},
      {285, 256, 16, 30, 0, 14, 259, 32769},
      {285, 40000, 16, 31, 1, 14, 40003, 49154},
      {285, 65535, 16, 30, 16383, 14, 65538, 49152},  // longer than its distance: it repeats itself
      {284, 31, 5, 31, 12345, 14, 258, 61498},         // 227 + 31: Deflate64's symbol 284 reaches 258
      {284, 30, 5, 29, 8191, 13, 257, 32768},
  };
  std::uint64_t x = 99;
  Bytes noise;
  for (int i = 0; i < 65536; ++i) noise.push_back(static_cast<std::uint8_t>((x = x * 6364136223846793005ull + 1) >> 56));
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "length " << row.len << ", distance " << row.dist);
    BitWriter w;
    w.bits(1, 1).bits(1, 2);
    for (std::uint8_t b : noise) w.lit(b);
    w.len_sym(row.len_sym).bits(row.len_extra, row.len_bits).dist(row.dist_code).bits(row.dist_extra, row.dist_bits);
    w.lit('!').eob();
    Bytes want = noise;
    for (std::size_t i = 0; i < row.len; ++i) want.push_back(want[want.size() - row.dist]);
    want.push_back('!');
    auto r = unpack::unpack(9, w.out, want.size());
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(*r == want) << "first difference at byte " << first_difference(*r, want);
  }
}

// The lookup table must give what walking the per-length counts bit by bit
// gives, for complete, incomplete and over-subscribed sets of lengths alike.
TEST(Deflate64, LookupTableAgreesWithTheBitWalk) {
  using bk_core::inflate64::Huff;
  std::uint64_t x = 7;
  auto next = [&] { return static_cast<unsigned>((x = x * 6364136223846793005ull + 1442695040888963407ull) >> 33); };
  for (int round = 0; round < 300; ++round) {
    const unsigned n = 2 + next() % 300;
    std::vector<std::uint8_t> lens(n);
    const unsigned most = 1 + next() % 15;
    for (auto& l : lens) l = static_cast<std::uint8_t>(next() % 3 == 0 ? 0 : 1 + next() % most);
    if (round == 0) std::fill(lens.begin(), lens.end(), std::uint8_t{1});  // over-subscribed at length 1
    const Huff h = Huff::make(lens.data(), n);
    for (unsigned bits = 0; bits < (1u << Huff::kFastBits); ++bits) {
      std::uint32_t want = 0;
      int code = 0, first = 0, index = 0;
      for (unsigned len = 1; len <= Huff::kFastBits; ++len) {
        code |= static_cast<int>((bits >> (len - 1)) & 1);
        const int count = h.counts[len];
        if (code - count < first) {
          want = (len << 16) | h.symbols[static_cast<std::size_t>(index + (code - first))];
          break;
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
      }
      ASSERT_EQ(h.fast[bits], want) << "round " << round << ", bits " << bits;
    }
  }
}

// ---- LZMA ----

TEST(Lzma, Header) {
  Bytes nine = {9, 20, 5, 0, 93, 0, 0, 1, 0};
  EXPECT_EQ(unpack::unlzma(nine, 0).error(), "LZMA: a bad start of the stream");
  Bytes ten = nine;
  ten.push_back(0);
  EXPECT_TRUE(unpack::unlzma(ten, 0).ok());
  EXPECT_EQ(unpack::unlzma(Bytes{9, 20, 5, 0, 93, 0, 0, 1}, 0).error(), "LZMA: the data ends early");
  Bytes p224 = ten, p225 = ten;
  p224[4] = 224;
  p225[4] = 225;
  EXPECT_TRUE(unpack::unlzma(p224, 0).ok());
  EXPECT_EQ(unpack::unlzma(p225, 0).error(), "LZMA: bad properties");
  Bytes small = ten;
  small[2] = 4;
  EXPECT_EQ(unpack::unlzma(small, 0).error(), "LZMA: bad properties");
  Bytes past = ten;
  past[2] = 40;
  EXPECT_EQ(unpack::unlzma(past, 0).error(), "LZMA: bad properties");
  Bytes nonzero = ten;
  nonzero[9] = 1;
  EXPECT_EQ(unpack::unlzma(nonzero, 0).error(), "LZMA: a bad start of the stream");
  Bytes ff = ten;
  ff.insert(ff.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(unpack::unlzma(ff, 5).error(), "LZMA: a bad start of the stream");
}

TEST(Lzma, EndMarkerAndStatedSize) {
  Raw z = raw("lzma-eos-zeros.bin");
  auto ok = unpack::unlzma(z.data, z.size);
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(crc_of(*ok), z.crc);
  EXPECT_EQ(unpack::unlzma(z.data, z.size + 1).error(), "LZMA: less data than the zip says");
  EXPECT_EQ(unpack::unlzma(z.data, z.size - 1).error(), "LZMA: more data than the zip says");

  Raw t = raw("lzma-eos-text.bin");
  auto tr = unpack::unlzma(t.data, t.size);
  ASSERT_TRUE(tr.ok());
  EXPECT_EQ(crc_of(*tr), t.crc);
  // Versions and dictionary size play no part.
  Bytes v = t.data;
  v[0] = 0x55;
  v[1] = 0x66;
  v[5] = v[6] = v[7] = v[8] = 0;  // a dictionary smaller than the distances used
  auto vr = unpack::unlzma(v, t.size);
  ASSERT_TRUE(vr.ok());
  EXPECT_EQ(*vr, *tr);
  // Properties of 9 bytes: the stream starts at byte 13.
  Bytes nine = t.data;
  nine[2] = 9;
  nine.insert(nine.begin() + 9, {1, 2, 3, 4});
  auto nr = unpack::unlzma(nine, t.size);
  ASSERT_TRUE(nr.ok());
  EXPECT_EQ(*nr, *tr);
  // A stream cut short reads zeros and ends in one of the texts, never a crash.
  Bytes cut(t.data.begin(), t.data.begin() + 40);
  EXPECT_FALSE(unpack::unlzma(cut, t.size).ok());
}

// An LZMA stream of chosen bits, each coded with a probability of one half:
// the probability every model bit starts with, so the bits decode as written
// as long as none of the model's probabilities is used twice.
Bytes lzma_bits(const std::vector<int>& bits) {
  Bytes out = {9, 20, 5, 0, 93, 0, 0, 1, 0};  // lc 3, lp 0, pb 2
  std::uint64_t low = 0;
  std::uint32_t range = 0xFFFFFFFF;
  std::uint8_t cache = 0;
  std::uint64_t pending = 1;
  auto shift_low = [&] {
    if (static_cast<std::uint32_t>(low) < 0xFF000000u || (low >> 32) != 0) {
      const auto carry = static_cast<std::uint8_t>(low >> 32);
      for (std::uint8_t b = cache; pending != 0; --pending, b = 0xFF) out.push_back(static_cast<std::uint8_t>(b + carry));
      cache = static_cast<std::uint8_t>(low >> 24);
    }
    ++pending;
    low = (low & 0x00FFFFFF) << 8;
  };
  for (int b : bits) {
    const std::uint32_t bound = (range >> 11) * 1024;
    if (b) {
      low += bound;
      range -= bound;
    } else {
      range = bound;
    }
    for (; range < (1u << 24); range <<= 8) shift_low();
  }
  for (int i = 0; i < 5; ++i) shift_low();
  return out;
}

TEST(Lzma, RepeatsAndDistances) {
  // is-match 0 and the byte's bits, most significant first.
  const std::vector<int> a = {0, 0, 1, 1, 0, 0, 0, 0, 1}, b = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  auto cat = [](std::vector<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  // is-match 1, is-rep 0, length index 0 (choice 0, three low bits), then
  // the six bits of the position slot.
  const std::vector<int> match = {1, 0, 0, 0, 0, 0};
  struct Case {
    std::vector<int> bits;
    std::uint64_t size;
    std::string want;  // the output, or the error text
  };
  const Case cases[] = {
      // is-match 1, is-rep 1 before any byte.
      {{1, 1}, 4, "LZMA: a repeat at the start"},
      // A short repeat (is-rep 1, G0 0, rep0-long 0) of rep0 = 0.
      {cat({a, {1, 1, 0, 0}}), 2, "aa"},
      // Slot 3: distance 3, with one byte out.
      {cat({a, match, {0, 0, 0, 0, 1, 1}}), 4, "LZMA: a distance too far back"},
      // Slot 1: distance 1, two bytes. Then a repeated match of rep1 (G0 1,
      // G1 0), which is 0 and moves to the front, two bytes again; or of
      // rep2 (G1 1, G2 0), 0 too; or of rep3 (G2 1).
      {cat({a, b, match, {0, 0, 0, 0, 0, 1}, {1, 1, 1, 0, 0, 0, 0, 0}}), 6, "ababbb"},
      {cat({a, b, match, {0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 0, 0, 0, 0, 0}}), 6, "ababbb"},
      {cat({a, b, match, {0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 0, 0, 0, 0}}), 6, "ababbb"},
      // A match past the stated size.
      {cat({a, b, match, {0, 0, 0, 0, 0, 1}}), 3, "LZMA: more data than the zip says"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    auto r = unpack::unlzma(lzma_bits(c.bits), c.size);
    EXPECT_EQ(r.ok() ? std::string(r->begin(), r->end()) : r.error(), c.want);
  }
}

// An LZMA encoder of chosen steps (literals, matches of a given distance,
// repeats of a given slot), with the model's adaptive probabilities, so that
// a stream can take any kind of repeat at any point. It knows nothing of the
// repeat slots' contents: a step names its slot and the distance the stream
// means it to copy from, and the writer keeps the bytes those distances
// make, which are what a decoder must give back.
class LzmaWriter {
 public:
  LzmaWriter(unsigned lc, unsigned lp, unsigned pb) : lc_(lc), lp_(lp), pb_(pb), literal_(0x300u << (lc + lp), 1024) {
    for (auto* group : {&is_match_, &rep0_long_})
      for (auto& row : *group) std::fill(std::begin(row), std::end(row), 1024);
    for (auto* group : {&is_rep_, &g0_, &g1_, &g2_}) std::fill(std::begin(*group), std::end(*group), 1024);
    for (auto& row : slot_) std::fill(std::begin(row), std::end(row), 1024);
    std::fill(std::begin(special_), std::end(special_), 1024);
    std::fill(std::begin(align_), std::end(align_), 1024);
  }

  void literal(std::uint8_t byte) {
    const unsigned ps = pos_state();
    bit(is_match_[state_][ps], 0);
    const std::size_t pos = plain_.size();
    const unsigned prev = pos ? plain_[pos - 1] : 0;
    std::uint16_t* probs = literal_.data() + 0x300 * (((pos & ((1u << lp_) - 1)) << lc_) + (prev >> (8 - lc_)));
    if (state_ >= 7) {
      // Along the byte at the last distance until the first bit that differs.
      const unsigned match = plain_[pos - last_dist_];
      unsigned sym = 1;
      bool same = true;
      for (int i = 7; i >= 0; --i) {
        const unsigned b = (byte >> i) & 1, mb = (match >> i) & 1;
        bit(same ? probs[0x100 + (mb << 8) + sym] : probs[sym], b);
        sym = (sym << 1) | b;
        same = same && b == mb;
      }
    } else {
      tree(probs, 8, byte);
    }
    plain_.push_back(byte);
    state_ = state_ < 4 ? 0 : state_ < 10 ? state_ - 3 : state_ - 6;
  }
  // A new match: `dist` bytes back (1 = the byte before), `len` 2 to 273.
  void match(std::uint32_t dist, unsigned len) {
    const unsigned ps = pos_state();
    bit(is_match_[state_][ps], 1);
    bit(is_rep_[state_], 0);
    length(len_, len - 2, ps);
    state_ = state_ < 7 ? 7 : 10;
    const std::uint32_t d = dist - 1;
    unsigned slot = d;
    if (d >= 4) {
      const unsigned top = 31 - static_cast<unsigned>(__builtin_clz(d));
      slot = 2 * top + ((d >> (top - 1)) & 1);
    }
    tree(slot_[std::min(len - 2, 3u)], 6, slot);
    if (slot >= 4) {
      const unsigned nd = (slot >> 1) - 1;
      const std::uint32_t base = (2u | (slot & 1)) << nd, rest = d - base;
      if (slot < 14) {
        reverse(special_, base - slot - 1, nd, rest);
      } else {
        direct(rest >> 4, nd - 4);
        reverse(align_, 0, 4, rest & 15);
      }
    }
    copy(dist, len);
  }
  // A repeated match of repeat slot 0 to 3, which the stream means to be
  // `dist` bytes back.
  void repeat(unsigned slot, std::uint32_t dist, unsigned len) {
    const unsigned ps = pos_state();
    bit(is_match_[state_][ps], 1);
    bit(is_rep_[state_], 1);
    if (slot == 0) {
      bit(g0_[state_], 0);
      bit(rep0_long_[state_][ps], 1);
    } else {
      bit(g0_[state_], 1);
      bit(g1_[state_], slot != 1);
      if (slot != 1) bit(g2_[state_], slot == 3);
    }
    length(rep_len_, len - 2, ps);
    state_ = state_ < 7 ? 8 : 11;
    copy(dist, len);
  }
  // One byte from slot 0, meant to be `dist` bytes back.
  void short_repeat(std::uint32_t dist) {
    const unsigned ps = pos_state();
    bit(is_match_[state_][ps], 1);
    bit(is_rep_[state_], 1);
    bit(g0_[state_], 0);
    bit(rep0_long_[state_][ps], 0);
    state_ = state_ < 7 ? 9 : 11;
    copy(dist, 1);
  }

  // The entry's data: ZIP's LZMA header, the properties, the stream.
  Bytes data() {
    for (int i = 0; i < 5; ++i) shift_low();
    Bytes out = {9, 20, 5, 0, static_cast<std::uint8_t>(lc_ + 9 * (lp_ + 5 * pb_)), 0, 0, 1, 0};
    out.insert(out.end(), stream_.begin(), stream_.end());
    return out;
  }
  // The bytes the steps make.
  const Bytes& plain() const { return plain_; }

 private:
  struct LenCoder {
    std::uint16_t choice = 1024, choice2 = 1024;
    std::uint16_t low[16][8], mid[16][8], high[256];
    LenCoder() {
      for (auto& t : low) std::fill(std::begin(t), std::end(t), 1024);
      for (auto& t : mid) std::fill(std::begin(t), std::end(t), 1024);
      std::fill(std::begin(high), std::end(high), 1024);
    }
  };

  unsigned pos_state() const { return static_cast<unsigned>(plain_.size()) & ((1u << pb_) - 1); }
  void copy(std::uint32_t dist, unsigned len) {
    for (unsigned i = 0; i < len; ++i) plain_.push_back(plain_[plain_.size() - dist]);
    last_dist_ = dist;
  }
  void shift_low() {
    if (static_cast<std::uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
      const auto carry = static_cast<std::uint8_t>(low_ >> 32);
      for (std::uint8_t b = cache_; pending_ != 0; --pending_, b = 0xFF)
        stream_.push_back(static_cast<std::uint8_t>(b + carry));
      cache_ = static_cast<std::uint8_t>(low_ >> 24);
    }
    ++pending_;
    low_ = (low_ & 0x00FFFFFF) << 8;
  }
  void normalize() {
    for (; range_ < (1u << 24); range_ <<= 8) shift_low();
  }
  void bit(std::uint16_t& p, unsigned b) {
    const std::uint32_t bound = (range_ >> 11) * p;
    if (b) {
      low_ += bound;
      range_ -= bound;
      p = static_cast<std::uint16_t>(p - (p >> 5));
    } else {
      range_ = bound;
      p = static_cast<std::uint16_t>(p + ((2048 - p) >> 5));
    }
    normalize();
  }
  void direct(std::uint32_t v, unsigned bits) {
    for (unsigned i = bits; i-- > 0;) {
      range_ >>= 1;
      if ((v >> i) & 1) low_ += range_;
      normalize();
    }
  }
  // Most significant bit first over a tree indexed from 1.
  void tree(std::uint16_t* probs, unsigned bits, std::uint32_t v) {
    for (unsigned i = bits, m = 1; i-- > 0;) {
      const unsigned b = (v >> i) & 1;
      bit(probs[m], b);
      m = (m << 1) | b;
    }
  }
  // Least significant bit first over the tree at probs[at + 1] ...
  void reverse(std::uint16_t* probs, std::uint32_t at, unsigned bits, std::uint32_t v) {
    for (unsigned i = 0, m = 1; i < bits; ++i) {
      const unsigned b = (v >> i) & 1;
      bit(probs[at + m], b);
      m = (m << 1) | b;
    }
  }
  void length(LenCoder& c, unsigned index, unsigned ps) {
    if (index < 8) {
      bit(c.choice, 0);
      tree(c.low[ps], 3, index);
    } else if (index < 16) {
      bit(c.choice, 1);
      bit(c.choice2, 0);
      tree(c.mid[ps], 3, index - 8);
    } else {
      bit(c.choice, 1);
      bit(c.choice2, 1);
      tree(c.high, 8, index - 16);
    }
  }

  unsigned lc_, lp_, pb_;
  unsigned state_ = 0;
  std::uint32_t last_dist_ = 1;
  std::uint16_t is_match_[12][16], rep0_long_[12][16], is_rep_[12], g0_[12], g1_[12], g2_[12];
  std::uint16_t slot_[4][64], special_[114], align_[16];
  LenCoder len_, rep_len_;
  std::vector<std::uint16_t> literal_;
  Bytes plain_, stream_;
  std::uint64_t low_ = 0;
  std::uint32_t range_ = 0xFFFFFFFF;
  std::uint8_t cache_ = 0;
  std::uint64_t pending_ = 1;
};

// The four repeat slots, each holding another distance, before every kind of
// step that moves them: after it, each slot must hold the distance the
// format puts there. 24 letters, then matches of 3 bytes from 20, 15, 9
// and 4 back fill the slots (slot 0 holds 4, slot 1 9, slot 2 15, slot 3 20);
// the step under test follows, then a repeat of 3 bytes from one slot (or a
// short repeat, one byte from slot 0), which must copy from the distance
// the row gives for that slot.
TEST(Lzma, RepeatSlotsAfterEachKindOfStep) {
  enum Kind { kShort, kRep0, kRep1, kRep2, kRep3, kMatch };
  struct Row {
    const char* step;
    Kind kind;
    std::uint32_t dist;       // where the step copies from
    std::uint32_t after[4];   // the slots after it
  };
  const Row rows[] = {
      {"short repeat", kShort, 4, {4, 9, 15, 20}},
      {"repeat of slot 0", kRep0, 4, {4, 9, 15, 20}},
      {"repeat of slot 1", kRep1, 9, {9, 4, 15, 20}},
      {"repeat of slot 2", kRep2, 15, {15, 4, 9, 20}},
      {"repeat of slot 3", kRep3, 20, {20, 4, 9, 15}},
      {"match from 7 back", kMatch, 7, {7, 4, 9, 15}},
  };
  // lc, lp, pb: the usual 3, 0, 2, and others that move the literal
  // contexts and the position states.
  const unsigned props[][3] = {{3, 0, 2}, {0, 2, 0}, {8, 0, 4}, {1, 4, 1}};
  for (const auto& p : props) {
    for (const Row& row : rows) {
      for (unsigned probe = 0; probe < 5; ++probe) {  // slots 0 to 3, then a short repeat
        SCOPED_TRACE(testing::Message() << "lc " << p[0] << " lp " << p[1] << " pb " << p[2] << ", " << row.step
                                        << ", then " << (probe < 4 ? "a repeat of slot " : "a short repeat") << probe);
        LzmaWriter w(p[0], p[1], p[2]);
        for (char c = 'A'; c <= 'X'; ++c) w.literal(static_cast<std::uint8_t>(c));
        for (std::uint32_t d : {20u, 15u, 9u, 4u}) w.match(d, 3);
        switch (row.kind) {
          case kShort: w.short_repeat(row.dist); break;
          case kMatch: w.match(row.dist, 3); break;
          default: w.repeat(row.kind - kRep0, row.dist, 3); break;
        }
        // The fixture must tell the slots apart: every distance a slot may
        // hold copies other bytes here.
        const Bytes& before = w.plain();
        std::set<std::uint8_t> seen;
        for (std::uint32_t d : {4u, 7u, 9u, 15u, 20u}) seen.insert(before[before.size() - d]);
        ASSERT_EQ(seen.size(), 5u);
        if (probe < 4) {
          w.repeat(probe, row.after[probe], 3);
        } else {
          w.short_repeat(row.after[0]);
        }
        w.literal('!');  // after a repeat: along the byte at slot 0
        const Bytes want = w.plain();
        auto r = unpack::unlzma(w.data(), want.size());
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(std::string(r->begin(), r->end()), std::string(want.begin(), want.end()));
      }
    }
  }
}

// A range-coded stream cut short, or a stated size beyond what the stream
// holds, fails instead of decoding zeros read past the data's end (a few
// hundred bytes stating 4 GB once decoded 4 GB of zeros as a success). The
// claims here are 512 MiB, within the budget: one past it is refused before
// anything is decoded.
TEST(RangeCoded, DataEndingEarly) {
  const std::uint64_t kClaim = std::uint64_t{512} << 20;
  auto cut = [](const char* archive, const char* entry, double keep, std::uint64_t size = 0) {
    bk_core::zip::ZipEntry info;
    Bytes data = entry_data(archive, entry, &info);
    data.resize(static_cast<std::size_t>(static_cast<double>(data.size()) * keep));
    return std::make_tuple(info.method, data, size ? size : info.size);
  };
  struct Case {
    std::tuple<std::uint16_t, Bytes, std::uint64_t> input;
    const char* error;
  };
  const Case cases[] = {
      {cut("7z-lzma.zip", "text.txt", 0.5), "LZMA: the data ends early"},
      {cut("7z-lzma.zip", "text.txt", 0.75), "LZMA: the data ends early"},
      {cut("py-lzma.zip", "text.txt", 0.5), "LZMA: the data ends early"},
      {cut("7z-lzma.zip", "zeros.bin", 1.0, kClaim), "LZMA: less data than the zip says"},  // its end marker
      {cut("7z-lzma.zip", "zeros.bin", 1.0, ~std::uint64_t{0}), "LZMA: not enough memory"},
      {{14, Bytes{9, 20, 5, 0, 93, 0, 0, 1, 0, 0, 0, 0, 0, 0}, kClaim}, "LZMA: the data ends early"},
      {{98, Bytes{0xF1, 0x00, 0, 0, 0, 0}, kClaim}, "PPMd: the data ends early"},
      {cut("7z-ppmd.zip", "zeros.bin", 1.0, kClaim), "PPMd: the data ends early"},
      {cut("7z-ppmd.zip", "text.txt", 0.5), "PPMd: damaged data"},
      {cut("7z-ppmd-cutoff.zip", "vocab.txt", 0.5), "PPMd: damaged data"},
  };
  constexpr std::uint64_t kBudget = std::uint64_t{1} << 30;
  for (const Case& c : cases) {
    const auto& [method, data, size] = c.input;
    auto r = unpack::unpack(method, data, size, kBudget);
    ASSERT_FALSE(r.ok()) << c.error << " " << data.size();
    EXPECT_EQ(r.error(), c.error) << data.size();
  }
}

// ---- PPMd ----

TEST(Ppmd, Settings) {
  EXPECT_EQ(unpack::unppmd(Bytes{0}, 5).error(), "PPMd: the data ends early");
  EXPECT_EQ(unpack::unppmd(Bytes{0, 0}, 5).error(), "PPMd: unsupported settings (order 1, method 0)");
  EXPECT_EQ(unpack::unppmd(Bytes{0x05, 0x20}, 5).error(), "PPMd: unsupported settings (order 6, method 2)");
  EXPECT_EQ(unpack::unppmd(Bytes{0xFF, 0xFF}, 5).error(), "PPMd: unsupported settings (order 16, method 15)");
  auto empty = unpack::unppmd(Bytes{0xF1, 0x00}, 0);
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
  auto one = unpack::unppmd(Bytes{0xF1, 0x00, 0x00}, 1);  // the code reads as 0: the first symbol of the root
  ASSERT_TRUE(one.ok()) << one.error();
  EXPECT_EQ(*one, Bytes{0});
  // With no byte of the code at all, the one symbol needs more zeros past
  // the end than any complete stream does.
  EXPECT_EQ(unpack::unppmd(Bytes{0xF1, 0x00}, 1).error(), "PPMd: the data ends early");
  EXPECT_EQ(unpack::unppmd(Bytes{0xF1, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, 1).error(), "PPMd: a bad start of the stream");
}

TEST(Ppmd, ModelLayout) {
  bk_core::unpack::Ppmd8 m;
  ASSERT_TRUE(m.alloc(1 << 20));
  m.init(6, 0);
  EXPECT_EQ(m.units_start(), 4u + 1048576u - (1048576u / 96u) * 84u);
  EXPECT_EQ(m.min_context(), 4u + 1048576u - 12u);
  EXPECT_EQ(m.lo_unit(), m.units_start() + 1536u);
}

// Decodes a committed PPMd entry directly and reports how often memory ran out.
struct PpmdRun {
  Bytes out;
  unsigned restores = 0, cut_offs = 0;
};
PpmdRun ppmd_run(const Bytes& d, std::uint64_t size) {
  PpmdRun r;
  bk_core::unpack::Ppmd8 m;
  unsigned w = bk_core::load_u16le(d.data());
  EXPECT_TRUE(m.alloc((((w >> 4) & 0xFF) + 1) << 20));
  EXPECT_TRUE(m.start(d.data(), d.size(), 2, bk_core::limits::kPastEnd));
  m.init((w & 15) + 1, w >> 12);
  while (r.out.size() < size) {
    int c = m.decode_symbol();
    if (c < 0) break;
    r.out.push_back(static_cast<std::uint8_t>(c));
  }
  r.restores = m.restores;
  r.cut_offs = m.cut_offs;
  return r;
}

TEST(Ppmd, ExhaustedMemoryRestartsOrCutsOff) {
  bk_core::zip::ZipEntry e;
  Bytes restart = entry_data("7z-ppmd-restart.zip", "vocab.txt", &e);
  auto r = ppmd_run(restart, e.size);
  EXPECT_EQ(r.out.size(), e.size);
  EXPECT_GT(r.restores, 0u);
  EXPECT_EQ(r.cut_offs, 0u);
  Bytes cut = entry_data("7z-ppmd-cutoff.zip", "vocab.txt", &e);
  auto c = ppmd_run(cut, e.size);
  EXPECT_EQ(c.out.size(), e.size);
  EXPECT_GT(c.cut_offs, 0u);
  EXPECT_EQ(c.out, r.out);
}

TEST(Ppmd, EndMarkAndStatedSize) {
  bk_core::zip::ZipEntry e;
  Bytes d = entry_data("7z-ppmd.zip", "text.txt", &e);
  EXPECT_EQ(unpack::unppmd(d, e.size + 1).error(), "PPMd: the data ends early");
  auto shorter = unpack::unppmd(d, e.size - 10);
  ASSERT_TRUE(shorter.ok());
  auto full = unpack::unppmd(d, e.size);
  ASSERT_TRUE(full.ok());
  EXPECT_TRUE(std::equal(shorter->begin(), shorter->end(), full->begin()));
}

long max_rss_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST(Ppmd, LargeMemorySettingTouchesOnlyWhatItUses) {
  bk_core::zip::ZipEntry e;
  Bytes d = entry_data("7z-ppmd.zip", "text.txt", &e);
  auto small = unpack::unppmd(d, e.size);
  ASSERT_TRUE(small.ok());
  // The same stream under the 256 MiB setting: the model never runs out in
  // either, so it decodes alike.
  d[0] = static_cast<std::uint8_t>((d[0] & 0x0F) | 0xF0);
  d[1] = static_cast<std::uint8_t>((d[1] & 0xF0) | 0x0F);
  long before = max_rss_kb();
  auto big = unpack::unppmd(d, e.size);
  long after = max_rss_kb();
  ASSERT_TRUE(big.ok()) << big.error();
  EXPECT_EQ(*big, *small);
  EXPECT_LT(after - before, 100 * 1024) << "kilobytes of resident growth";
}

// ---- bzip2 ----

TEST(Bzip2, StreamsAndSizes) {
  Raw two = raw("bzip2-two-streams.bin");
  auto r = unpack::bunzip2(two.data, two.size);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(crc_of(*r), two.crc);
  // The first stream alone holds 2,000 bytes; the second is never read then.
  Bytes first_and_junk = two.data;
  auto one = unpack::bunzip2(first_and_junk, 2000);
  ASSERT_TRUE(one.ok()) << one.error();
  EXPECT_EQ(one->size(), 2000u);
  EXPECT_EQ(unpack::bunzip2(two.data, two.size + 1).error(), "BZip2: less data than the zip says");
  EXPECT_EQ(unpack::bunzip2(two.data, 1999).error(), "BZip2: more data than the zip says");

  // Find where the first stream ends (the second begins "BZh").
  std::size_t second = 4;
  while (!(two.data[second] == 'B' && two.data[second + 1] == 'Z' && two.data[second + 2] == 'h')) ++second;
  Bytes trailing(two.data.begin(), two.data.begin() + static_cast<std::ptrdiff_t>(second));
  trailing.insert(trailing.end(), {'x', 'y', 'z', 'w'});
  EXPECT_TRUE(unpack::bunzip2(trailing, 2000).ok());
  EXPECT_EQ(unpack::bunzip2(trailing, 2001).error(), "BZip2: not a bzip2 stream");
  trailing.resize(second + 2);
  trailing[second] = 'B';
  trailing[second + 1] = 'Z';
  EXPECT_EQ(unpack::bunzip2(trailing, 2001).error(), "BZip2: the data ends early");
}

TEST(Bzip2, Headers) {
  EXPECT_TRUE(unpack::bunzip2(text("not bzip2"), 0).ok());
  EXPECT_EQ(unpack::bunzip2(text("BZh0"), 5).error(), "BZip2: a bad block size");
  EXPECT_EQ(unpack::bunzip2(text("BZx9"), 5).error(), "BZip2: not a bzip2 stream");
  EXPECT_EQ(unpack::bunzip2(text("BZh9"), 5).error(), "BZip2: the data ends early");
  EXPECT_EQ(unpack::bunzip2(text("BZh9123456"), 5).error(), "BZip2: a bad block header");
  Raw two = raw("bzip2-two-streams.bin");
  Bytes randomised = two.data;
  randomised[4 + 6 + 4] |= 0x80;  // the bit after the block CRC
  EXPECT_EQ(unpack::bunzip2(randomised, two.size).error(),
            "BZip2: a randomised block (bzip2 0.9.0's), which is not supported");
  // A wrong block CRC changes nothing.
  Bytes crc = two.data;
  crc[4 + 6] ^= 0xFF;
  auto r = unpack::bunzip2(crc, two.size);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(crc_of(*r), two.crc);
  for (std::size_t cut = 0; cut < two.data.size(); cut += 97) {
    Bytes part(two.data.begin(), two.data.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(unpack::bunzip2(part, two.size).ok());
  }
}

// Inputs shaped to reach each path of the decoder, compressed by the
// system's bzip2: blocks of odd and even length (the walk takes two bytes a
// step), runs of four and more (the run-length stage, counts up to 255 and
// past), every byte value in an order that moves far down the move-to-front
// list, and a skewed spread of symbols whose rare ones get codes longer than
// the first table lookup covers, repeated data; small blocks (-1) and several
// of them.
TEST(Bzip2, ShapedInputsAgainstTheBzip2Tool) {
  ASSERT_TRUE(bktool::testing::have("bzip2")) << "bzip2 is not installed";
  bktool::testing::TempDir dir;
  std::uint32_t seed = 12345;
  auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  std::vector<std::pair<std::string, Bytes>> cases;
  for (std::size_t n : {1u, 2u, 3u, 4u, 5u, 8u, 9u}) cases.push_back({"same" + std::to_string(n), Bytes(n, 'a')});
  cases.push_back({"run255", Bytes(4 + 255, 'z')});
  cases.push_back({"run1000", Bytes(1000, 0)});
  Bytes all;
  for (int r = 0; r < 40; ++r)
    for (int v = 0; v < 256; ++v) all.push_back(static_cast<std::uint8_t>((v * 97 + r * 31) & 0xFF));
  cases.push_back({"every_byte", all});
  Bytes skewed;
  for (int i = 0; i < 300001; ++i) {
    // Mostly small values, a geometric tail over all 256.
    unsigned v = 0;
    while (v < 255 && (rnd() & 3) == 0) ++v;
    skewed.push_back(static_cast<std::uint8_t>(v * 37));
    if (rnd() % 50 == 0) skewed.insert(skewed.end(), 4 + rnd() % 300, static_cast<std::uint8_t>(v));
  }
  // Repeated data: the block's rows form several equal cycles, which the
  // walk of a large block must repeat rather than cover.
  Bytes ab;
  for (int i = 0; i < 100000; ++i) ab.insert(ab.end(), {'a', 'b'});
  cases.push_back({"ab_repeated", ab});
  Bytes chunk;
  for (int i = 0; i < 997; ++i) chunk.push_back(static_cast<std::uint8_t>(rnd()));
  Bytes repeated;
  for (int i = 0; i < 300; ++i) repeated.insert(repeated.end(), chunk.begin(), chunk.end());
  cases.push_back({"chunk_repeated", repeated});
  cases.push_back({"skewed_odd", skewed});
  skewed.push_back('x');
  cases.push_back({"skewed_even", skewed});
  for (const auto& [name, data] : cases) {
    for (const char* level : {"-1", "-9"}) {
      const auto raw_path = dir.path() / name;
      bktool::testing::write_file(raw_path, data);
      const auto packed = bktool::testing::shell("bzip2 " + std::string(level) + " -c '" + raw_path.string() + "'");
      ASSERT_EQ(packed.status, 0) << name;
      Bytes in(packed.out.begin(), packed.out.end());
      auto r = unpack::bunzip2(in, data.size());
      ASSERT_TRUE(r.ok()) << name << " " << level << ": " << r.error();
      EXPECT_TRUE(*r == data) << name << " " << level;
    }
  }
}

// ---- 7-Zip's archives of a generated corpus ----

// A 64-bit linear congruential generator; its high half is the output.
struct Lcg {
  std::uint64_t x;
  std::uint32_t next() {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(x >> 32);
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }
};

// Prose of n bytes: words of a fixed list, the earlier ones more often (the
// lesser of two draws), in sentences with numbers now and then, in lines of
// about 70 characters.
void put_text(Bytes& out, Lcg& r, std::size_t n) {
  static constexpr std::string_view kWords[] = {
      "the",       "of",         "and",         "to",          "a",           "in",           "is",
      "that",      "for",        "it",          "as",          "was",         "with",         "be",
      "by",        "on",         "not",         "he",          "this",        "are",          "or",
      "his",       "from",       "at",          "which",       "but",         "have",         "an",
      "had",       "they",       "you",         "were",        "their",       "one",          "all",
      "we",        "green",      "course",      "hole",        "club",        "fairway",      "bunker",
      "putting",   "members",    "weather",     "visitor",     "greens",      "staff",        "building",
      "clubhouse", "tournament", "season",      "ground",      "keeper",      "rough",        "water",
      "bridge",    "flag",       "score",       "handicap",    "windmill",    "tropical",     "desert",
      "links",     "parkland",   "sponsor",     "caddie",      "trophy",      "spectators",   "irrigation",
      "landscape", "architecture", "maintenance", "membership", "accommodation", "refreshments", "championship"};
  constexpr auto kCount = static_cast<std::uint32_t>(std::size(kWords));
  const std::size_t end = out.size() + n;
  bool sentence = true;
  std::size_t line = 0;
  while (out.size() < end) {
    const std::string_view w = kWords[std::min(r.below(kCount), r.below(kCount))];
    const std::size_t at = out.size();
    out.insert(out.end(), w.begin(), w.end());
    if (sentence) out[at] = static_cast<std::uint8_t>(out[at] - 'a' + 'A');
    line += w.size();
    sentence = false;
    const std::uint32_t p = r.below(100);
    if (p < 8) {
      out.push_back('.');
      sentence = true;
    } else if (p < 14) {
      out.push_back(',');
    } else if (p < 16) {
      const std::string number = " " + std::to_string(r.below(100000));
      out.insert(out.end(), number.begin(), number.end());
      line += number.size();
    }
    if (line > 64 + r.below(12)) {
      out.push_back('\n');
      line = 0;
    } else {
      out.push_back(' ');
      ++line;
    }
  }
  out.resize(end);
}

void put_noise(Bytes& out, Lcg& r, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(r.next()));
}

// Records of 24 bytes: a counting id, a kind and flags from small sets, a
// value that wanders, a word that is mostly 0, a name from a short list.
void put_records(Bytes& out, Lcg& r, std::size_t count) {
  static constexpr std::string_view kNames[] = {"oak", "pine", "birch", "palm", "cactus", "reed", "heather"};
  auto put32 = [&](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  std::int32_t value = 1000;
  for (std::size_t i = 0; i < count; ++i) {
    put32(static_cast<std::uint32_t>(100000 + 3 * i));
    out.push_back(static_cast<std::uint8_t>(r.below(5)));
    out.push_back(static_cast<std::uint8_t>(0x40 | (r.below(4) << 2)));
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(i));
    value += static_cast<std::int32_t>(r.below(21)) - 10;
    put32(static_cast<std::uint32_t>(value));
    put32(r.below(8) == 0 ? r.next() : 0);
    const std::string_view name = kNames[r.below(7)];
    for (std::size_t k = 0; k < 8; ++k) out.push_back(k < name.size() ? static_cast<std::uint8_t>(name[k]) : 0);
  }
}

// n bytes of pieces of 300 to 1,800 bytes copied from `nearest` to
// `farthest` bytes back, between a few bytes of noise: with noise before
// them, that place is the only earlier one with their bytes, so an encoder
// must match that far back.
void put_far_repeats(Bytes& out, Lcg& r, std::size_t n, std::uint32_t nearest, std::uint32_t farthest) {
  const std::size_t end = out.size() + n;
  while (out.size() < end) {
    const std::size_t from = out.size() - (nearest + r.below(farthest - nearest + 1));
    for (std::size_t i = 0, len = 300 + r.below(1500); i < len; ++i) out.push_back(out[from + i]);
    put_noise(out, r, 1 + r.below(40));
  }
  out.resize(end);
}

// Runs of one byte, long and of every length to 300, and of short patterns.
void put_runs(Bytes& out, Lcg& r) {
  out.insert(out.end(), 70000, 0);
  put_text(out, r, 500);
  out.insert(out.end(), 5000, 0xFF);
  for (int i = 0; i < 5000; ++i) out.insert(out.end(), {'a', 'b'});
  for (int i = 0; i < 3000; ++i) out.insert(out.end(), {1, 2, 3});
  for (int i = 0; i < 2000; ++i) out.insert(out.end(), {'x', 'y', 'z', 'z', 'y', 'x', 0});
  for (std::uint32_t n = 1; n <= 300; ++n) out.insert(out.end(), n, static_cast<std::uint8_t>(n * 7));
}

// About a megabyte of data that takes each decoder down its rarer paths:
// prose, records and noise in turn (the PPMd model and the LZMA state meet
// every change of kind), repeats 32,769 to 65,536 bytes back (Deflate64's
// distance codes 30 and 31) and from everywhere before (LZMA's far position
// slots), long runs, and more than a small PPMd model can hold. 7-Zip's
// Deflate64 encoder matches 257 bytes at most, so its long length code is
// left to the table of Deflate64.LongLengthsAndFarDistancesCopyTheRightBytes.
const Bytes& corpus() {
  static const Bytes data = [] {
    Lcg r{20240611};
    Bytes out;
    out.reserve(1100000);
    put_text(out, r, 200000);
    put_records(out, r, 4000);
    put_noise(out, r, 65536);
    put_far_repeats(out, r, 70000, 32769, 65536);
    put_runs(out, r);
    put_text(out, r, 150000);
    put_noise(out, r, 30000);
    put_far_repeats(out, r, 40000, 49153, 65536);
    put_records(out, r, 3000);
    put_text(out, r, 100000);
    put_far_repeats(out, r, 50000, 65537, static_cast<std::uint32_t>(out.size()) - 2000);
    return out;
  }();
  return data;
}

// One archive of the corpus as 7-Zip makes it.
struct SevenZip {
  const char* name;
  const char* switches;  // 7z's, after -tzip
  std::uint16_t method;  // the ZIP method the entry must have
  // For PPMd: what the model must meet on the way.
  enum Memory { kNoModel, kEnough, kRestart, kCutOff } memory = kNoModel;
};
void PrintTo(const SevenZip& c, std::ostream* os) { *os << c.name; }

class SevenZipArchives : public testing::TestWithParam<SevenZip> {};

// The corpus packed by 7z in the test, read back through the ZIP reader and
// compared byte for byte.
TEST_P(SevenZipArchives, DecodeToTheCorpus) {
  const SevenZip& c = GetParam();
  ASSERT_TRUE(bktool::testing::have("7z")) << "7z is not installed (p7zip-full, deps/test)";
  bktool::testing::TempDir dir;
  bktool::testing::write_file(dir.path() / "corpus.bin", corpus());
  const auto made = bk_core::testing::seven_zip(dir.path(), c.switches, "corpus.bin", "corpus.zip");
  ASSERT_EQ(made.status, 0) << made.out;
  const std::string archive = bktool::testing::slurp(dir.path() / "corpus.zip");
  auto z = bk_core::zip::Zip::open(Bytes(archive.begin(), archive.end()));
  ASSERT_TRUE(z.ok()) << z.error();
  ASSERT_EQ(z->entries.count("corpus.bin"), 1u);
  const bk_core::zip::ZipEntry e = z->entries.at("corpus.bin");
  ASSERT_EQ(e.method, c.method) << "7z packed the corpus with another method";
  auto r = z->read_or_error("corpus.bin");
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r->size(), corpus().size());
  EXPECT_TRUE(*r == corpus()) << "first difference at byte " << first_difference(*r, corpus());
  if (c.memory == SevenZip::kNoModel) return;
  // The model met what the case is there for.
  auto data = z->entry_data("corpus.bin");
  ASSERT_TRUE(data.ok()) << data.error();
  const PpmdRun run = ppmd_run(Bytes(data->begin(), data->end()), e.size);
  EXPECT_TRUE(run.out == corpus());
  EXPECT_EQ(run.restores > 0, c.memory != SevenZip::kEnough) << run.restores << " times out of memory";
  EXPECT_EQ(run.cut_offs > 0, c.memory == SevenZip::kCutOff) << run.cut_offs << " cut-offs";
}

// Every method the ZIP reader takes, each of 7-Zip's encoders at settings
// that take the decoder down different paths: BZip2's small and large
// blocks; LZMA's fast and best parsers and other literal and position bits;
// PPMd's orders 2 to 16 with memory that suffices, that runs out and
// restarts the model (7-Zip's default), or that runs out and cuts the model
// down (-ma=1).
INSTANTIATE_TEST_SUITE_P(
    Corpus, SevenZipArchives,
    testing::Values(SevenZip{"copy", "-mm=Copy", 0}, SevenZip{"deflate", "-mm=Deflate", 8},
                    SevenZip{"deflate64", "-mm=Deflate64", 9}, SevenZip{"bzip2_mx1", "-mm=BZip2 -mx1", 12},
                    SevenZip{"bzip2_mx9", "-mm=BZip2 -mx9", 12}, SevenZip{"lzma_mx1", "-mm=LZMA -mx1", 14},
                    SevenZip{"lzma_mx9", "-mm=LZMA -mx9", 14},
                    SevenZip{"lzma_lc0_lp2_pb0", "-mm=LZMA -mlc=0 -mlp=2 -mpb=0", 14},
                    SevenZip{"lzma_lc8_lp0_pb4", "-mm=LZMA -mlc=8 -mlp=0 -mpb=4", 14},
                    SevenZip{"ppmd_o2_16m", "-mm=PPMd -mo=2 -mmem=16m", 98, SevenZip::kEnough},
                    SevenZip{"ppmd_o6_1m", "-mm=PPMd -mo=6 -mmem=1m", 98, SevenZip::kRestart},
                    SevenZip{"ppmd_o6_16m", "-mm=PPMd -mo=6 -mmem=16m", 98, SevenZip::kEnough},
                    SevenZip{"ppmd_o8_2m_cut_off", "-mm=PPMd -mo=8 -mmem=2m -ma=1", 98, SevenZip::kCutOff},
                    SevenZip{"ppmd_o16_1m_cut_off", "-mm=PPMd -mo=16 -mmem=1m -ma=1", 98, SevenZip::kCutOff},
                    SevenZip{"ppmd_o16_16m", "-mm=PPMd -mo=16 -mmem=16m", 98, SevenZip::kRestart}),
    [](const testing::TestParamInfo<SevenZip>& info) { return std::string(info.param.name); });

// ---- dispatch ----

using bk_core::testing::deflate_raw;

TEST(Unpack, MethodsAndMessages) {
  Bytes ten = text("0123456789");
  EXPECT_EQ(unpack::unpack(0, ten, 12).error(), "stored: the data ends early");
  EXPECT_EQ(*unpack::unpack(0, ten, 4), text("0123"));
  EXPECT_EQ(unpack::unpack(8, deflate_raw(ten), 12).error(), "Deflate: less data than the zip says");
  EXPECT_EQ(unpack::unpack(8, deflate_raw(text("0123456789abc")), 12).error(), "Deflate: less data than the zip says");
  EXPECT_EQ(*unpack::unpack(8, deflate_raw(ten), 10), ten);
  EXPECT_EQ(unpack::unpack(8, deflate_raw(Bytes(2000)), 10).error().rfind("deflate: ", 0), 0u);
  EXPECT_EQ(unpack::unpack(8, Bytes{0xFF, 0xFF}, 10).error().rfind("deflate: ", 0), 0u);
  EXPECT_EQ(unpack::unpack(93, ten, 1).error(), "Zstandard is not supported");
  EXPECT_EQ(unpack::unpack(95, ten, 1).error(), "XZ is not supported");
  EXPECT_EQ(unpack::unpack(99, ten, 1).error(), "AES encryption is not supported");
  EXPECT_EQ(unpack::unpack(1, ten, 1).error(), "compression method 1 is not supported");
  EXPECT_EQ(unpack::method_name(0), "stored");
  EXPECT_EQ(unpack::method_name(12), "BZip2");
  // A decoder's own text passes through unchanged.
  EXPECT_EQ(unpack::unpack(12, text("BZh0"), 3).error(), "BZip2: a bad block size");
}

}  // namespace
