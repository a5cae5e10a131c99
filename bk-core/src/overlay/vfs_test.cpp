#include "overlay/vfs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>

#include "testing/run.h"
#include "assets.h"
#include "freeset/mod.h"
#include "files/fsutil.h"
#include "codecs/png.h"
#include "testing/zip.h"
#include "writer.h"

namespace {
namespace fs = std::filesystem;
namespace vfs = bk_core::vfs;
namespace fsutil = bk_core::fsutil;
using bk_core::Bytes;
using bktool::testing::TempDir;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

void put(const fs::path& p, const Bytes& b) { ASSERT_TRUE(fsutil::imp::write(p, b)); }

Bytes png_of(std::uint32_t w, std::uint32_t h, std::uint8_t red = 200) {
  auto pic = bk_core::assets::Rgba::make(w, h);
  for (std::size_t i = 0; i < pic.pixels.size(); i += 4) {
    pic.pixels[i] = red;
    pic.pixels[i + 3] = 255;
  }
  return *bk_core::png::encode_png(pic);
}

// A PCX header of the given size (enough for its size to be read).
Bytes pcx_of(unsigned w, unsigned h) {
  Bytes b(128, 0);
  b[0] = 0x0A;
  bk_core::store_u16le(b, 8, w - 1);
  bk_core::store_u16le(b, 10, h - 1);
  return b;
}

// A ZIP archive of (name, bytes, method) entries, each stating its own size.
Bytes zip_of(const std::vector<std::tuple<std::string, Bytes, unsigned>>& items) {
  std::vector<bk_core::testing::ZipItem> z;
  for (const auto& [name, data, method] : items)
    z.push_back({name, static_cast<std::uint16_t>(method), data, static_cast<std::uint32_t>(data.size())});
  return bk_core::testing::build_zip(z);
}

std::shared_ptr<const vfs::Source> folder(const fs::path& p) {
  return std::make_shared<vfs::Source>(vfs::Source{vfs::Folder{p}});
}
std::shared_ptr<const vfs::Source> archive(const Bytes& zip, std::string prefix = "") {
  auto z = bk_core::zip::Zip::open(zip);
  EXPECT_TRUE(z.ok());
  return std::make_shared<vfs::Source>(vfs::Source{vfs::Archive{prefix, std::make_shared<bk_core::zip::Zip>(std::move(*z))}});
}
// Stands in for the free set's own reader in these tests.
std::shared_ptr<const vfs::Source> free_set() {
  auto read = [](const std::string& path) -> std::optional<Bytes> {
    if (path == "text/Free.txt" || path == "text/free.txt") return text("free set bytes");
    return std::nullopt;
  };
  return std::make_shared<vfs::Source>(vfs::Source{vfs::FreeSet{read}});
}

class Overlay : public ::testing::Test {
 protected:
  void TearDown() override { vfs::unmount(); }
  TempDir d;
  fs::path game() const { return d.path() / "game"; }
};

TEST_F(Overlay, NothingMounted) {
  put(game() / "gfx/a.pcx", text("pcx"));
  EXPECT_EQ(vfs::virtual_kind(game()), 0);
  EXPECT_TRUE(vfs::virtual_entries(game()).empty());
  EXPECT_FALSE(vfs::read_override(game() / "gfx/a.pcx"));
  EXPECT_EQ(fsutil::list_dir(game() / "gfx"), fsutil::imp::list(game() / "gfx"));
  // No lock is taken: a writer holding it does not block any query.
  std::unique_lock g(vfs::VFS.lock);
  EXPECT_EQ(vfs::virtual_kind(game() / "x"), 0);
  EXPECT_FALSE(vfs::read_override(game() / "x"));
  EXPECT_TRUE(fsutil::list_dir(game() / "none").empty());
}

TEST(OverlayPieces, CandidatesAndPaths) {
  EXPECT_EQ(vfs::candidates("gfx/a.pcx"), (std::vector<std::string>{"gfx/a.pcx", "gfx/a.png"}));
  EXPECT_EQ(vfs::candidates("sfx/b.wav"), (std::vector<std::string>{"sfx/b.wav", "sfx/b.ogg"}));
  EXPECT_EQ(vfs::candidates("flics/c.flc"), (std::vector<std::string>{"flics/c.flc"}));
  EXPECT_EQ(vfs::candidates("gfx/d.png"), (std::vector<std::string>{"gfx/d.png"}));
  EXPECT_EQ(vfs::candidates("gfx/e.PCX"), (std::vector<std::string>{"gfx/e.PCX"}));
  vfs::Vfs v;
  v.root = "/games/classic";
  EXPECT_FALSE(vfs::game_rel(v, "/games/classic"));
  EXPECT_FALSE(vfs::game_rel(v, "/games/classic/"));
  EXPECT_FALSE(vfs::game_rel(v, "/games/other/x.pcx"));
  EXPECT_FALSE(vfs::game_rel(v, "/games/classicx/x.pcx"));
  EXPECT_EQ(*vfs::game_rel(v, "/games/classic/GFX/Sub\\Big Ä.PCX"), "gfx/sub/big ä.pcx");
  EXPECT_EQ(*vfs::game_rel(v, "/games//classic/./gfx//a.pcx"), "gfx/a.pcx");
}

TEST_F(Overlay, LayersAndAlternatives) {
  TempDir low, high;
  put(low.path() / "gfx/a.pcx", text("low pcx"));
  put(low.path() / "gfx/both.pcx", text("both pcx"));
  put(low.path() / "gfx/both.png", text("both png"));
  put(high.path() / "gfx/a.png", text("high png"));
  put(high.path() / "sfx/Hit.OGG", text("ogg"));
  ASSERT_TRUE(vfs::mount(game(), {{folder(low.path()), 1, "low", {}}, {folder(high.path()), 1, "high", {}}}, false).ok());
  // The higher layer's alternative wins over the lower layer's file itself.
  EXPECT_EQ(*vfs::read_override(game() / "gfx/a.pcx"), text("high png"));
  EXPECT_EQ(*vfs::read_override(game() / "GFX/A.PCX"), text("high png"));
  // Within one layer the file itself wins.
  EXPECT_EQ(*vfs::read_override(game() / "gfx/both.pcx"), text("both pcx"));
  EXPECT_EQ(*vfs::read_override(game() / "sfx/hit.wav"), text("ogg"));
  EXPECT_FALSE(vfs::read_override(game() / "gfx/none.pcx"));
  EXPECT_FALSE(vfs::read_override(d.path() / "elsewhere/a.pcx"));
  EXPECT_EQ(vfs::virtual_kind(game()), 2);
  EXPECT_EQ(vfs::virtual_kind(game() / "gfx"), 2);
  EXPECT_EQ(vfs::virtual_kind(game() / "sfx/HIT.wav"), 1);
  EXPECT_EQ(vfs::virtual_kind(game() / "gfx/nothing.pcx"), 0);
  EXPECT_EQ(vfs::virtual_kind(d.path() / "x"), 0);
}

TEST_F(Overlay, ListingAndWalking) {
  TempDir pack;
  put(game() / "gfx/Tree.PCX", text("real"));
  put(game() / "gfx/sky.tga", text("real"));
  put(game() / "gfx/Walk.flc", text("real"));
  put(game() / "sfx/boom.wav", text("real"));
  put(pack.path() / "gfx/tree.png", text("hidden by the real PCX"));
  put(pack.path() / "gfx/SKY.png", text("hidden by the real TGA"));
  put(pack.path() / "gfx/walk.png", text("a sheet, listed beside its animation"));
  put(pack.path() / "gfx/new.png", text("listed"));
  put(pack.path() / "sfx/BOOM.OGG", text("hidden by the real WAV"));
  put(pack.path() / "extra/deep/file.txt", text("virtual folders"));
  ASSERT_TRUE(vfs::mount(game(), {{folder(pack.path()), 1, "pack", {}}}, false).ok());
  auto gfx = fsutil::list_dir(game() / "gfx");
  // The folder's own files first (in the system's order), then what the pack adds.
  ASSERT_EQ(gfx.size(), 5u);
  std::sort(gfx.begin(), gfx.begin() + 3);
  std::sort(gfx.begin() + 3, gfx.end());
  EXPECT_EQ(gfx, (std::vector<std::filesystem::path>{game() / "gfx/Tree.PCX", game() / "gfx/Walk.flc", game() / "gfx/sky.tga",
                                                     game() / "gfx/new.png", game() / "gfx/walk.png"}));
  EXPECT_EQ(fsutil::list_dir(game() / "sfx").size(), 1u);
  std::vector<std::string> walked;
  for (const auto& p : fsutil::walk(game())) walked.push_back(p.lexically_relative(game()).string());
  EXPECT_EQ(walked, (std::vector<std::string>{"extra/deep/file.txt", "gfx/Tree.PCX", "gfx/Walk.flc", "gfx/new.png", "gfx/sky.tga",
                                       "gfx/walk.png", "sfx/boom.wav"}));
  // The loose lookup finds overlay files too.
  // The overlay knows a path in any letter case: the direct path stands.
  EXPECT_EQ(fsutil::resolve(game(), "EXTRA/Deep/FILE.TXT"), game() / "EXTRA/Deep/FILE.TXT");
  EXPECT_EQ(*vfs::read_override(game() / "EXTRA/Deep/FILE.TXT"), text("virtual folders"));
  EXPECT_EQ(*vfs::read_override(game() / "extra/deep/file.txt"), text("virtual folders"));
}

TEST_F(Overlay, ThreeKindsOfLayer) {
  TempDir pack;
  put(pack.path() / "Gfx/Loose Name.PNG", text("from a folder"));
  Bytes zip = zip_of({{"data/GFX/Z.PNG", text("first in byte order"), 0},
                      {"data/gfx/z.png", text("second"), 0},
                      {"data/GFX/BROKEN.PNG", text("xx"), 93},
                      {"data/gfx/broken.png", text("never tried"), 0},
                      {"data/../evil.png", text("never mounted"), 0},
                      {"other/q.png", text("outside the prefix"), 0}});
  ASSERT_TRUE(vfs::mount(game(),
                         {{free_set(), 1, "free", {"text/Free.txt"}},
                          {archive(zip, "data/"), 1, "zip", {}},
                          {folder(pack.path()), 1, "folder", {}}},
                         false)
                  .ok());
  EXPECT_EQ(*vfs::read_override(game() / "gfx/loose name.png"), text("from a folder"));
  EXPECT_EQ(*vfs::read_override(game() / "gfx/z.png"), text("first in byte order"));
  // The first entry in byte order decides, even when it does not decode.
  EXPECT_EQ(vfs::virtual_kind(game() / "gfx/broken.png"), 1);
  EXPECT_FALSE(vfs::read_override(game() / "gfx/broken.png"));
  EXPECT_FALSE(vfs::read_override(game() / "evil.png"));
  EXPECT_FALSE(vfs::read_override(game() / "q.png"));
  EXPECT_EQ(*vfs::read_override(game() / "text/free.txt"), text("free set bytes"));
  EXPECT_EQ(vfs::virtual_kind(game() / "text"), 2);
}

TEST_F(Overlay, RealFreeSetLayer) {
  // One file of every kind the free set makes, served through the overlay
  // with the bytes the pack writer writes.
  const std::vector<std::string> paths = {
      "text/top10.sve", "fonts/KLEPTO__.TTF", "gfx/Interface/TitleBASE.png", "gfx/Interface/MainMenu_A.png",
      "gfx/Flics/Animals/Crane_Sq.flc", "gfx/Flics/Animals/Crane_SqShadow.flc", "gfx/cliffs01.png",
      "gfx/Data/Textures/Parkland/TeeA0001.bmp"};
  auto source = std::make_shared<vfs::Source>(vfs::Source{vfs::FreeSet{}});
  ASSERT_TRUE(vfs::mount(game(), {{source, 1, "free", paths}}, false).ok());
  for (const auto& path : paths) {
    std::string shouted = path;
    for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto got = vfs::read_override(game() / shouted);
    ASSERT_TRUE(got) << path;
    auto want = bk_core::freeset::read(path);
    ASSERT_TRUE(want) << path;
    EXPECT_EQ(*got, *want) << path;
  }
}

TEST_F(Overlay, ArchivesOfEveryMethod) {
  // The committed 7-Zip archives as layers: every method reads through.
  std::vector<vfs::Pack> packs;
  for (const char* name : {"7z-copy.zip", "7z-deflate.zip", "7z-deflate64.zip", "7z-bzip2.zip", "7z-lzma.zip", "7z-ppmd.zip"})
    packs.push_back({archive(*fsutil::imp::read(fs::path(BK_SOURCE_DIR) / "testdata/files" / name)), 1, name, {}});
  ASSERT_TRUE(vfs::mount(game(), packs, false).ok());
  for (std::size_t top = packs.size(); top > 0; --top) {
    std::vector<vfs::Pack> some(packs.begin(), packs.begin() + static_cast<std::ptrdiff_t>(top));
    ASSERT_TRUE(vfs::mount(game(), some, false).ok());
    auto t = vfs::read_override(game() / "TEXT.TXT");
    ASSERT_TRUE(t) << packs[top - 1].name;
    EXPECT_EQ(t->size(), 6000u);
    auto m = vfs::read_override(game() / "sub dir/mixed case.txt");
    ASSERT_TRUE(m) << packs[top - 1].name;
    EXPECT_EQ(m->size(), 700u);
    EXPECT_EQ(vfs::read_override(game() / "empty.txt")->size(), 0u);
  }
}

TEST_F(Overlay, FolderLayerReadsLooselyUnderTheLock) {
  // A folder layer's read resolves its name loosely while the overlay's read
  // lock is held; the lookup must use the held state, not lock again. A
  // writer waiting on the lock meanwhile would otherwise deadlock it.
  TempDir pack;
  put(pack.path() / "gfx/x.png", text("bytes"));
  ASSERT_TRUE(vfs::mount(game(), {{folder(pack.path()), 1, "p", {}}}, false).ok());
  // Rename the file behind the overlay's back so that the read has to list.
  fs::rename(pack.path() / "gfx/x.png", pack.path() / "gfx/X.PNG");
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    while (!stop) {
      std::unique_lock g(vfs::VFS.lock);
    }
  });
  for (int i = 0; i < 200; ++i) EXPECT_EQ(*vfs::read_override(game() / "gfx/x.png"), text("bytes"));
  stop = true;
  writer.join();
}

