#include "files/zip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "archive/unpack.h"
#include "files/fsutil.h"

#include "testing/large_blocks.h"
#include "testing/run.h"
#include "testing/zip.h"


namespace {
using bk_core::Bytes;
using bk_core::zip::Zip;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

using bk_core::testing::deflate_raw;
using bk_core::testing::peak_held;
using Item = bk_core::testing::ZipItem;
Bytes build(const std::vector<Item>& items) { return bk_core::testing::build_zip(items); }

TEST(Zip, IndexFromCentralDirectory) {
  auto z = Zip::open(build({{"b.txt", 0, text("bee"), 3}, {"A.txt", 0, text("a"), 1}, {"b.txt", 0, text("second"), 6},
                            {"../up.txt", 0, text("x"), 1}, {"/abs.txt", 0, text("x"), 1}, {"c:/d.txt", 0, text("x"), 1},
                            {"dir\\..\\x", 0, text("x"), 1}, {std::string("nul\0x", 5), 0, text("x"), 1},
                            {"ok..name", 0, text("fine"), 4}}));
  ASSERT_TRUE(z.ok()) << z.error();
  std::vector<std::string> names;
  for (const auto& [n, e] : z->entries) names.push_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "b.txt", "ok..name"}));
  EXPECT_EQ(*z->read("b.txt"), text("bee"));  // the first of two equal names
  EXPECT_FALSE(z->read("a.txt"));              // names are exact
  EXPECT_FALSE(z->read("../up.txt"));
  EXPECT_FALSE(Zip::open(text("PK\x05\x06 too short")).ok());
  EXPECT_FALSE(Zip::open(Bytes(100, 0)).ok());
}

TEST(Zip, LocalHeaderBounds) {
  Bytes arch = build({{"a", 0, text("hello"), 5}});
  auto z = Zip::open(arch);
  ASSERT_TRUE(z.ok());
  Zip bad = *z;
  bad.entries["a"].offset = bad.data.size() - 2;
  EXPECT_FALSE(bad.read("a"));
  bad.entries["a"].offset = 1;  // not at a signature
  EXPECT_FALSE(bad.read("a"));
  bad.entries["a"].offset = ~std::uint64_t{0} - 10;  // sums would wrap
  EXPECT_FALSE(bad.read("a"));
  bad = *z;
  bad.entries["a"].compressed_size = bad.data.size();
  EXPECT_FALSE(bad.read("a"));
  // A stored entry is its compressed bytes whatever size is stated.
  bad = *z;
  bad.entries["a"].size = 99;
  EXPECT_EQ(*bad.read("a"), text("hello"));
  bad.entries["a"].compressed_size = 3;
  EXPECT_EQ(*bad.read("a"), text("hel"));
}

TEST(Zip, DeflateCap) {
  // Stated size 0 may inflate to 1,026 bytes; stated 100 to 1,224.
  auto z = Zip::open(build({{"s0a", 8, deflate_raw(Bytes(1026, 'x')), 0},
                            {"s0b", 8, deflate_raw(Bytes(1027, 'x')), 0},
                            {"s100a", 8, deflate_raw(Bytes(1224, 'x')), 100},
                            {"s100b", 8, deflate_raw(Bytes(1225, 'x')), 100},
                            {"bad", 8, text("\xff\xff"), 5},
                            {"short", 8, deflate_raw(text("abc")), 50}}));
  ASSERT_TRUE(z.ok());
  EXPECT_EQ(z->read("s0a")->size(), 1026u);
  EXPECT_FALSE(z->read("s0b"));
  EXPECT_EQ(z->read("s100a")->size(), 1224u);
  EXPECT_FALSE(z->read("s100b"));
  EXPECT_FALSE(z->read("bad"));
  EXPECT_EQ(*z->read("short"), text("abc"));  // the size is not compared here
}

