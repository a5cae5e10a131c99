#include "files/fsutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