// A folder pack is someone else's: whatever its links lead to elsewhere on
// the machine is none of its files, and mounting it does not walk there.
TEST_F(Overlay, FolderPackHoldsOnlyWhatLiesInsideIt) {
  TempDir pack, out;
  put(out.path() / "etc/passwd", text("root:x:0:0"));
  put(out.path() / "usr/share/Data/big.pcx", text("a file of the machine"));
  put(out.path() / "elsewhere.pcx", text("outside"));
  put(pack.path() / "gfx/own.pcx", text("own"));
  put(pack.path() / "sub/deep.pcx", text("deep"));
  put(pack.path() / "gfx/A.pcx", text("capital"));
  fs::create_directories(pack.path() / "Data");
  fs::create_directory_symlink(out.path() / "etc", pack.path() / "Data/etc");
  fs::create_directory_symlink(out.path() / "usr", pack.path() / "Data/usr");
  fs::create_symlink("own.pcx", pack.path() / "gfx/in.pcx");
  fs::create_symlink(out.path() / "elsewhere.pcx", pack.path() / "gfx/out.pcx");
  fs::create_symlink(pack.path() / "gfx/own.pcx", out.path() / "back.pcx");
  fs::create_symlink(out.path() / "back.pcx", pack.path() / "gfx/back.pcx");
  fs::create_directory_symlink(pack.path() / "sub", out.path() / "round");
  fs::create_directory_symlink(out.path() / "round", pack.path() / "gfx/round");
  fs::create_symlink(out.path() / "elsewhere.pcx", pack.path() / "gfx/a.pcx");  // loosely the same as A.pcx
  const std::pair<const char*, const char*> cases[] = {
      {"gfx/own.pcx", "own"},
      {"gfx/in.pcx", "own"},           // a file link inside
      {"gfx/back.pcx", "own"},         // a chain that leaves and returns
      {"gfx/round/deep.pcx", "deep"},  // a folder chain that leaves and returns
      {"gfx/A.pcx", "capital"},
      {"gfx/out.pcx", nullptr},        // a file link outside
      {"Data/etc/passwd", nullptr},    // folder links outside
      {"Data/usr/share/Data/big.pcx", nullptr},
  };
  for (bool art : {false, true}) {
    ASSERT_TRUE(vfs::mount(game(), {{folder(pack.path()), 1, "p", {}}}, art).ok());
    for (const auto& [name, want] : cases) {
      auto got = vfs::read_override(game() / name);
      EXPECT_EQ(got.has_value(), want != nullptr) << name << ", art " << art;
      if (got && want) { EXPECT_EQ(*got, text(want)) << name; }
    }
    EXPECT_EQ(vfs::virtual_kind(game() / "Data/etc"), 0);
    EXPECT_EQ(vfs::virtual_kind(game() / "Data"), 0);
    vfs::unmount();
  }
  // A name whose file has gone since the mount is looked up loosely when
  // read; a match that leads out of the pack is not served in its place.
  ASSERT_TRUE(vfs::mount(game(), {{folder(pack.path()), 1, "p", {}}}, false).ok());
  fs::remove(pack.path() / "gfx/A.pcx");
  EXPECT_FALSE(vfs::read_override(game() / "gfx/A.pcx"));
  EXPECT_EQ(*vfs::read_override(game() / "gfx/in.pcx"), text("own"));
}