TEST(Zip, OtherMethodsAndEncryption) {
  auto z = Zip::open(build({{"zstd", 93, text("x"), 1},
                            {"enc", 0, text("ciphertext"), 10, 1},
                            {"lzma-short", 14, Bytes{9, 20, 5, 0, 93, 0, 0, 1, 0, 0}, 0}}));
  ASSERT_TRUE(z.ok());
  EXPECT_FALSE(z->read("zstd"));
  EXPECT_EQ(z->read_or_error("zstd").error(), "Zstandard is not supported");
  EXPECT_FALSE(z->read("enc"));
  EXPECT_EQ(z->read_or_error("enc").error(), "enc is encrypted, which is not supported");
  EXPECT_TRUE(z->read("lzma-short")->empty());
}

// An entry is held to the budget it is given: one that must have its stated
// size is refused before it is decompressed when that does not fit, and a
// Deflate entry, which may come out at another size than it says, is read
// while its output fits, counting the old block while it grows.
TEST(Zip, HeldToTheBudget) {
  constexpr std::uint32_t kStated = 1500000000;  // 1.5 GB from a few bytes
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  auto z = Zip::open(build({{"huge", 8, deflate_raw(Bytes(1000, 0)), kStated},
                            {"huge-lzma", 14, Bytes{9, 20, 5, 0, 93, 0, 0, 1, 0, 0}, kStated},
                            {"huge-bzip2", 12, text("BZh9"), kStated},
                            {"stored", 0, Bytes(100, 'x'), 100},
                            {"grows", 8, deflate_raw(Bytes(400, 'x')), 300}}));
  ASSERT_TRUE(z.ok());
  struct Case {
    const char* name;
    std::uint64_t budget;
    std::string want;  // the size that comes out, or the error
  } cases[] = {
      {"huge", kGiB, "1000"},  // the size is only a claim here
      {"huge", 1000, "1000"},
      {"huge-lzma", kGiB, "not enough memory"},
      {"huge-bzip2", kGiB, "not enough memory"},
      {"stored", 99, "not enough memory"},
      {"stored", 100, "100"},
      {"grows", 299, "not enough memory"},
      {"grows", 350, "not enough memory"},
      {"grows", 400, "not enough memory"},  // the block it outgrows is held while it moves
      {"grows", 1000, "400"},
  };
  const std::map<std::string, Bytes> content = {
      {"huge", Bytes(1000, 0)}, {"stored", Bytes(100, 'x')}, {"grows", Bytes(400, 'x')}};
  for (const Case& c : cases) {
    auto r = z->read_or_error(c.name, c.budget);
    EXPECT_EQ(r ? std::to_string(r->size()) : r.error(), c.want) << c.name << " within " << c.budget;
    if (r) {
      EXPECT_EQ(*r, content.at(c.name)) << c.name << " within " << c.budget;
    }
  }
}

Bytes vector_file(const std::string& name) {
  auto b = bk_core::fsutil::imp::read(std::string(BK_SOURCE_DIR) + "/testdata/files/" + name);
  EXPECT_TRUE(b) << name;
  return b.value_or(Bytes{});
}

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// 80 MiB, more than an output's first reservation for a size it only
// claims: zeros but for the number of each 4 KiB unit at its start, so that
// bytes put in the wrong place show.
const Bytes& large_file() {
  static const Bytes b = [] {
    Bytes v(80 * kMiB);
    for (std::size_t i = 0; i < v.size(); i += 4096) {
      const auto unit = static_cast<std::uint32_t>(i / 4096);
      std::memcpy(&v[i], &unit, sizeof unit);
    }
    return v;
  }();
  return b;
}

// Read within a budget: the size that comes out (checked against `want`
// when it is the whole size) or the error; the blocks never pass the budget.
std::string read_within(const Zip& z, const std::string& name, std::uint64_t budget, const Bytes& want,
                        std::uint64_t* held = nullptr) {
  bk_core::Result<Bytes> r = bk_core::err("not read");
  const std::uint64_t peak = peak_held([&] { r = z.read_or_error(name, budget); });
  if (held) *held = peak;
  EXPECT_LE(peak, budget) << name << " within " << budget;
  if (!r) return r.error();
  if (r->size() == want.size()) {
    EXPECT_TRUE(*r == want) << name << " within " << budget;
  }
  return std::to_string(r->size());
}

