/*
 * Tests the ZIP reader against archives assembled in memory. build writes each Item as a local
 * header with its data plus a matching central-directory record, and deflate_raw supplies raw
 * deflate streams for method 8. Zip::open indexes the central directory, and the tests then call
 * read or read_or_error, sometimes after editing a copy's entries so they point outside the data.
 * The cases cover which names get indexed, local-header bounds, the inflate size cap, unsupported
 * methods and encryption, and safe_name's verdicts.
 */
#include "zip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

namespace {
using bk_core::Bytes;
using bk_core::zip::Zip;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Little-endian, low byte first, as ZIP fields are; put32 writes the low half and then the high
// half.
void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// One archive member: data is stored as the member's compressed bytes as given, so method and size
// can disagree with it on purpose; flags is the general-purpose bit field.
struct Item {
  std::string name;
  std::uint16_t method = 0;
  Bytes data;
  std::uint32_t size = 0;  // stated uncompressed size
  std::uint16_t flags = 0;
};

// Writes a ZIP archive field by field, local headers first, then the
// central directory and its end record.
Bytes build(const std::vector<Item>& items) {
  Bytes out, central;
  for (const auto& it : items) {
    // The local header's offset is taken before that header is written, because the central record
    // must point back to it.
    std::uint32_t off = static_cast<std::uint32_t>(out.size());
    // Both records come from the same fields in one pass, so method, flags and sizes match between
    // them; c marks the central copy.
    for (Bytes* b : {&out, &central}) {
      bool c = b == &central;
      put32(*b, c ? 0x02014B50 : 0x04034B50);
      // Only the central record has the version-made-by field ahead of version-needed.
      if (c) put16(*b, 20);
      put16(*b, 20);
      put16(*b, it.flags);
      put16(*b, it.method);
      put32(*b, 0);  // time, date
      put32(*b, 0);  // CRC-32 (never checked)
      put32(*b, static_cast<std::uint32_t>(it.data.size()));
      put32(*b, it.size);
      put16(*b, static_cast<unsigned>(it.name.size()));
      put16(*b, 0);
      if (c) {
        // Comment length, disk number, internal and external attributes, then the local header's
        // offset.
        put16(*b, 0);
        put16(*b, 0);
        put16(*b, 0);
        put32(*b, 0);
        put32(*b, off);
      }
      b->insert(b->end(), it.name.begin(), it.name.end());
      // Only the local copy is followed by the member's data.
      if (!c) b->insert(b->end(), it.data.begin(), it.data.end());
    }
  }
  std::uint32_t cd = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  // End record: signature, both disk numbers as one zero word, entry counts on this disk and in
  // all, central size and start, and an empty comment.
  put32(out, 0x06054B50);
  put32(out, 0);
  put16(out, static_cast<unsigned>(items.size()));
  put16(out, static_cast<unsigned>(items.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, cd);
  put16(out, 0);
  return out;
}

Bytes deflate_raw(const Bytes& in) {
  z_stream z{};
  // Window bits of -15 give raw deflate with no zlib header or checksum, the form ZIP stores;
  // deflateBound makes the buffer large enough for one Z_FINISH call to finish, and total_out then
  // trims it.
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&z, in.size()));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(Zip, IndexFromCentralDirectory) {
  // Only three names should survive: the second b.txt is dropped, and names with a .. part, a
  // leading slash, a drive letter, backslashes or a NUL byte are never indexed; ok..name is kept,
  // because .. there is not a whole part.
  auto z = Zip::open(build({{"b.txt", 0, text("bee"), 3}, {"A.txt", 0, text("a"), 1}, {"b.txt", 0, text("second"), 6},
                            {"../up.txt", 0, text("x"), 1}, {"/abs.txt", 0, text("x"), 1}, {"c:/d.txt", 0, text("x"), 1},
                            {"dir\\..\\x", 0, text("x"), 1}, {std::string("nul\0x", 5), 0, text("x"), 1},
                            {"ok..name", 0, text("fine"), 4}}));
  ASSERT_TRUE(z.ok()) << z.error();
  std::vector<std::string> names;
  for (const auto& [n, e] : z->entries) names.push_back(n);
  // Entries come back in byte order, so A.txt precedes b.txt.
  EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "b.txt", "ok..name"}));
  EXPECT_EQ(*z->read("b.txt"), text("bee"));  // the first of two equal names
  EXPECT_FALSE(z->read("a.txt"));              // names are exact
  EXPECT_FALSE(z->read("../up.txt"));
  // An end-record signature with too few bytes after it fails to open, and so does data with no
  // signature at all.
  EXPECT_FALSE(Zip::open(text("PK\x05\x06 too short")).ok());
  EXPECT_FALSE(Zip::open(Bytes(100, 0)).ok());
}

TEST(Zip, LocalHeaderBounds) {
  Bytes arch = build({{"a", 0, text("hello"), 5}});
  auto z = Zip::open(arch);
  ASSERT_TRUE(z.ok());
  // Each case edits a copy's entry, so read must check the local header against the data itself.
  Zip bad = *z;
  bad.entries["a"].offset = bad.data.size() - 2;
  EXPECT_FALSE(bad.read("a"));
  bad.entries["a"].offset = 1;  // not at a signature
  EXPECT_FALSE(bad.read("a"));
  bad.entries["a"].offset = ~std::uint64_t{0} - 10;  // sums would wrap
  EXPECT_FALSE(bad.read("a"));
  bad = *z;
  // A compressed size running past the end of the data fails.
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
  // Each a/b pair sits exactly at the cap and one byte past it; the b member fails as a whole
  // rather than being cut short.
  EXPECT_EQ(z->read("s0a")->size(), 1026u);
  EXPECT_FALSE(z->read("s0b"));
  EXPECT_EQ(z->read("s100a")->size(), 1224u);
  EXPECT_FALSE(z->read("s100b"));
  // Bytes that are not a valid deflate stream fail too.
  EXPECT_FALSE(z->read("bad"));
  EXPECT_EQ(*z->read("short"), text("abc"));  // the size is not compared here
}

TEST(Zip, OtherMethodsAndEncryption) {
  // Method 93 is refused with a message naming Zstandard, and flag bit 0 marks the entry as
  // encrypted and refuses it. Method 14 is attempted, and this short input reads as empty.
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

TEST(Zip, SafeNames) {
  // Only a whole .. part is refused, so ..a, a.. and ... pass. A backslash splits parts like a
  // slash. A leading slash or backslash, a drive letter and the empty name are all refused.
  for (const char* ok : {"a", "a/b.txt", "..a", "a..", "a/.../b", "gfx/x y.png"}) EXPECT_TRUE(bk_core::zip::safe_name(ok)) << ok;
  for (const char* no : {"", "..", "a/..", "../a", "a/../b", "a\\..\\b", "/a", "\\a", "C:a", "z:\\a"})
    EXPECT_FALSE(bk_core::zip::safe_name(no)) << no;
}

}  // namespace
