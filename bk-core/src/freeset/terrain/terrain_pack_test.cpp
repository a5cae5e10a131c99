// The terrain files of the free pack, as the producer gives them: properties
// that hold over the whole manifest, and ImageMagick reading every tile and
// overlay with the same pixels as the program's own readers. The release
// build checks every file; the sanitiser build checks a sample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "codecs/bmp.h"
#include "codecs/png.h"
#include "codecs/tga.h"
#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "freeset/terrain/recipes.h"
#include "freeset/terrain/terrain.h"
#include "testing/run.h"
#include "testing/sample.h"

using namespace bk_core;
using namespace bk_core::freeset;
using bktool::testing::slurp;
using bktool::testing::TempDir;

namespace {

using bktool::testing::kWhole;
using bktool::testing::sampled;

// Keeps the manifest's order, which sampling and the families rely on.
std::vector<std::string> names(char kind) {
  std::vector<std::string> out;
  for (const auto& e : manifest().entries)
    if (e.kind() == kind) out.push_back(e.name);
  return out;
}

// Every sixteenth of a list in the sanitised build.
template <typename T>
std::vector<T> sample(const std::vector<T>& v) {
  // sampled decides per index, so the kept elements keep their order.
  std::vector<T> out;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (sampled(i, 16)) out.push_back(v[i]);
  return out;
}

// The file the producer makes for a classic name, made once per run.
const Bytes& file(const std::string& name) {
  // The static map keeps each file for the whole run and serves every test. References into a
  // std::map stay valid as it grows.
  static std::map<std::string, Bytes> made;
  auto it = made.find(name);
  if (it != made.end()) return it->second;
  const Entry* entry = nullptr;
  for (const auto& e : manifest().entries)
    if (e.name == name) entry = &e;
  // An unknown name or a failed read fails the expectation and stores empty Bytes, so later tests
  // compare against an empty file instead of crashing.
  std::optional<Bytes> b = entry ? read(pack_path(*entry)).as_optional() : std::nullopt;
  EXPECT_TRUE(b) << name;
  return made.emplace(name, b ? *b : Bytes{}).first->second;
}

// Keeps the trailing slash: "Data/Textures/Links/TeeA0001.bmp" gives "Data/Textures/Links/". A
// name with no slash gives "", since npos + 1 wraps to 0.
std::string folder(const std::string& name) { return name.substr(0, name.rfind('/') + 1); }

// The range check relies on the three water kinds having consecutive values from shallow to deep.
bool is_water(const tex::TileName& t) { return t.kind >= tex::K_WATER_SHALLOW && t.kind <= tex::K_WATER_DEEP; }
bool open_water(const tex::TileName& t) {
  // Shallow water numbered 2 to 5 counts as shore and is left out.
  return is_water(t) && !(t.kind == tex::K_WATER_SHALLOW && t.n >= 2 && t.n <= 5);
}

// Files of the same folder and family (kind word and letter), by number.
std::map<std::string, std::map<std::uint32_t, std::string>> families() {
  // The key joins folder, word and letter index, e.g. "Data/Textures/Links/fairway/0". The inner
  // map orders names by number, and a repeated number keeps the last name.
  std::map<std::string, std::map<std::uint32_t, std::string>> f;
  for (const auto& n : names('T')) {
    const tex::TileName t = tex::read_name(n);
    if (t.special) continue;
    f[folder(n) + t.word + "/" + std::to_string(t.L)][t.n] = n;
  }
  return f;
}

TEST(TerrainPack, EveryFileIsMade) {
  const auto t = names('T'), g = names('G');
  EXPECT_EQ(t.size(), 2583u);
  EXPECT_EQ(g.size(), 36u);
  for (const auto& n : sample(t)) {
    const Bytes& b = file(n);
    // 12342 bytes is a 54-byte header plus 64 * 64 * 3 pixel bytes, with no row padding at 192
    // bytes a row. Byte 28 is the bits-per-pixel field.
    ASSERT_EQ(b.size(), 12342u) << n;
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[28], 24);
  }
  for (const auto& n : g) EXPECT_EQ(file(n).size(), 16402u) << n;
  auto sheet = png::decode_png(file("cliffs01.pcx"));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->width, 800u);
  EXPECT_EQ(sheet->height, 600u);
  // Every theme folder holds the four faces.
  std::set<std::string> all(t.begin(), t.end());
  for (const char* theme : {"Desert", "Links", "Parkland", "Tropical"})
    for (const char* face : {"strata.bmp", "CliffTest.bmp", "RetainWallA.bmp", "RetainingWallA.bmp"})
      EXPECT_TRUE(all.count(std::string("Data/Textures/") + theme + "/" + face)) << theme << " " << face;
}

