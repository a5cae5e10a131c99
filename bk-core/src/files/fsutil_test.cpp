#include "files/fsutil.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <atomic>
#include <thread>

#include "testing/run.h"

namespace {
namespace imp = bk_core::fsutil::imp;
namespace fs = std::filesystem;
using bktool::testing::slurp;
using bktool::testing::TempDir;
using bktool::testing::write_file;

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

// What stands at the name decides: only a regular file (or nothing) is
// written; a link there is never followed, a FIFO never waited on, and what
// a link leads to keeps its bytes or stays missing.
TEST(FileLayer, WritesOnlyRegularFilesBelowAFolder) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& outside)> plant;
    std::string error;  // empty when it writes
  };
  const Case cases[] = {
      {"nothing", [](const fs::path&, const fs::path&) {}, ""},
      {"regular file", [](const fs::path& at, const fs::path&) { write_file(at, "old and longer"); }, ""},
      {"link to a file outside", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); },
       "not a regular file"},
      {"link to a missing file",
       [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside.string() + ".new", at); },
       "not a regular file"},
      {"FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       "not a regular file"},
      {"folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, "Is a directory"},
  };
  for (const Case& c : cases) {
    TempDir d;
    const fs::path at = d.path() / "out/f.png", outside = d.path() / "victim";
    write_file(outside, "victim");
    fs::create_directory(d.path() / "out");
    c.plant(at, outside);
    const auto started = std::chrono::steady_clock::now();
    auto r = imp::write_or_error(at, bytes("new"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.name;
    EXPECT_EQ(r.ok() ? "" : r.error(), c.error) << c.name;
    EXPECT_EQ(imp::write(at, bytes("new")), c.error.empty()) << c.name;
    if (r.ok()) { EXPECT_EQ(slurp(at), "new") << c.name; }
    EXPECT_EQ(slurp(outside), "victim") << c.name;
    EXPECT_FALSE(fs::exists(outside.string() + ".new")) << c.name;
  }
}

// A path the user named whole is the user's: a link there is followed.
TEST(FileLayer, WriteNamedFollowsTheUsersLink) {
  TempDir d;
  write_file(d.path() / "real.png", "old and longer");
  fs::create_symlink(d.path() / "real.png", d.path() / "out.png");
  EXPECT_TRUE(imp::write_named(d.path() / "out.png", bytes("new")));
  EXPECT_EQ(slurp(d.path() / "real.png"), "new");
  EXPECT_FALSE(imp::write_named(d.path(), bytes("new")));
}

// A FIFO with a reader opens without waiting; it is still no regular file.
TEST(FileLayer, AFifoWithAReaderIsNotWrittenEither) {
  TempDir d;
  const fs::path at = d.path() / "fifo";
  ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
  const int reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto r = imp::write_or_error(at, bytes("new"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "not a regular file");
  char buf[8];
  EXPECT_EQ(::read(reader, buf, sizeof buf), 0);  // nothing was sent down it
  // The user's own FIFO, named on the command line, is written to.
  EXPECT_TRUE(imp::write_named(at, bytes("new")));
  EXPECT_EQ(::read(reader, buf, sizeof buf), 3);
  ::close(reader);
}

// Links to folders on the way to the file are the user's own and followed.
TEST(FileLayer, FolderLinksOnTheWayAreFollowed) {
  TempDir d;
  fs::create_directory(d.path() / "big");
  fs::create_directory_symlink(d.path() / "big", d.path() / "gfx");
  EXPECT_TRUE(imp::write(d.path() / "gfx/sub/f", bytes("x")));
  EXPECT_EQ(slurp(d.path() / "big/sub/f"), "x");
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
  EXPECT_EQ(bk_core::fsutil::read_raw(d.path() / "big", big.size()), bytes(big));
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

// The reader of files nobody named: regular files within the cap of their
// kind and the budget, read whole or from their start; anything else refused
// at once. Files of /proc state a size of 0: those that end are read, those
// that do not are refused at the cap or the budget, whichever comes first.
TEST(FileLayer, BoundedReads) {
  bktool::testing::Deadline deadline(60);
  TempDir d;
  ASSERT_TRUE(imp::write(d.path() / "abc", bytes("abc")));
  ASSERT_TRUE(imp::write(d.path() / "empty", bytes("")));
  ASSERT_EQ(::mkfifo((d.path() / "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", d.path() / "zero");
  fs::create_symlink("/proc/self/pagemap", d.path() / "pagemap");  // endless, for what it is worth here
  fs::create_symlink("/proc/self/status", d.path() / "status");    // a few hundred bytes
  fs::create_directories(d.path() / "folder");
  const std::string no_memory = std::strerror(ENOMEM), too_large = std::strerror(EFBIG);
  constexpr std::uint64_t kMiB = 1 << 20, kAny = UINT64_MAX;
  struct Case {
    const char* name;
    std::uint64_t cap, budget;
    std::string want;  // the bytes, "~" and their start, or the error text after "!"
  } cases[] = {
      {"abc", 3, 3, "abc"},
      {"abc", 3, 2, "!" + no_memory},
      {"abc", 3, 0, "!" + no_memory},
      {"abc", 2, 100, "!" + too_large},
      {"abc", 2, 1, "!" + too_large},  // too large for its kind whatever the memory
      {"empty", 0, 0, ""},
      {"status", kMiB, kAny, "~Name:"},
      {"status", 5, kAny, "!" + too_large},
      {"status", kMiB, 5, "!" + no_memory},
      {"pagemap", kMiB, kAny, "!" + too_large},
      {"pagemap", kAny, kMiB, "!" + no_memory},
      {"pagemap", 100000, 300000, "!" + too_large},
      {"pagemap", 300000, 100000, "!" + no_memory},
      {"fifo", 100, 100, "!not a regular file"},
      {"zero", kAny, kAny, "!not a regular file"},
      {"folder", 100, 100, "!Is a directory"},
      {"missing", 100, 100, "!No such file or directory"},
  };
  for (const Case& c : cases) {
    auto r = imp::read_regular_or_error(d.path() / c.name, c.cap, c.budget);
    std::string got = r ? std::string(r->begin(), r->end()) : "!" + r.error();
    if (c.want.starts_with("~") && got.starts_with(c.want.substr(1))) got = c.want;
    EXPECT_EQ(got, c.want) << c.name << " up to " << c.cap << " within " << c.budget;
    EXPECT_EQ(imp::read_regular(d.path() / c.name, c.cap, c.budget).has_value(), r.ok()) << c.name;
  }
  // A file's start only, however long the file is.
  struct Head {
    const char* name;
    std::uint64_t limit, budget;
    std::string want;
  } heads[] = {
      {"abc", 2, kAny, "ab"}, {"abc", 3, kAny, "abc"}, {"abc", 100, kAny, "abc"}, {"empty", 5, kAny, ""},
      {"abc", 3, 2, "!" + no_memory},
      {"pagemap", 16, kAny, std::string(16, '\0')},  // the first pages are not mapped
      {"pagemap", 300000, 100000, "!" + no_memory},
      {"fifo", 5, kAny, "!not a regular file"}, {"zero", 5, kAny, "!not a regular file"},
  };
  for (const Head& h : heads) {
    auto r = imp::read_head(d.path() / h.name, h.limit, h.budget);
    const std::string got = r ? std::string(r->begin(), r->end()) : "!" + r.error();
    EXPECT_EQ(got, h.want) << h.name << " up to " << h.limit;
  }
  // A sparse file far beyond any machine's memory is refused by its size,
  // before anything is taken for it; its first bytes can still be had.
  ASSERT_TRUE(imp::write(d.path() / "sparse", bytes("")));
  fs::resize_file(d.path() / "sparse", std::uint64_t{1} << 40);
  auto whole = imp::read_regular_or_error(d.path() / "sparse", kAny);
  ASSERT_FALSE(whole);
  EXPECT_EQ(whole.error(), no_memory);
  auto head = imp::read_head(d.path() / "sparse", 4);
  ASSERT_TRUE(head) << head.error();
  EXPECT_EQ(*head, bk_core::Bytes(4, 0));
}

// A FIFO, a device or a socket is refused before it is opened: opening one
// can act (a writer waiting for a reader goes on, a watchdog starts). Here a
// writer waits to open a FIFO; the bounded read must not let it through.
TEST(FileLayer, BoundedReadsOpenNoDevice) {
  bktool::testing::Deadline deadline(60);
  TempDir d;
  const fs::path fifo = d.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink(fifo, d.path() / "link");
  std::atomic<bool> opened{false};
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // waits for a reader
    opened = true;
    if (fd >= 0) ::close(fd);
  });
  for (const char* name : {"fifo", "link"}) {
    EXPECT_FALSE(imp::read_regular(d.path() / name, 100).has_value());
    EXPECT_FALSE(imp::read_head(d.path() / name, 100).ok());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(opened) << "the bounded read opened the FIFO";
  // Let the writer go.
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  if (fd >= 0) ::close(fd);
  EXPECT_TRUE(opened);
}

}  // namespace
