#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include "testing/run.h"
#include "files/fsutil.h"

namespace {
namespace fs = std::filesystem;
namespace fsutil = bk_core::fsutil;
using bktool::testing::TempDir;

void touch(const fs::path& p, std::size_t n = 1) {
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(fsutil::imp::write(p, bk_core::Bytes(n, 'x')));
}

std::vector<std::string> rel(const std::vector<fs::path>& v, const fs::path& base) {
  std::vector<std::string> out;
  for (const auto& p : v) out.push_back(p.lexically_relative(base).string());
  return out;
}

// The folders the link tables walk: B holds top.txt, a link to-root to "/",
// the walked folder G (f.txt, sub/s.txt) and H beside it (h.txt). Each link
// is a name below G and a target; "@" at the start of either stands for B.
using LinkList = std::vector<std::pair<std::string, std::string>>;
using Files = std::vector<std::string>;
// What G holds of its own.
const Files kOwn = {"f.txt", "sub/s.txt"};
struct LinkTree {
  TempDir d;
  fs::path b = d.path(), g = b / "G";
  explicit LinkTree(const LinkList& links) {
    touch(b / "top.txt");
    touch(g / "f.txt");
    touch(g / "sub/s.txt");
    touch(b / "H/h.txt");
    fs::create_directory_symlink("/", b / "to-root");
    auto at_b = [&](const std::string& s) { return s[0] == '@' ? b.string() + s.substr(1) : s; };
    for (const auto& [name, target] : links)
      fs::create_symlink(at_b(target), name[0] == '@' ? fs::path(at_b(name)) : g / name);
  }
};

TEST(Loose, Names) {
  EXPECT_EQ(fsutil::loose_name("Big Tree.PCX"), fsutil::loose_name("big_tree.pcx"));
  EXPECT_NE(fsutil::loose_name("big-tree.pcx"), fsutil::loose_name("Big Tree.PCX"));
  EXPECT_EQ(fsutil::loose_name("ÄRGER ÉTÉ"), "ärger_été");  // not ASCII only
}

TEST(Loose, Resolve) {
  TempDir d;
  const fs::path b = d.path();
  touch(b / "gfx/sub dir/big tree.pcx");
  touch(b / "exact/file.txt");
  touch(b / "exact/FILE.txt");
  touch(b / "uni/ärger.pcx");
  touch(b / "bad/\xff.txt");
  EXPECT_EQ(fsutil::resolve(b, "GFX/SUB_DIR/BIG_TREE.PCX"), b / "gfx/sub dir/big tree.pcx");
  EXPECT_EQ(fsutil::resolve(b, "gfx/Sub Dir/big_tree.pcx"), b / "gfx/sub dir/big tree.pcx");
  EXPECT_EQ(fsutil::resolve(b, "exact/FILE.txt"), b / "exact/FILE.txt");  // exact wins over a loose sibling
  EXPECT_EQ(fsutil::resolve(b, "exact/file.txt"), b / "exact/file.txt");
  EXPECT_EQ(fsutil::resolve(b, "UNI/ÄRGER.PCX"), b / "uni/ärger.pcx");
  EXPECT_EQ(fsutil::resolve(b, "BAD/\xEF\xBF\xBD.TXT"), b / "bad/\xff.txt");  // shown with U+FFFD, opened raw
  // A part that matches nothing gives the direct path, not the partly resolved one.
  EXPECT_EQ(fsutil::resolve(b, "GFX/missing/big_tree.pcx"), b / "GFX/missing/big_tree.pcx");
  EXPECT_EQ(fsutil::resolve(b, ""), b);
  EXPECT_EQ(fsutil::resolve(b, "///"), b);
  EXPECT_EQ(fsutil::resolve(b, "//GFX//sub_dir/big_tree.pcx/"), b / "gfx/sub dir/big tree.pcx");
}

TEST(Walk, SortedByComponents) {
  TempDir d;
  const fs::path b = d.path();
  touch(b / "a-b.txt");
  touch(b / "a/x.flc");
  touch(b / "z.pcx");
  touch(b / "a/deep/er/y");
  touch(b / "B.pcx");
  EXPECT_EQ(rel(fsutil::walk(b), b), (std::vector<std::string>{"B.pcx", "a/deep/er/y", "a/x.flc", "a-b.txt", "z.pcx"}));
  EXPECT_TRUE(fsutil::walk(b / "z.pcx").empty());
  EXPECT_TRUE(fsutil::walk(b / "missing").empty());
  EXPECT_TRUE(fsutil::list_dir(b / "missing").empty());
}

TEST(Walk, LinksFollowedButNeverInALoop) {
  TempDir d;
  const fs::path b = d.path();
  touch(b / "top/f.txt");
  touch(b / "other/g.txt");
  fs::create_directory_symlink(b / "top", b / "top/again");      // a link to its own folder
  fs::create_directory_symlink(b, b / "top/up");                 // to the walk's root
  fs::create_directory_symlink(b / "other", b / "top/sibling");  // a folder the walk lists already
  fs::create_directory_symlink(b / "top", b / "a-link");         // met first through the link
  touch(b / "elsewhere/h.txt");
  fs::create_directory_symlink(b / "elsewhere", b / "top/out");  // reached only through a link: followed
  auto files = rel(fsutil::walk(b / "top"), b / "top");
  EXPECT_EQ(files, (std::vector<std::string>{"f.txt", "out/h.txt", "sibling/g.txt"}));
  files = rel(fsutil::walk(b), b);
  // "a-link" sorts before "elsewhere", "other" and "top": every folder is met
  // first through it.
  EXPECT_EQ(files, (std::vector<std::string>{"a-link/f.txt", "a-link/out/h.txt", "a-link/sibling/g.txt"}));
}

// A link to the walked folder or to a folder above it is never entered, or
// everything beside the walked folder would be walked once; a link that
// leaves the folder is followed only where links may lead elsewhere.
TEST(Walk, LinksUpwardsAndOutwards) {
  using fsutil::Links;
  const Files own = kOwn;
  struct Case {
    const char* name;
    LinkList links;
    Files elsewhere, inside;
  };
  const Case cases[] = {
      {"to the parent", {{"up", "@"}}, own, own},
      {"to the root", {{"root", "/"}}, own, own},
      {"relative ..", {{"rel", ".."}}, own, own},
      {"to itself from below", {{"sub/up", ".."}}, own, own},
      {"to a link to the root", {{"chain", "@/to-root"}}, own, own},
      {"to the root through /proc", {{"proc", "/proc/self/root"}}, own, own},
      {"to a sibling", {{"sib", "../H"}}, {"f.txt", "sib/h.txt", "sub/s.txt"}, own},
      {"inside", {{"a-in", "sub"}}, {"a-in/s.txt", "f.txt"}, {"a-in/s.txt", "f.txt"}},
      {"diamond inside", {{"a1", "sub"}, {"a2", "sub"}}, {"a1/s.txt", "f.txt"}, {"a1/s.txt", "f.txt"}},
      {"diamond outside", {{"d1", "../H"}, {"d2", "@/H"}}, {"d1/h.txt", "f.txt", "sub/s.txt"}, own},
      {"out and back in",
       {{"@/H/back", "@/G/sub"}, {"a-out", "../H/back"}},
       {"a-out/s.txt", "f.txt"},
       {"a-out/s.txt", "f.txt"}},
  };
  for (const Case& c : cases) {
    const LinkTree t(c.links);
    const fs::path& g = t.g;
    EXPECT_EQ(rel(fsutil::walk(g), g), c.elsewhere) << c.name;
    EXPECT_EQ(rel(fsutil::walk(g, Links::Inside), g), c.inside) << c.name << ", inside";
  }
}

// Folders that each link twice to the next: every folder once, under the
// first path in sorted order, instead of 2^depth paths.
TEST(Walk, LinksThatDoubleAtEveryLevel) {
  TempDir d;
  const fs::path b = d.path();
  constexpr int kDepth = 30;
  for (int i = 0; i <= kDepth; ++i) touch(b / ("n" + std::to_string(i)) / "f");
  for (int i = 0; i < kDepth; ++i)
    for (const char* l : {"a", "b"})
      fs::create_directory_symlink(b / ("n" + std::to_string(i + 1)), b / ("n" + std::to_string(i)) / l);
  auto files = rel(fsutil::walk(b / "n0"), b / "n0");
  ASSERT_EQ(files.size(), std::size_t{kDepth + 1});
  std::string want = "f";
  for (int i = kDepth; i >= 0; --i, want = "a/" + want) EXPECT_EQ(files[static_cast<std::size_t>(i)], want);
}

// Under the inside rule an entry, file or folder, is kept only where it
// really lies below the walked folder, however many links lead there; one
// that leads elsewhere is left out (and named), one whose way leads nowhere
// is kept as the unreadable file it is. Outside that rule only links to
// folders are judged.
TEST(Walk, WhatReallyLiesInside) {
  using fsutil::Links;
  const Files own = kOwn;
  struct Case {
    const char* name;
    LinkList links;
    Files elsewhere, inside, left_out;
  };
  const Case cases[] = {
      {"file link inside", {{"a.txt", "sub/s.txt"}}, {"a.txt", "f.txt", "sub/s.txt"}, {"a.txt", "f.txt", "sub/s.txt"}, {}},
      {"file link outside", {{"a.txt", "@/H/h.txt"}}, {"a.txt", "f.txt", "sub/s.txt"}, own, {"a.txt"}},
      {"relative file link outside", {{"sub/b.txt", "../../H/h.txt"}}, {"f.txt", "sub/b.txt", "sub/s.txt"}, own,
       {"sub/b.txt"}},
      {"file link to a file beside the folder", {{"t.txt", "../top.txt"}}, {"f.txt", "sub/s.txt", "t.txt"}, own,
       {"t.txt"}},
      {"folder link outside", {{"out", "@/H"}}, {"f.txt", "out/h.txt", "sub/s.txt"}, own, {"out"}},
      {"folder link to the parent", {{"up", ".."}}, own, own, {"up"}},
      {"folder link to itself", {{"self", "."}}, own, own, {}},
      {"file chain that leaves and returns",
       {{"@/H/back.txt", "@/G/sub/s.txt"}, {"c.txt", "@/H/back.txt"}},
       {"c.txt", "f.txt", "sub/s.txt"},
       {"c.txt", "f.txt", "sub/s.txt"},
       {}},
      {"folder chain that leaves and returns",
       {{"@/H/back", "@/G/sub"}, {"a-out", "../H/back"}},
       {"a-out/s.txt", "f.txt"},
       {"a-out/s.txt", "f.txt"},
       {}},
      {"chain that stays, then leaves",
       {{"sub/to-h", "@/H/h.txt"}, {"d.txt", "sub/to-h"}},
       {"d.txt", "f.txt", "sub/s.txt", "sub/to-h"},
       own,
       {"d.txt", "sub/to-h"}},
      {"through a folder link inside to a file link outside",
       {{"sub/x.txt", "@/H/h.txt"}, {"in", "sub"}},
       {"f.txt", "in/s.txt", "in/x.txt"},
       {"f.txt", "in/s.txt"},
       {"in/x.txt"}},
      {"dangling inside", {{"gone.txt", "missing.txt"}}, {"f.txt", "gone.txt", "sub/s.txt"},
       {"f.txt", "gone.txt", "sub/s.txt"}, {}},
      {"dangling outside", {{"gone.txt", "@/H/missing.txt"}}, {"f.txt", "gone.txt", "sub/s.txt"}, own, {"gone.txt"}},
      {"into a missing folder", {{"no.txt", "@/none/x.txt"}}, {"f.txt", "no.txt", "sub/s.txt"},
       {"f.txt", "no.txt", "sub/s.txt"}, {}},
      {"into a missing folder inside", {{"no.txt", "none/x.txt"}}, {"f.txt", "no.txt", "sub/s.txt"},
       {"f.txt", "no.txt", "sub/s.txt"}, {}},
  };
  for (const Case& c : cases) {
    const LinkTree t(c.links);
    const fs::path& g = t.g;
    EXPECT_EQ(rel(fsutil::walk(g), g), c.elsewhere) << c.name;
    std::vector<fs::path> left_out;
    EXPECT_EQ(rel(fsutil::walk(g, Links::Inside, &left_out), g), c.inside) << c.name << ", inside";
    EXPECT_EQ(rel(left_out, g), c.left_out) << c.name << ", left out";
    for (const auto& f : c.inside) EXPECT_FALSE(fsutil::leads_out(g, g / f)) << c.name << ": " << f;
    for (const auto& f : c.left_out) EXPECT_TRUE(fsutil::leads_out(g, g / f)) << c.name << ": " << f;
  }
}

// What a file named below a folder really is: the folder's own (false), or
// something elsewhere that a link leads to (true).
TEST(Walk, LeadsOut) {
  TempDir d;
  const fs::path b = d.path(), g = b / "G";
  touch(b / "top.txt");
  touch(g / "pack.toml");
  touch(b / "H/h.txt");
  fs::create_symlink(b / "H/h.txt", g / "out.txt");
  fs::create_symlink("/etc/passwd", g / "LICENSE");
  fs::create_directory_symlink(b / "H", g / "outdir");
  fs::create_symlink(g / "pack.toml", b / "H/back.toml");
  fs::create_symlink(b / "H/back.toml", g / "back.toml");
  fs::create_directory_symlink(g, b / "G-link");
  fs::create_symlink("loop", g / "loop");
  const std::pair<fs::path, bool> cases[] = {
      {g / "pack.toml", false},
      {g / "missing.toml", false},   // would be the folder's own
      {g / "none/x.toml", false},    // leads nowhere
      {g / "back.toml", false},      // leaves and returns
      {g / "loop", false},           // a link to itself leads nowhere
      {g / "out.txt", true},
      {g / "LICENSE", true},
      {g / "outdir", true},
      {g / "outdir/h.txt", true},
      {g, true},                     // the folder itself is not below it
      {g / "..", true},
      {b / "top.txt", true},
      {b / "G-link/pack.toml", false},  // spelt through a link to the folder
      {"/etc/passwd", true},
  };
  for (const auto& [path, out] : cases) EXPECT_EQ(fsutil::leads_out(g, path), out) << path;
  // Paths spelt relative to the working folder, and a folder given by a link.
  EXPECT_FALSE(fsutil::leads_out(b / "G-link", g / "pack.toml"));
  EXPECT_TRUE(fsutil::leads_out(b / "G-link", b / "G-link/out.txt"));
  EXPECT_FALSE(fsutil::leads_out(b / "missing", b / "missing/x"));  // no folder: nothing leads out of it
}

bool on_fs(const char* path, unsigned long type) {
  struct statfs s {};
  return ::statfs(path, &s) == 0 && static_cast<unsigned long>(s.f_type) == type;
}

// No walk enters the kernel's own file systems, in any mode, by a link or
// by name: their folders lead to every process's files (/proc/<pid>/cwd).
TEST(Walk, NeverIntoProcOrSys) {
  if (!on_fs("/proc", PROC_SUPER_MAGIC) || !on_fs("/sys", SYSFS_MAGIC)) GTEST_SKIP() << "no /proc or /sys here";
  bktool::testing::Deadline deadline(120);
  using fsutil::Links;
  for (const char* root : {"/proc", "/proc/self", "/proc/self/fd", "/sys", "/sys/kernel"})
    for (Links links : {Links::Elsewhere, Links::Inside}) EXPECT_TRUE(fsutil::walk(root, links).empty()) << root;
  TempDir d;
  const fs::path g = d.path() / "G";
  touch(g / "f.txt");
  fs::create_directories(g / "deep");
  const std::vector<std::string> targets = {"/proc", "/proc/self", "/proc/self/fd", "/sys", "/sys/fs"};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    names.push_back("k" + std::to_string(i));
    fs::create_directory_symlink(targets[i], g / "deep" / names.back());
    names.back() = "deep/" + names.back();
  }
  // Below /sys the kernel mounts more of its own: the control groups.
  std::ifstream mounts("/proc/self/mounts");
  for (std::string dev, at, type; mounts >> dev >> at >> type && mounts.ignore(1 << 16, '\n');)
    if (type == "cgroup" || type == "cgroup2") {
      fs::create_directory_symlink(at, g / "deep/cgroup");
      names.push_back("deep/cgroup");
      break;
    }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(rel(fsutil::walk(g), g), (std::vector<std::string>{"f.txt"}));
  std::vector<fs::path> left_out;
  EXPECT_EQ(rel(fsutil::walk(g, Links::Inside, &left_out), g), (std::vector<std::string>{"f.txt"}));
  EXPECT_EQ(rel(left_out, g), names);
}