TEST_F(Overlay, ClassicArt) {
  TempDir pack, lower;
  put(game() / "gfx/fit.pcx", pcx_of(64, 48));
  put(game() / "gfx/narrow.pcx", pcx_of(60, 48));
  put(pack.path() / "gfx/fit.png", png_of(128, 96));
  put(pack.path() / "gfx/odd.png", png_of(129, 96));
  put(pack.path() / "gfx/narrow.png", png_of(128, 96));
  put(pack.path() / "gfx/alone.png", png_of(32, 32));
  put(pack.path() / "flics/pic.png", png_of(64, 64));
  put(pack.path() / "flics/anim.png", png_of(64, 64));
  put(lower.path() / "flics/anim.flc", text("classic animation"));
  put(lower.path() / "gfx/odd.pcx", text("lower layer's own"));
  put(lower.path() / "flics/only.flc", text("animation file"));
  ASSERT_TRUE(vfs::mount(game(), {{folder(lower.path()), 1, "lower", {}}, {folder(pack.path()), 2, "hd", {}}}, true).ok());

  auto fit = vfs::read_override(game() / "gfx/fit.pcx");
  ASSERT_TRUE(fit);
  auto pic = bk_core::png::decode_image(*fit);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, 64u);
  EXPECT_EQ(pic->height, 48u);
  EXPECT_EQ(pic->pixels[0], 200);
  {
    std::shared_lock c(vfs::SCALED.lock);
    ASSERT_TRUE(vfs::SCALED.map);
    EXPECT_TRUE(vfs::SCALED.map->count("1:gfx/fit.pcx"));
  }
  EXPECT_EQ(*vfs::read_override(game() / "gfx/fit.pcx"), *fit);  // from the cache

  // Not a multiple of the scale: the layer below answers.
  EXPECT_EQ(*vfs::read_override(game() / "gfx/odd.pcx"), text("lower layer's own"));
  // Over a classic picture of another size: nothing answers.
  EXPECT_FALSE(vfs::read_override(game() / "gfx/narrow.pcx"));
  // No classic picture anywhere: served shrunk.
  auto alone = vfs::read_override(game() / "gfx/alone.pcx");
  ASSERT_TRUE(alone);
  EXPECT_EQ(bk_core::png::decode_image(*alone)->width, 16u);
  // Pictures of the animation folders never come from high-resolution files.
  EXPECT_FALSE(vfs::read_override(game() / "flics/pic.pcx"));
  // A sheet never stands in for an animation in this mode.
  EXPECT_EQ(*vfs::read_override(game() / "flics/anim.flc"), text("classic animation"));
  EXPECT_EQ(*vfs::read_override(game() / "flics/only.flc"), text("animation file"));
}