TEST(TerrainPack, OpenWaterIsOnePictureAThemeFolder) {
  std::map<std::string, std::vector<std::string>> by_folder;
  for (const auto& n : names('T'))
    if (open_water(tex::read_name(n))) by_folder[folder(n) + std::to_string(tex::read_name(n).theme)].push_back(n);
  EXPECT_GE(by_folder.size(), 5u);
  std::set<Bytes> pictures;
  for (const auto& [f, list] : by_folder) {
    // Each group needs two files, or equality within it would prove nothing.
    ASSERT_GE(list.size(), 2u) << f;
    const auto some = sample(list);
    for (const auto& n : some) EXPECT_EQ(file(n), file(list.front())) << n << " and " << list.front();
    pictures.insert(file(list.front()));
  }
  // Folders of the same theme share it (the root folder's desert water is
  // the desert's): one picture per theme.
  EXPECT_EQ(pictures.size(), 4u);
}

TEST(TerrainPack, NumberOneAndSixAreTheSame) {
  std::size_t pairs = 0, i = 0;
  for (const auto& [fam, by_n] : families()) {
    // Number 6 maps to variant 6 - 5 = 1, the same variant as number 1.
    if (!by_n.count(1) || !by_n.count(6)) continue;
    const tex::TileName t = tex::read_name(by_n.at(1));
    // Tees and shore water are skipped before the sample counter moves, so i counts only the
    // families that are compared.
    if (t.kind == tex::K_TEE || (is_water(t) && !open_water(t))) continue;
    if (!sampled(i++, 16)) continue;
    EXPECT_EQ(file(by_n.at(1)), file(by_n.at(6))) << fam;
    ++pairs;
  }
  EXPECT_GT(pairs, 10u);
}

TEST(TerrainPack, TeesRepeatEveryTenAndTurnEveryOther) {
  std::size_t pairs = 0;
  for (const auto& [fam, by_n] : families()) {
    if (tex::read_name(by_n.begin()->second).kind != tex::K_TEE) continue;
    for (const auto& [n, name] : by_n)
      if (by_n.count(n + 10) && (kWhole || pairs < 4)) {
        EXPECT_EQ(file(name), file(by_n.at(n + 10))) << name;
        ++pairs;
      }
    // Number 1 and number 2 are different variants in the same tee family, so their files have to
    // differ.
    if (by_n.count(1) && by_n.count(2)) {
      EXPECT_NE(file(by_n.at(1)), file(by_n.at(2))) << fam;
    }
  }
  EXPECT_GT(pairs, 0u);
  for (const char* theme : {"Desert", "Links", "Parkland", "Tropical"}) {
    const std::string f = std::string("Data/Textures/") + theme + "/";
    EXPECT_NE(file(f + "TeeA0001.bmp"), file(f + "TeeA0002.bmp")) << theme;
  }
}

TEST(TerrainPack, AFamilyDiffersFromThemeToTheme) {
  // The same file name in two theme folders.
  std::map<std::string, std::vector<std::string>> by_file;
  for (const auto& n : names('T'))
    if (n.find('/', std::string("Data/Textures/").size()) != std::string::npos)
      by_file[n.substr(n.rfind('/') + 1)].push_back(n);
  std::size_t pairs = 0, i = 0;
  for (const auto& [f, list] : by_file) {
    if (list.size() < 2 || !sampled(i++, 16)) continue;
    // In the whole build each copy is compared with the first; otherwise only the second copy is.
    for (std::size_t k = 1; k < (kWhole ? list.size() : 2); ++k) {
      EXPECT_NE(file(list[0]), file(list[k])) << list[0] << " and " << list[k];
      ++pairs;
    }
  }
  EXPECT_GT(pairs, 10u);
}