// A Deflate entry that states 50 MiB and inflates to 80 MiB: its output
// outgrows the first block, and the old block counts while the bytes move.
TEST(Zip, DeflateGrowingPastItsStatedSize) {
  auto z = Zip::open(build({{"grows", 8, deflate_raw(large_file()), 50 * kMiB}}));
  ASSERT_TRUE(z.ok());
  for (const auto& [budget, want] :
       {std::pair{200 * kMiB, std::string("83886080")}, std::pair{120 * kMiB, std::string("not enough memory")},
        std::pair{60 * kMiB, std::string("not enough memory")}})
    EXPECT_EQ(read_within(*z, "grows", budget, large_file()), want) << budget;
}

// A Deflate entry is read whatever size it states: a ZIP64 size of 2^64 - 1
// or 3 GiB from a stream of "hello", within budgets far below the claims.
TEST(Zip, DeflateStatingMoreThanTheBudget) {
  auto z = Zip::open(build({{"zip64", 8, deflate_raw(text("hello")), ~std::uint64_t{0}},
                            {"3g", 8, deflate_raw(text("hello")), std::uint64_t{3} << 30}}));
  ASSERT_TRUE(z.ok());
  EXPECT_EQ(z->entries.at("zip64").size, ~std::uint64_t{0});
  for (const char* name : {"zip64", "3g"}) {
    for (std::uint64_t budget : {256 * kMiB, std::uint64_t{64}})
      EXPECT_EQ(read_within(*z, name, budget, text("hello")), "5");
    EXPECT_EQ(z->read(name), text("hello")) << "within the live budget";
  }
}

// A PPMd model is held beside the output: an entry whose output fits the
// budget alone but not beside its model is refused.
TEST(Zip, PpmdModelCountsAgainstTheBudget) {
  auto z = Zip::open(vector_file("7z-ppmd.zip"));
  ASSERT_TRUE(z.ok()) << z.error();
  const auto& e = z->entries.at("text.txt");
  ASSERT_EQ(e.method, 98);
  auto data = z->entry_data("text.txt");
  ASSERT_TRUE(data.ok());
  const std::uint64_t model = std::uint64_t{((bk_core::load_u16le(data->data()) >> 4) & 0xFFu) + 1} << 20;
  EXPECT_EQ(z->read_or_error("text.txt", model + e.size).value().size(), e.size);
  EXPECT_EQ(z->read_or_error("text.txt", model + e.size - 1).error(), "not enough memory");
  EXPECT_EQ(z->read_or_error("text.txt", e.size).error(), "not enough memory");
}

// Entries of every method that 7-Zip packs an 80 MiB file in: within a
// budget of 120 MiB each decodes exactly, though a growth from a smaller
// block would have needed more; within 79 MiB each gives "not enough
// memory", and an entry that must have its stated size is refused before
// any block is taken. At the entry's own size a stored, Deflate or BZip2
// entry decodes exactly; one whose decoder needs a little more room than
// the output (the pieces of an LZ match, a PPMd model) decodes or is
// refused before any block is taken. No block passes the budget.
TEST(Zip, LargeEntriesHeldToTheBudgetWhileTheyDecode) {
  ASSERT_TRUE(bktool::testing::have("7z")) << "7z is not installed (p7zip-full, deps/test)";
  bktool::testing::TempDir dir;
  bktool::testing::write_file(dir.path() / "large.bin", large_file());
  const struct {
    const char* switches;
    std::uint16_t method;
  } methods[] = {{"-mm=Copy", 0},   {"-mm=Deflate -mx1", 8}, {"-mm=Deflate64 -mx1", 9},
                 {"-mm=BZip2", 12}, {"-mm=LZMA -mx1", 14},   {"-mm=PPMd -mmem=1m", 98}};
  for (const auto& m : methods) {
    const std::string archive = std::to_string(m.method) + ".zip";
    const auto made = bk_core::testing::seven_zip(dir.path(), m.switches, "large.bin", archive);
    ASSERT_EQ(made.status, 0) << made.out;
    const std::string bytes = bktool::testing::slurp(dir.path() / archive);
    auto z = Zip::open(Bytes(bytes.begin(), bytes.end()));
    ASSERT_TRUE(z.ok()) << z.error();
    ASSERT_EQ(z->entries.at("large.bin").method, m.method) << m.switches;
    EXPECT_EQ(read_within(*z, "large.bin", 120 * kMiB, large_file()), "83886080") << m.switches;
    std::uint64_t held = 0;
    EXPECT_EQ(read_within(*z, "large.bin", 79 * kMiB, large_file(), &held), "not enough memory") << m.switches;
    if (m.method != 8) {
      EXPECT_EQ(held, 0u) << m.switches << " is refused only after it decodes";
    }
    const std::string tight = read_within(*z, "large.bin", 80 * kMiB, large_file(), &held);
    if (m.method == 0 || m.method == 8 || m.method == 12) {
      EXPECT_EQ(tight, "83886080") << m.switches << " within its own size";
    } else if (tight != "83886080") {
      EXPECT_EQ(tight, "not enough memory") << m.switches;
      EXPECT_EQ(held, 0u) << m.switches << " is refused only after it decodes";
    }
  }
}