TEST_F(Overlay, LayerHits) {
  vfs::Layer l;
  l.files = {{"flics/a.flc", "A.FLC"}, {"flics/b.png", "B.PNG"}, {"gfx/c.png", "c.png"}};
  l.hires_files = {{"flics/d.png", "d.png"}, {"gfx/e.png", "E.png"}, {"bodies/f.png", "f.png"}};
  auto hit = [&](const char* p) { return vfs::layer_hit(l, p); };
  EXPECT_EQ(hit("flics/a.flc")->kind, 0);
  EXPECT_EQ(hit("flics/b.flc")->kind, 2);
  EXPECT_EQ(hit("flics/d.flc")->kind, 2);
  EXPECT_EQ(hit("gfx/c.pcx")->kind, 0);
  EXPECT_EQ(hit("gfx/e.pcx")->kind, 1);
  EXPECT_EQ(hit("gfx/e.pcx")->name, "E.png");
  EXPECT_FALSE(hit("bodies/f.pcx"));
  EXPECT_FALSE(hit("gfx/none.pcx"));
  vfs::Layer hires_only;
  hires_only.hires_files = {{"flics/x.png", "x.png"}};
  EXPECT_EQ(vfs::layer_hit(hires_only, "flics/x.flc")->kind, 2);
  EXPECT_FALSE(vfs::layer_hit(hires_only, "flics/y.flc"));
}

}  // namespace