TEST(TerrainPack, OverlayAndSheetTransparency) {
  for (const auto& n : names('G')) {
    auto pic = assets::decode_tga(file(n));
    ASSERT_TRUE(pic.ok()) << n;
    std::size_t clear = 0;
    for (std::size_t i = 0; i < pic->pixels.size(); i += 4)
      if (pic->pixels[i + 3] == 0) {
        ++clear;
        EXPECT_EQ(pic->pixels[i] | pic->pixels[i + 1] | pic->pixels[i + 2], 0) << n << " pixel " << i / 4;
      }
    EXPECT_GT(clear, 100u) << n;
  }
  auto sheet = png::decode_png(file("cliffs01.pcx"));
  ASSERT_TRUE(sheet);
  for (std::size_t i = 0; i < sheet->pixels.size(); i += 4) {
    const std::uint8_t* p = &sheet->pixels[i];
    // The sheet's only transparent colour is opaque-free magenta, 255, 0, 255 with alpha 0; every
    // other pixel is fully opaque.
    ASSERT_TRUE(p[3] == 255 || (p[3] == 0 && p[0] == 255 && p[1] == 0 && p[2] == 255)) << i / 4;
  }
}

// ImageMagick, an independent reader, gives the same pixels as the program's
// readers for every tile, overlay and the sheet.
TEST(TerrainPack, ImageMagickReadsTheSamePixels) {
  ASSERT_EQ(std::system("command -v convert >/dev/null 2>&1"), 0) << "ImageMagick's convert is needed";
  TempDir dir;
  struct File {
    std::string path;
    assets::Rgba pic;
  };
  std::vector<File> files;
  // Each file gets a numbered temporary path whose extension tells convert the format. It is also
  // decoded by the program's own reader, and the test stops on a failed decode.
  auto add = [&](const std::string& name, const char* ext, auto&& decode) {
    const std::string path = dir / (std::to_string(files.size()) + ext);
    const Bytes& b = file(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    auto pic = decode(b);
    ASSERT_TRUE(pic) << name;
    files.push_back({path, std::move(*pic)});
  };
  for (const auto& n : sample(names('T'))) add(n, ".bmp", [](const Bytes& b) { return assets::decode_bmp(b); });
  for (const auto& n : names('G')) add(n, ".tga", [](const Bytes& b) { return assets::decode_tga(b); });
  add("cliffs01.pcx", ".png", [](const Bytes& b) { return png::decode_png(b); });
  // A few hundred files per call of convert, which writes their pixels one
  // after another.
  for (std::size_t first = 0; first < files.size(); first += 400) {
    // convert writes the raw RGBA of all inputs one after another into one file, so want is the
    // sum of their sizes and each file's pixels start where the previous file's end.
    const std::size_t last = std::min(files.size(), first + 400);
    std::string cmd = "convert";
    std::size_t want = 0;
    for (std::size_t i = first; i < last; ++i) {
      cmd += " '" + files[i].path + "'";
      want += files[i].pic.pixels.size();
    }
    const std::string out = dir / "out.rgba";
    cmd += " -depth 8 rgba:'" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "convert failed";
    const std::string got = slurp(out);
    ASSERT_EQ(got.size(), want);
    std::size_t at = 0;
    for (std::size_t i = first; i < last; ++i) {
      const auto& p = files[i].pic.pixels;
      EXPECT_TRUE(std::equal(p.begin(), p.end(), reinterpret_cast<const std::uint8_t*>(got.data()) + at))
          << files[i].path;
      at += p.size();
    }
  }
}

}  // namespace
