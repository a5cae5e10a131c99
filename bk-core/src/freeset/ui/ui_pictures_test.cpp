// Every interface picture and alpha sheet of the manifest, judged by its
// properties and by ImageMagick as an independent reader: the pixels it reads
// must be the pixels the project's own readers give.
//
// The sanitised (unoptimised) build draws a sample of the entries so that the
// suite stays quick there; the Release build draws them all. Set
// BK_UI_KEEP=<folder> to keep the written files for looking at them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "codecs/pcx.h"
#include "codecs/png.h"
#include "files/fsutil.h"
#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "freeset/ui/ui.h"
#include "freeset/base/util.h"
#include "testing/sample.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

using bktool::testing::kWhole;
using bktool::testing::sampled;

namespace fs = std::filesystem;

struct Made {
  std::size_t index;   // entry
  std::string file;    // name written in the folder
  Bytes bytes;
  bool pcx = false;
  bool alpha = false;  // an alpha sheet
};

std::string flat(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == '/' || c == ' ') c = '_';
  return s;
}

// The entries drawn here: all of them in Release; otherwise a few special
// screens, and every twentieth entry of the rest.
bool wanted(std::size_t n, const std::string& lname) {
  if (kWhole) return true;
  static const char* kSpecial[] = {"black.pcx", "interface/titlemo", "parklandlayout", "desertterrainbuttons",
                                   "heads/m_adam", "holemark", "summary", "tabstrip"};
  for (const char* s : kSpecial)
    if (lname.find(s) != std::string::npos) return true;
  return sampled(n, 20);
}

// The palette indices and palette of an 8-bit run-length PCX.
struct Pcx {
  std::uint32_t w = 0, h = 0;
  std::vector<std::uint8_t> idx;
  std::array<std::uint8_t, 768> pal{};
};
std::optional<Pcx> read_pcx(const Bytes& b) {
  if (b.size() < 128 + 769 || b[0] != 0x0A || b[3] != 8 || b[65] != 1) return std::nullopt;
  auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8); };
  Pcx p;
  p.w = u16(8) - u16(4) + 1;
  p.h = u16(10) - u16(6) + 1;
  const std::uint32_t line = u16(66);
  std::vector<std::uint8_t> raw;
  std::size_t i = 128;
  const std::size_t end = b.size() - 769;
  while (raw.size() < static_cast<std::size_t>(line) * p.h && i < end) {
    std::uint8_t v = b[i++];
    std::size_t n = 1;
    if (v >= 0xC0) {
      n = v & 0x3F;
      if (i >= end) return std::nullopt;
      v = b[i++];
    }
    raw.insert(raw.end(), n, v);
  }
  if (raw.size() != static_cast<std::size_t>(line) * p.h || b[end] != 0x0C) return std::nullopt;
  for (std::uint32_t y = 0; y < p.h; ++y)
    p.idx.insert(p.idx.end(), raw.begin() + static_cast<std::ptrdiff_t>(y) * line,
                 raw.begin() + static_cast<std::ptrdiff_t>(y) * line + p.w);
  std::copy(b.end() - 768, b.end(), p.pal.begin());
  return p;
}

// Draws the chosen pictures and alpha sheets; the names of the entries that
// gave nothing go to `missing`.
std::vector<Made> make_all(std::vector<std::string>& missing) {
  std::vector<Made> made;
  const Manifest& m = manifest();
  std::size_t n = 0;
  for (std::size_t i = 0; i < m.entries.size(); ++i) {
    const Entry& e = m.entries[i];
    const std::string lname = util::lower(e.name);
    if (std::holds_alternative<Picture>(e.item)) {
      if (!wanted(n++, lname)) continue;
      auto b = ui::picture(e, lname);
      if (!b) {
        // Still bodies come from the sprite drawer; everything else is drawn here.
        if (!lname.starts_with("bodies/")) missing.push_back(e.name);
        continue;
      }
      const bool pcx = lname.starts_with("heads/") || lname.starts_with("bodies/");
      made.push_back({i, flat(e.name) + (pcx ? "" : ".png"), std::move(*b), pcx, false});
    } else if (const auto* a = std::get_if<AlphaSheet>(&e.item)) {
      if (!a->base) continue;
      if (!wanted(n++, util::lower(m.entries[*a->base].name))) continue;
      auto b = ui::alpha(m.entries[*a->base]);
      if (!b) {
        missing.push_back(e.name);
        continue;
      }
      made.push_back({i, flat(e.name) + ".png", std::move(*b), false, true});
    }
  }
  return made;
}