namespace {

// "." parts of a mounted name vanish: the file is filed under the name
// without them, the walk lists no "." folder and ends.
TEST_F(Overlay, DotPartsOfMountedNames) {
  struct Case {
    const char* stored;
    const char* listed;  // below the game folder; empty: not mounted
  };
  const Case cases[] = {
      {"Data/./x.pcx", "Data/x.pcx"}, {"./Data/y.pcx", "Data/y.pcx"}, {"Data/././z.txt", "Data/z.txt"},
      {"./top.txt", "top.txt"},       {"Data/.", ""},                 {"./", ""},
      {".", ""},
  };
  std::vector<std::tuple<std::string, Bytes, unsigned>> items;
  for (const Case& c : cases) items.emplace_back(c.stored, text(c.stored), 0);
  ASSERT_TRUE(vfs::mount(game(), {{archive(zip_of(items)), 1, "dots", {}}}, false).ok());
  std::vector<std::string> want;
  for (const Case& c : cases) {
    if (!*c.listed) continue;
    want.push_back(c.listed);
    std::string key = c.listed;
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto got = vfs::read_override(game() / key);
    ASSERT_TRUE(got) << c.stored;
    EXPECT_EQ(*got, text(c.stored));
  }
  std::vector<std::string> listed;
  for (const auto& f : fsutil::walk(game())) listed.push_back(f.lexically_relative(game()).string());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(listed, want);
  EXPECT_EQ(vfs::virtual_kind(game() / "Data" / "."), 2);
  EXPECT_EQ(vfs::virtual_kind(game() / "data/./x.pcx"), 1);
}

// A folder pack inside the game folder lists what its folder holds on disk,
// whatever overlay is mounted while it is listed: mounting the same packs
// again gives the same answers.
TEST_F(Overlay, SecondMountAnswersAsTheFirst) {
  TempDir lower;
  put(lower.path() / "ghost.txt", text("the lower layer's"));
  put(game() / "packs/A/a.txt", text("pack A"));
  const auto packs = std::vector<vfs::Pack>{
      {folder(lower.path()), 1, "lower", {}},
      {archive(zip_of({{"packs/A/ghost.txt", text("zip"), 0}})), 1, "zip", {}},
      {folder(game() / "packs/A"), 1, "A", {}},
  };
  std::vector<std::optional<Bytes>> answers;
  std::vector<std::size_t> names;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(vfs::mount(game(), packs, false).ok());
    answers.push_back(vfs::read_override(game() / "ghost.txt"));
    std::shared_lock g(vfs::VFS.lock);
    names.push_back(vfs::VFS.value->layers.back().files.size());
  }
  ASSERT_TRUE(answers[0]);
  EXPECT_EQ(*answers[0], text("the lower layer's"));
  EXPECT_EQ(answers[1], answers[0]);
  EXPECT_EQ(names, (std::vector<std::size_t>{1, 1}));
}

