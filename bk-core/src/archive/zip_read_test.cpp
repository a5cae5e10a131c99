#include "files/zip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "archive/unpack.h"
#include "files/fsutil.h"

#include "testing/zip.h"

namespace {
using bk_core::Bytes;
using bk_core::zip::Zip;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

using bk_core::testing::deflate_raw;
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

// An entry is held to the budget it is given: one whose stated size does
// not fit is refused before it is decompressed, and a Deflate entry, which
// may come out larger than it says, no further than the budget either.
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
      {"huge", kGiB, "not enough memory"},
      {"huge", 4 * kGiB, "1000"},  // the size is not compared here
      {"huge-lzma", kGiB, "not enough memory"},
      {"huge-bzip2", kGiB, "not enough memory"},
      {"stored", 99, "not enough memory"},
      {"stored", 100, "100"},
      {"grows", 299, "not enough memory"},
      {"grows", 350, "not enough memory"},
      {"grows", 400, "400"},
  };
  for (const Case& c : cases) {
    auto r = z->read_or_error(c.name, c.budget);
    EXPECT_EQ(r ? std::to_string(r->size()) : r.error(), c.want) << c.name << " within " << c.budget;
    EXPECT_EQ(z->read(c.name, c.budget).has_value(), r.ok()) << c.name;
  }
}

Bytes vector_file(const std::string& name) {
  auto b = bk_core::fsutil::imp::read(std::string(BK_SOURCE_DIR) + "/testdata/files/" + name);
  EXPECT_TRUE(b) << name;
  return b.value_or(Bytes{});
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
