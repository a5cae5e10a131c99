/*
 * Checks the archive reader against committed vectors. Each row of testdata/files/manifest.tsv
 * names an archive, an entry, its method number, its size and its CRC-32 in hex. For each row the
 * test opens the archive, reads the entry, and compares the size and zlib's CRC-32 of the bytes.
 */
#include "unpack.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "inflate64.h"
#include "zip.h"

namespace {
using bk_core::Bytes;
namespace unpack = bk_core::unpack;

std::string dir() { return std::string(BK_SOURCE_DIR) + "/testdata/files/"; }

Bytes file(const std::string& name) {
  std::ifstream f(dir() + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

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
    // crc32 started from 0 gives the standard CRC-32 of the entry's bytes.
    std::uint32_t c = static_cast<std::uint32_t>(crc32(0, r->data(), static_cast<uInt>(r->size())));
    EXPECT_EQ(c, std::stoul(crc, nullptr, 16)) << archive << " " << name;
    methods_seen[std::stoi(method)]++;
  }
  // Every one of methods 0, 8, 9, 12, 14 and 98 must appear in at least one row, so an empty
  // manifest or one that lost a method fails here.
  for (int mth : {0, 8, 9, 12, 14, 98}) EXPECT_GT(methods_seen[mth], 0) << mth;
}

}  // namespace