// Classic-art reads over many layers that each hold a picture too wide for
// the classic one: each layer's fit test runs once per read.
TEST_F(Overlay, ManyLayersOfPicturesThatDoNotFit) {
  put(game() / "gfx/p.pcx", pcx_of(60, 48));
  std::vector<TempDir> dirs(24);
  std::vector<vfs::Pack> packs;
  for (auto& dir : dirs) {
    put(dir.path() / "gfx/p.png", png_of(128, 96));
    packs.push_back({folder(dir.path()), 2, "hd", {}});
  }
  ASSERT_TRUE(vfs::mount(game(), packs, true).ok());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(vfs::read_override(game() / "gfx/p.pcx"));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 0.5);
}

// The answer for a picture does not depend on which spelling of its path
// was asked first.
TEST_F(Overlay, RequestOrderDoesNotMatter) {
  TempDir pack;
  put(game() / "data/case.pcx", pcx_of(60, 48));  // the classic: 60 x 48, so 128 x 96 does not fit
  put(pack.path() / "data/case.png", png_of(128, 96));
  const std::vector<std::string> spellings = {"DATA/CASE.PCX", "data/case.pcx", "Data/Case.pcx"};
  for (bool upper_first : {true, false}) {
    ASSERT_TRUE(vfs::mount(game(), {{folder(pack.path()), 2, "hd", {}}}, true).ok());
    std::vector<std::string> order = spellings;
    if (!upper_first) std::reverse(order.begin(), order.end());
    for (const auto& s : order) EXPECT_FALSE(vfs::read_override(game() / s)) << s << (upper_first ? " first" : " last");
    vfs::unmount();
  }
  // Where the classic fits, every spelling gets the shrunk picture.
  put(game() / "data/case.pcx", pcx_of(64, 48));
  for (bool upper_first : {true, false}) {
    ASSERT_TRUE(vfs::mount(game(), {{folder(pack.path()), 2, "hd", {}}}, true).ok());
    std::vector<std::string> order = spellings;
    if (!upper_first) std::reverse(order.begin(), order.end());
    for (const auto& s : order) EXPECT_TRUE(vfs::read_override(game() / s)) << s;
    vfs::unmount();
  }
}

}  // namespace