const Picture& pic_of(std::size_t index) { return std::get<Picture>(manifest().entries[index].item); }


// A full picture is opaque everywhere; a cut one is opaque or the key.
void full_opaque_cut_keyed(const std::vector<Made>& made) {
  for (const Made& f : made) {
    if (f.pcx || f.alpha) continue;
    const Picture& p = pic_of(f.index);
    auto rgba = png::decode_png(f.bytes);
    ASSERT_TRUE(rgba) << f.file;
    ASSERT_EQ(rgba->width, p.w);
    ASSERT_EQ(rgba->height, p.h);
    const Rgb key = p.key.value_or(Rgb{255, 0, 255});
    std::size_t bad = 0, keyed = 0;
    for (std::size_t i = 0; i < rgba->pixels.size(); i += 4) {
      const std::uint8_t* q = &rgba->pixels[i];
      if (p.full) {
        bad += q[3] != 255;
      } else if (q[3] == 0) {
        ++keyed;
        bad += q[0] != key[0] || q[1] != key[1] || q[2] != key[2];
      } else {
        bad += q[3] != 255;
      }
    }
    EXPECT_EQ(bad, 0u) << f.file;
    // A cut picture drawn from components shows something and leaves
    // something out.
    if (!p.full && !p.comps.empty()) {
      EXPECT_GT(keyed, 0u) << f.file;
      EXPECT_LT(keyed, rgba->pixels.size() / 4) << f.file;
    }
  }
}

// An alpha sheet is grey and opaque, and keys its picture where it is dark.
void alpha_sheets_agree(const std::vector<Made>& made) {
  const Manifest& m = manifest();
  std::size_t sheets = 0;
  for (const Made& f : made) {
    if (!f.alpha) continue;
    ++sheets;
    const std::size_t base = *std::get<AlphaSheet>(m.entries[f.index].item).base;
    const Picture& p = pic_of(base);
    auto grey = png::decode_png(f.bytes);
    ASSERT_TRUE(grey) << f.file;
    // The picture as made above, or made now when the sample left it out.
    std::optional<Bytes> pb;
    for (const Made& g : made)
      if (g.index == base) pb = g.bytes;
    if (!pb) pb = ui::picture(m.entries[base], util::lower(m.entries[base].name));
    ASSERT_TRUE(pb);
    auto pic = png::decode_png(*pb);
    ASSERT_TRUE(pic);
    ASSERT_EQ(grey->pixels.size(), pic->pixels.size()) << f.file;
    std::size_t bad = 0;
    for (std::size_t i = 0; i < grey->pixels.size(); i += 4) {
      const std::uint8_t* g = &grey->pixels[i];
      bad += g[0] != g[1] || g[1] != g[2] || g[3] != 255;
      const bool key = pic->pixels[i + 3] == 0;
      // Keyed below half alpha (cut) or below 0.02 (full): grey 127 and 5 are the
      // last values that can be either side of the line.
      const int line = p.full ? 5 : 127;
      if (g[0] < line) bad += !key;
      if (g[0] > line) bad += key;
      if (p.full && g[0] == line) continue;
      if (!p.full && g[0] == line) bad += !key;
    }
    EXPECT_EQ(bad, 0u) << f.file;
  }
  EXPECT_GE(sheets, kWhole ? 30u : 1u);
}

