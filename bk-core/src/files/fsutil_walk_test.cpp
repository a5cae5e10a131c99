#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>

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
  using Files = std::vector<std::string>;
  const Files own = {"f.txt", "sub/s.txt"};
  struct Case {
    const char* name;
    // Name below G and target; "@" stands for the base folder B above G.
    std::vector<std::pair<std::string, std::string>> links;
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
    TempDir d;
    const fs::path b = d.path(), g = b / "G";
    touch(b / "top.txt");
    touch(g / "f.txt");
    touch(g / "sub/s.txt");
    touch(b / "H/h.txt");
    fs::create_directory_symlink("/", b / "to-root");
    auto at_b = [&](const std::string& s) { return s[0] == '@' ? b.string() + s.substr(1) : s; };
    for (const auto& [name, target] : c.links)
      fs::create_directory_symlink(at_b(target), name[0] == '@' ? fs::path(at_b(name)) : g / name);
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