namespace {

// The fit test in classic-art mode: a layer of scale 2 with a 128 x 96
// picture over the classic picture the game folder holds, whatever the
// letter case of the folders on the way. Every spelling of the request, in
// either order, gets the same answer. A file at one spelling that cannot be
// read or sized is no classic: the next spelling that matches decides.
TEST_F(Overlay, ClassicArtFitTest) {
  bktool::testing::Deadline deadline(120);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Bytes>> game;
    std::string hires;  // the high-resolution picture's name in the pack
    std::vector<std::string> spellings;
    std::uint32_t width;  // of the picture served; 0: none
    std::vector<std::string> fifos = {};  // FIFOs nobody writes to in the game folder
  };
  const Case cases[] = {
      {"a classic that fits", {{"Data/Fit.pcx", pcx_of(64, 48)}}, "Data/Fit.png", {"Data/Fit.pcx", "data/fit.pcx"}, 64},
      {"a classic of another size", {{"Data/Odd.pcx", pcx_of(60, 48)}}, "Data/Odd.png", {"Data/Odd.pcx", "DATA/ODD.PCX"}, 0},
      {"no classic at all", {{"Data/other.pcx", pcx_of(60, 48)}}, "Data/Odd.png", {"Data/Odd.pcx", "data/odd.pcx"}, 64},
      {"case-variant folders, the classic in the capitalised one",
       {{"Data/Odd.pcx", pcx_of(60, 48)}, {"data/other.pcx", pcx_of(60, 48)}},
       "Data/Odd.png",
       {"Data/Odd.pcx", "data/odd.pcx", "DATA/ODD.PCX"},
       0},
      {"case-variant folders, a classic that fits",
       {{"Data/Odd.pcx", pcx_of(64, 48)}, {"data/other.pcx", pcx_of(60, 48)}},
       "Data/Odd.png",
       {"Data/Odd.pcx", "data/odd.pcx"},
       64},
      {"case-variant folders, the classic in the lower-case one",
       {{"data/odd.pcx", pcx_of(60, 48)}, {"Data/other.pcx", pcx_of(60, 48)}},
       "data/odd.png",
       {"Data/Odd.pcx", "data/odd.pcx"},
       0},
      {"case-variant folders two levels deep",
       {{"Data/Sub/Odd.pcx", pcx_of(60, 48)}, {"Data/sub/x.pcx", pcx_of(1, 1)}, {"data/sub/y.pcx", pcx_of(1, 1)}},
       "Data/Sub/Odd.png",
       {"Data/Sub/Odd.pcx", "data/sub/odd.pcx"},
       0},
      {"a folder named as the classic is none", {{"Data/Odd.pcx/x.pcx", pcx_of(60, 48)}}, "Data/Odd.png",
       {"data/odd.pcx"}, 64},
      {"a FIFO at the lower-case spelling, the classic beside it", {{"Data/Odd.pcx", pcx_of(60, 48)}}, "Data/Odd.png",
       {"Data/Odd.pcx", "data/odd.pcx"}, 0, {"Data/odd.pcx"}},
      {"a FIFO in the lower-case folder, the classic in the capitalised one",
       {{"Data/Odd.pcx", pcx_of(60, 48)}, {"data/other.pcx", pcx_of(60, 48)}}, "Data/Odd.png",
       {"Data/Odd.pcx", "data/odd.pcx"}, 0, {"data/odd.pcx"}},
      {"a text at the lower-case spelling, the classic beside it",
       {{"Data/odd.pcx", text("no picture")}, {"Data/Odd.pcx", pcx_of(60, 48)}}, "Data/Odd.png",
       {"Data/Odd.pcx", "data/odd.pcx"}, 0},
      {"a FIFO at the lower-case spelling, a classic that fits",
       {{"Data/Odd.pcx", pcx_of(64, 48)}}, "Data/Odd.png", {"Data/Odd.pcx", "data/odd.pcx"}, 64, {"Data/odd.pcx"}},
      {"a FIFO and a text, no classic", {{"data/odd.pcx", text("no picture")}}, "Data/Odd.png",
       {"Data/Odd.pcx", "data/odd.pcx"}, 64, {"Data/odd.pcx"}},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      TempDir game, pack;
      for (const auto& [name, bytes] : c.game) put(game.path() / name, bytes);
      for (const auto& name : c.fifos) {
        fs::create_directories((game.path() / name).parent_path());
        ASSERT_EQ(::mkfifo((game.path() / name).c_str(), 0644), 0) << name;
      }
      put(pack.path() / c.hires, png_of(128, 96));
      ASSERT_TRUE(vfs::mount(game.path(), {{folder(pack.path()), 2, "hd", {}}}, true).ok());
      std::vector<std::string> order = c.spellings;
      if (reversed) std::reverse(order.begin(), order.end());
      for (const auto& s : order) {
        auto got = vfs::read_override(game.path() / s);
        const std::string where = std::string(c.what) + ", " + s + (reversed ? ", reversed" : "");
        if (c.width == 0) {
          EXPECT_FALSE(got) << where;
        } else {
          ASSERT_TRUE(got) << where;
          auto pic = bk_core::png::decode_image(*got);
          ASSERT_TRUE(pic) << where;
          EXPECT_EQ(pic->width, c.width) << where;
          EXPECT_EQ(pic->height, 48u) << where;
        }
      }
      vfs::unmount();
    }
  }
}

}  // namespace