// Head strips: the key is palette entry 255, and index 255 marks exactly the
// pixels the canvas leaves (nearly) transparent.
void heads_are_keyed_pcx(const std::vector<Made>& made) {
  const Manifest& m = manifest();
  std::size_t heads = 0;
  for (const Made& f : made) {
    const std::string lname = util::lower(m.entries[f.index].name);
    if (!lname.starts_with("heads/")) continue;
    ++heads;
    const Picture& p = pic_of(f.index);
    auto pcx = read_pcx(f.bytes);
    ASSERT_TRUE(pcx) << f.file;
    ASSERT_EQ(pcx->w, p.w);
    ASSERT_EQ(pcx->h, p.h);
    const Rgb key = p.key.value_or(Rgb{255, 0, 255});
    EXPECT_EQ(pcx->pal[765], key[0]);
    EXPECT_EQ(pcx->pal[766], key[1]);
    EXPECT_EQ(pcx->pal[767], key[2]);
    const auto lname_file = lname.substr(lname.rfind('/') + 1);
    const auto canvas = ui::draw(lname, lname_file, p.w, p.h, p.comps, p.full);
    std::size_t bad = 0;
    for (std::size_t i = 0; i < pcx->idx.size(); ++i) bad += (pcx->idx[i] == 255) != (canvas.px[i][3] < 0.5f);
    EXPECT_EQ(bad, 0u) << f.file;
  }
  EXPECT_GE(heads, 1u);
}

// ImageMagick reads every file with the pixels the project's readers give.
void imagemagick_reads_the_same_pixels(const std::vector<Made>& made) {
  const char* keep = std::getenv("BK_UI_KEEP");
  fs::path dir = keep ? fs::path(keep) : fs::temp_directory_path() / ("bk-ui-pictures-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const Made& f : made) {
    std::ofstream(dir / f.file, std::ios::binary).write(reinterpret_cast<const char*>(f.bytes.data()),
                                                        static_cast<std::streamsize>(f.bytes.size()));
  }
  // One ImageMagick run for the whole folder: each file as raw 8-bit RGBA.
  const fs::path raw = dir / "raw";
  fs::create_directories(raw);
  const std::string cmd = "cd '" + dir.string() + "' && mogrify -path raw -format rgba -depth 8 *.png *.pcx >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "ImageMagick (mogrify) failed or is missing";
  for (const Made& f : made) {
    std::optional<assets::Rgba> ours;
    if (f.pcx) {
      auto r = assets::decode_pcx(f.bytes);
      if (r) ours = std::move(*r);
    } else {
      ours = png::decode_png(f.bytes).as_optional();
    }
    ASSERT_TRUE(ours) << f.file;
    const fs::path theirs_path = raw / (fs::path(f.file).stem().string() + ".rgba");
    const auto theirs = fsutil::imp::read(theirs_path);
    ASSERT_TRUE(theirs) << f.file;
    ASSERT_EQ(theirs->size(), ours->pixels.size()) << f.file;
    EXPECT_EQ(std::memcmp(ours->pixels.data(), theirs->data(), theirs->size()), 0) << f.file;
  }
  if (!keep) fs::remove_all(dir);
}

// One test, so that the pictures are drawn once per run.
TEST(UiPictures, EveryPictureAndAlphaSheet) {
  std::vector<std::string> missing;
  const std::vector<Made> made = make_all(missing);
  EXPECT_TRUE(missing.empty()) << missing.size() << " not made, first " << missing.front();
  EXPECT_GE(made.size(), kWhole ? 134u : 10u);
  {
    SCOPED_TRACE("full pictures opaque, cut pictures keyed");
    full_opaque_cut_keyed(made);
  }
  {
    SCOPED_TRACE("alpha sheets");
    alpha_sheets_agree(made);
  }
  {
    SCOPED_TRACE("head strips");
    heads_are_keyed_pcx(made);
  }
  {
    SCOPED_TRACE("ImageMagick");
    imagemagick_reads_the_same_pixels(made);
  }
}

}  // namespace