// Folders "a" in one another, with a file "f.txt" at the bottom, made and
// removed one level at a time: no path of this depth is handed to the
// system, which would look up every level again for each.
class Chain {
 public:
  Chain(const fs::path& top, int depth) : bottom_(top) {
    fs::create_directories(top);
    levels_.push_back(::open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int i = 0; i < depth; ++i) {
      EXPECT_EQ(::mkdirat(levels_.back(), "a", 0755), 0);
      levels_.push_back(::openat(levels_.back(), "a", O_PATH | O_DIRECTORY | O_CLOEXEC));
      bottom_ /= "a";
    }
    ::close(::openat(levels_.back(), "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  }
  ~Chain() {
    ::unlinkat(levels_.back(), "f.txt", 0);
    for (std::size_t i = levels_.size() - 1; i > 0; --i) {
      ::close(levels_[i]);
      ::unlinkat(levels_[i - 1], "a", AT_REMOVEDIR);
    }
    ::close(levels_[0]);
  }
  const fs::path& bottom() const { return bottom_; }

 private:
  fs::path bottom_;
  std::vector<int> levels_;
};

// The processor time this thread has taken, its own and the system's for
// it: unlike the time on the clock, it does not grow with the load of the
// machine.
double cpu_seconds() {
  struct rusage u {};
  ::getrusage(RUSAGE_THREAD, &u);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Many links to one folder many levels deep: the walk answers for each
// folder once, so each further link costs what finding its folder costs,
// not a climb to "/" each.
TEST(Walk, ManyLinksToOneDeepFolder) {
  using fsutil::Links;
  constexpr int kLinks = 5000, kDepth = 400;
  TempDir d;
  const fs::path g = d.path() / "G", p = d.path() / "P";
  const Chain chain(g / "z", kDepth);
  // One link holds the long way down; the many lead to it (each one's
  // folder is still found only at the bottom). It sorts after them, so that
  // they meet the folder before the walk has been there. From P the same
  // links lead out.
  fs::create_directory_symlink(chain.bottom(), g / "zz");
  for (const fs::path& root : {g, p}) {
    fs::create_directories(root / "gfx");
    for (int i = 0; i < kLinks; ++i) fs::create_directory_symlink(g / "zz", root / "gfx" / fmt::format("l{:05}", i));
  }
  for (const fs::path& root : {g, p}) {
    const double start = cpu_seconds();
    std::vector<fs::path> left_out;
    const auto files = rel(fsutil::walk(root, Links::Inside, &left_out), root);
    const double seconds = cpu_seconds() - start;
    // Half a second in the sanitised build, most of it the
    // system's own work to find where each link leads; a climb to "/" for
    // every link took ten seconds in a Release build.
    EXPECT_LT(seconds, 3.0) << root;
    if (root == g) {
      EXPECT_EQ(files, (std::vector<std::string>{"gfx/l00000/f.txt"}));
      EXPECT_TRUE(left_out.empty());
    } else {
      EXPECT_TRUE(files.empty());
      EXPECT_EQ(left_out.size(), std::size_t{kLinks});
    }
  }
}

TEST(Unreadable, Explanations) {
  TempDir d;
  const fs::path b = d.path();
  touch(b / "two/a.txt", 3);
  touch(b / "two/b.txt", 12);
  EXPECT_EQ(fsutil::why_unreadable(b / "two/c.txt"), "No such file or directory; two holds: a.txt 3, b.txt 12");
  fs::create_directory(b / "two/sub");
  EXPECT_EQ(fsutil::why_unreadable(b / "two/gone/c.txt"),
            "No such file or directory; missing folder; " + (b / "two").string() + " holds: a.txt 3, b.txt 12, sub/");
  EXPECT_EQ(fsutil::why_unreadable(b / "two/a.txt"), "reads now (3 bytes); two holds: a.txt 3, b.txt 12, sub/");
  for (int i = 0; i < 20; ++i) touch(b / "many" / ("f" + std::to_string(100 + i)), 1);
  std::string many = fsutil::why_unreadable(b / "many/x");
  EXPECT_NE(many.find("f115 1, 4 more"), std::string::npos) << many;
  fs::create_directory(b / "empty");
  EXPECT_EQ(fsutil::why_unreadable(b / "empty/x"), "No such file or directory; empty holds: nothing");
  EXPECT_EQ(fsutil::why_unreadable("no-such-file-here"), "No such file or directory");
}

// Each entry of the listing says what it is: a regular file its size, a
// folder (or a link to one) "/", a FIFO, a device or a socket its kind in
// words; an entry whose kind cannot be learnt (a link that leads nowhere)
// its name alone. Only folders end in "/".
TEST(Unreadable, EntriesSayWhatTheyAre) {
  bktool::testing::Deadline deadline(60);  // a FIFO opened for reading would block
  TempDir d;
  const fs::path f = d.path() / "f";
  touch(f / "a.pcx", 5);
  fs::create_directory(f / "b");
  fs::create_directory_symlink("b", f / "c");
  ASSERT_EQ(::mkfifo((f / "d.flc").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", f / "e.flc");
  fs::create_symlink("nowhere", f / "g.pcx");
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string where = (f / "h").string();
  ASSERT_LT(where.size(), sizeof addr.sun_path);
  std::copy(where.begin(), where.end(), addr.sun_path);
  ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ::close(s);
  EXPECT_EQ(fsutil::why_unreadable(f / "x.flc"),
            "No such file or directory; f holds: a.pcx 5, b/, c/, d.flc (FIFO), e.flc (device), g.pcx, h (socket)");
  EXPECT_EQ(fsutil::why_unreadable(f / "gone/x.flc"),
            "No such file or directory; missing folder; " + f.string() +
                " holds: a.pcx 5, b/, c/, d.flc (FIFO), e.flc (device), g.pcx, h (socket)");
}

}  // namespace