// Archives with ZIP64 end records, from Info-ZIP (forced on a small archive)
// and from Python (65,536 entries, more than the end record can count).
TEST(Zip, Zip64EndRecords) {
  auto info = Zip::open(vector_file("infozip-zip64.zip"));
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_EQ(info->entries.size(), 6u);
  auto text_txt = info->read("text.txt");
  ASSERT_TRUE(text_txt);
  EXPECT_EQ(text_txt->size(), 6000u);

  // The Python archive is kept LZMA-compressed; raw.tsv gives its size.
  std::ifstream m(std::string(BK_SOURCE_DIR) + "/testdata/files/raw.tsv");
  std::string line, name, method, size;
  while (std::getline(m, line)) {
    std::istringstream row(line);
    std::getline(row, name, '\t');
    std::getline(row, method, '\t');
    std::getline(row, size, '\t');
    if (name == "py-zip64-65536.zip.lzma") break;
  }
  ASSERT_EQ(name, "py-zip64-65536.zip.lzma");
  auto archive = bk_core::unpack::unlzma(vector_file(name), std::stoull(size));
  ASSERT_TRUE(archive.ok()) << archive.error();
  auto many = Zip::open(std::move(*archive));
  ASSERT_TRUE(many.ok()) << many.error();
  EXPECT_EQ(many->entries.size(), 65536u);
  for (const char* n : {"0", "fffe", "ffff"}) EXPECT_EQ(many->read(n), text("x")) << n;

  // A locator that points past the archive, or at something that is not a
  // ZIP64 end record, is refused rather than read as the 32-bit fields.
  Bytes arch = vector_file("infozip-zip64.zip");
  std::size_t locator = arch.size() - 22 - 20;
  ASSERT_EQ(bk_core::load_u32le(arch.data() + locator), 0x07064B50u);
  for (std::uint64_t at : {std::uint64_t{arch.size()}, std::uint64_t{0}, ~std::uint64_t{0}}) {
    Bytes bad = arch;
    for (int k = 0; k < 8; ++k) bad[locator + 8 + k] = static_cast<std::uint8_t>(at >> (8 * k));
    auto z = Zip::open(bad);
    ASSERT_FALSE(z.ok()) << at;
    EXPECT_EQ(z.error(), "a damaged ZIP64 end of central directory");
  }
}

TEST(Zip, SafeNames) {
  for (const char* ok : {"a", "a/b.txt", "..a", "a..", "a/.../b", "gfx/x y.png"}) EXPECT_TRUE(bk_core::zip::safe_name(ok)) << ok;
  for (const char* no : {"", "..", "a/..", "../a", "a/../b", "a\\..\\b", "/a", "\\a", "C:a", "z:\\a"})
    EXPECT_FALSE(bk_core::zip::safe_name(no)) << no;
}

}  // namespace
