#include "files/fsutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "testing/run.h"

namespace {
namespace imp = bk_core::fsutil::imp;
namespace fs = std::filesystem;
using bktool::testing::slurp;
using bktool::testing::TempDir;

bk_core::Bytes bytes(const std::string& s) { return bk_core::Bytes(s.begin(), s.end()); }

TEST(FileLayer, WriteCreatesParents) {
  TempDir d;
  auto b = bytes("hello");
  EXPECT_TRUE(imp::write(d.path() / "a" / "b" / "f.txt", b));
  EXPECT_EQ(slurp(d.path() / "a/b/f.txt"), "hello");
  // Over a longer file, exactly the new bytes stay.
  auto s = bytes("hi");
  EXPECT_TRUE(imp::write(d.path() / "a/b/f.txt", s));
  EXPECT_EQ(slurp(d.path() / "a/b/f.txt"), "hi");
  EXPECT_TRUE(imp::write(d.path() / "empty", bk_core::Bytes{}));
  EXPECT_EQ(fs::file_size(d.path() / "empty"), 0u);
}

TEST(FileLayer, ModesFollowTheUmask) {
  TempDir d;
  mode_t old = ::umask(022);
  EXPECT_TRUE(imp::write(d.path() / "x/f", bytes("1")));
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((d.path() / "x").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(::stat((d.path() / "x/f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FileLayer, WriteUnderARegularFileFails) {
  TempDir d;
  ASSERT_TRUE(imp::write(d.path() / "file", bytes("x")));
  EXPECT_FALSE(imp::write(d.path() / "file" / "sub" / "f", bytes("y")));
  EXPECT_FALSE(fs::exists(d.path() / "file" / "sub"));
}

TEST(FileLayer, Reads) {
  TempDir d;
  EXPECT_FALSE(imp::read(d.path()).has_value());
  EXPECT_FALSE(imp::read(d.path() / "missing").has_value());
  ASSERT_TRUE(imp::write(d.path() / "empty", bk_core::Bytes{}));
  auto e = imp::read(d.path() / "empty");
  ASSERT_TRUE(e.has_value());
  EXPECT_TRUE(e->empty());
  std::string big(300000, 'q');
  ASSERT_TRUE(imp::write(d.path() / "big", bytes(big)));
  EXPECT_EQ(imp::read(d.path() / "big"), bytes(big));
  EXPECT_EQ(bk_core::fsutil::read_raw(d.path() / "big"), bytes(big));
  auto r = imp::read_or_error(d.path() / "missing");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No such file or directory");
  if (::geteuid() != 0) {  // root reads anything
    ASSERT_TRUE(imp::write(d.path() / "secret", bytes("s")));
    fs::permissions(d.path() / "secret", fs::perms::none);
    EXPECT_FALSE(imp::read(d.path() / "secret").has_value());
  }
}

TEST(FileLayer, ListAndExists) {
  TempDir d;
  EXPECT_TRUE(imp::list(d.path()).empty());
  EXPECT_TRUE(imp::list(d.path() / "missing").empty());
  ASSERT_TRUE(imp::write(d.path() / "b", bytes("")));
  ASSERT_TRUE(imp::write(d.path() / "a/c", bytes("")));
  EXPECT_TRUE(imp::list(d.path() / "b").empty());
  auto l = imp::list(d.path());
  std::sort(l.begin(), l.end());
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], d.path() / "a");
  EXPECT_EQ(l[1], d.path() / "b");
  EXPECT_TRUE(imp::exists(d.path() / "a"));
  EXPECT_TRUE(imp::exists(d.path() / "b"));
  fs::create_symlink(d.path() / "nowhere", d.path() / "dangling");
  EXPECT_FALSE(imp::exists(d.path() / "dangling"));
}

}  // namespace

namespace {

// The reader of files nobody named: regular files within the budget, read
// whole or from their start; anything else refused at once.
TEST(FileLayer, BoundedReads) {
  bktool::testing::Deadline deadline(60);
  TempDir d;
  ASSERT_TRUE(imp::write(d.path() / "abc", bytes("abc")));
  ASSERT_TRUE(imp::write(d.path() / "empty", bytes("")));
  ASSERT_EQ(::mkfifo((d.path() / "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", d.path() / "zero");
  fs::create_directories(d.path() / "folder");
  const std::string no_memory = std::strerror(ENOMEM);
  struct Case {
    const char* name;
    std::uint64_t budget;
    std::string want;  // the bytes, or the error text after "!"
  } cases[] = {
      {"abc", 3, "abc"},
      {"abc", 2, "!" + no_memory},
      {"abc", 0, "!" + no_memory},
      {"empty", 0, ""},
      {"fifo", 100, "!not a regular file"},
      {"zero", 100, "!not a regular file"},
      {"folder", 100, "!Is a directory"},
      {"missing", 100, "!No such file or directory"},
  };
  for (const Case& c : cases) {
    auto r = imp::read_regular_or_error(d.path() / c.name, c.budget);
    const std::string got = r ? std::string(r->begin(), r->end()) : "!" + r.error();
    EXPECT_EQ(got, c.want) << c.name << " within " << c.budget;
    EXPECT_EQ(imp::read_regular(d.path() / c.name, c.budget).has_value(), r.ok()) << c.name;
  }
  // A file's start only, however long the file is.
  struct Head {
    const char* name;
    std::uint64_t limit;
    std::string want;
  } heads[] = {
      {"abc", 2, "ab"}, {"abc", 3, "abc"}, {"abc", 100, "abc"}, {"empty", 5, ""},
      {"fifo", 5, "!not a regular file"}, {"zero", 5, "!not a regular file"},
  };
  for (const Head& h : heads) {
    auto r = imp::read_head(d.path() / h.name, h.limit);
    const std::string got = r ? std::string(r->begin(), r->end()) : "!" + r.error();
    EXPECT_EQ(got, h.want) << h.name << " up to " << h.limit;
  }
  // A sparse file far beyond any machine's memory is refused by its size,
  // before anything is taken for it; its first bytes can still be had.
  ASSERT_TRUE(imp::write(d.path() / "sparse", bytes("")));
  fs::resize_file(d.path() / "sparse", std::uint64_t{1} << 40);
  auto whole = imp::read_regular_or_error(d.path() / "sparse");
  ASSERT_FALSE(whole);
  EXPECT_EQ(whole.error(), no_memory);
  auto head = imp::read_head(d.path() / "sparse", 4);
  ASSERT_TRUE(head) << head.error();
  EXPECT_EQ(*head, bk_core::Bytes(4, 0));
}

}  // namespace