namespace {

// Files of a pack or a game folder that are not regular files: a FIFO that
// nobody writes to and a link to an endless device. Through the overlay they
// answer nothing at once, in both modes, and the overlay can be mounted
// again afterwards (a read blocked under the overlay's read lock would hold
// every later mount off for ever).
TEST_F(Overlay, SpecialFilesInAFolderPack) {
  bktool::testing::Deadline deadline(60);
  TempDir pack, hd;
  put(pack.path() / "gfx/plain.pcx", text("plain"));
  ASSERT_EQ(::mkfifo((pack.path() / "gfx/pipe.pcx").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", pack.path() / "gfx/zero.pcx");
  // The classic pictures on disk that the fit test reads.
  put(hd.path() / "gfx/hdpipe.png", png_of(128, 96));
  put(hd.path() / "gfx/hdzero.png", png_of(128, 96));
  fs::create_directories(game() / "gfx");
  ASSERT_EQ(::mkfifo((game() / "gfx/hdpipe.pcx").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", game() / "gfx/hdzero.pcx");
  const std::vector<vfs::Pack> packs = {{folder(pack.path()), 1, "pack", {}}, {folder(hd.path()), 2, "hd", {}}};
  for (int round = 0; round < 2; ++round) {
    for (bool art : {false, true}) {
      ASSERT_TRUE(vfs::mount(game(), packs, art).ok());
      EXPECT_EQ(*vfs::read_override(game() / "gfx/plain.pcx"), text("plain"));
      EXPECT_FALSE(vfs::read_override(game() / "gfx/pipe.pcx")) << art;
      EXPECT_FALSE(vfs::read_override(game() / "gfx/zero.pcx")) << art;
      // Without a classic picture that can be read, the picture is served.
      for (const char* name : {"gfx/hdpipe.pcx", "gfx/hdzero.pcx"}) {
        auto got = vfs::read_override(game() / name);
        EXPECT_EQ(got.has_value(), art) << name;
        if (got) { EXPECT_EQ(bk_core::png::decode_image(*got)->width, 64u) << name; }
      }
    }
  }
}

}  // namespace
