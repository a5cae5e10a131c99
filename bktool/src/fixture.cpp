/*
 * Builds a placeholder game folder of textures, path overlays, sprites, interface pictures, text
 * files, sounds and, when given, a font, all drawn from small formulas and name tables.
 * write_fixture runs four writer steps in a fixed order through one Out, which joins every
 * relative name to the root through put and keeps only the first failure. Because of that, a step
 * may return early and the caller gets that first failure. FLC sprites are put together byte by
 * byte in flc, while bitmaps, Targas, PCX pictures and WAV sounds come from the free set's
 * encoders. cmd_fixture takes the folder and an optional font path from the command's arguments.
 */
#include "fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "codecs/pcx.h"
#include "commands.h"
#include "files/fsutil.h"
#include "freeset/enc.h"
#include "writer.h"

namespace bktool::fixture {
namespace fs = std::filesystem;
using bk_core::ByteSpan;
using bk_core::Status;
using bk_core::put_text;
using bk_core::put_u16le;
using bk_core::put_u32le;
using bk_core::store_u16le;
using bk_core::store_u32le;
using bk_core::assets::Rgba;
namespace enc = bk_core::freeset::enc;

namespace {

// Every line, the last one included, is followed by end, so a "\r\n" file ends in "\r\n"; an empty
// list gives an empty file.
Bytes text_file(std::initializer_list<std::string_view> lines, std::string_view end) {
  Bytes b;
  for (auto l : lines) {
    put_text(b, l);
    put_text(b, end);
  }
  return b;
}

// ---------------------------------------------------------------------------
// Tables.

struct Theme {
  const char* name;
  int d;  // added to every channel of the theme's terrain colours
};
// For example Tee (120, 190, 90) becomes (111, 181, 81) in Parkland and (129, 199, 99) in
// Tropical, each channel clamped to 0..255.
constexpr Theme kThemes[] = {{"Parkland", -9}, {"Links", -3}, {"Desert", 3}, {"Tropical", 9}};

// Each of these 28 names gets nine numbered tiles in every theme's texture folder.
constexpr const char* kTerrains[] = {
    "Tee",          "PuttingGreen", "Fairway",    "FirmFairway", "Rough",       "DeepRough",
    "GrassySand",   "PotSandBunker", "Overgrowth", "Brush",       "Rock",        "Woods",
    "WaterShallow", "Marsh",        "Building",   "WaterMiddle", "WaterDeep",   "WaterShallowDesert",
    "TrickyGreen",  "SandBunker1",  "SandBunker2", "SandBunker3", "SandBunker4", "Cliff",
    "Ravine",       "FlowerBed",    "ZenSand",    "GrassBunker"};

struct Rgb {
  int r, g, b;
};

// Exact names are tried first, which is why GrassySand keeps its own colour instead of the sand
// one. After that any name starting with Water is blue and any name containing Sand or Bunker,
// such as ZenSand or GrassBunker, is sand-coloured. Mid grey is the fallback for names matched by
// none of these.
Rgb terrain_colour(std::string_view name) {
  struct Exact {
    const char* name;
    Rgb c;
  };
  static constexpr Exact kExact[] = {
      {"Tee", {120, 190, 90}},        {"PuttingGreen", {90, 200, 90}}, {"TrickyGreen", {90, 200, 90}},
      {"Fairway", {100, 175, 70}},    {"FirmFairway", {130, 170, 70}}, {"Rough", {70, 130, 50}},
      {"DeepRough", {50, 100, 40}},   {"Overgrowth", {50, 100, 40}},   {"GrassySand", {170, 170, 100}},
      {"Brush", {80, 100, 50}},       {"Rock", {130, 125, 120}},       {"Cliff", {130, 125, 120}},
      {"Woods", {40, 80, 35}},        {"Marsh", {70, 110, 90}},        {"Building", {150, 140, 120}},
      {"Ravine", {100, 80, 60}},      {"FlowerBed", {190, 90, 140}}};
  for (const auto& e : kExact)
    if (name == e.name) return e.c;
  if (name.starts_with("Water")) return {50, 100, 170};
  if (name.find("Sand") != std::string_view::npos) return {225, 210, 150};
  if (name.find("Bunker") != std::string_view::npos) return {225, 210, 150};
  return {128, 128, 128};
}

struct Tone {
  const char* name;
  float hz;
};
// Each tone names a file below Sounds/ and the pitch of its sine in hertz.
constexpr Tone kTones[] = {{"GolfAmbience122.wav", 220.0f},
                           {"Applause.wav", 330.0f},
                           {"ApplauseGood.wav", 440.0f},
                           {"Effects/cash.wav", 880.0f},
                           {"Golf_Sfx/Drive With Ball.wav", 660.0f},
                           {"Golf_Sfx/Putt.wav", 520.0f},
                           {"Interface/Button1.wav", 1000.0f}};

// One palette entry: its index 0..255 and its red, green and blue.
struct Entry {
  int index, r, g, b;
};

// A palette of the listed entries, black everywhere else.
Palette palette_of(std::initializer_list<Entry> entries) {
  // Value-initialised, so every unlisted entry stays black; entry i fills bytes 3i..3i+2, so index
  // 255 lands at 765..767.
  Palette p{};
  for (const Entry& e : entries) {
    p[3 * e.index] = static_cast<std::uint8_t>(e.r);
    p[3 * e.index + 1] = static_cast<std::uint8_t>(e.g);
    p[3 * e.index + 2] = static_cast<std::uint8_t>(e.b);
  }
  return p;
}

// Index 255 is the sprites' transparent colour.
Palette sprite_palette() {
  return palette_of({{1, 30, 110, 40}, {2, 90, 60, 30}, {3, 200, 60, 50}, {4, 230, 230, 230}, {5, 60, 60, 160},
                     {6, 220, 190, 140}, {7, 120, 120, 120}, {8, 250, 220, 60}, {255, 255, 0, 255}});
}

// Index 253 holds the same magenta as the sprites' transparent index 255; the title overlays fill
// everything outside the buttons with it.
Palette interface_palette() {
  return palette_of({{0, 40, 70, 120}, {1, 200, 190, 150}, {2, 250, 230, 140}, {3, 148, 150, 198}, {4, 120, 160, 90},
                     {5, 255, 0, 0}, {6, 248, 0, 248}, {253, 255, 0, 255}});
}

// Every sprite drawing function returns this index for each pixel it does not draw.
constexpr std::uint8_t kClear = 255;  // transparent sprite index

// All tree names are written with the same one sprite.
constexpr const char* kTrees[] = {"Trees/TreeMapleLarge",
                                  "Trees/TreeMapleMedium",
                                  "Trees/TreePineLarge",
                                  "Trees/TreePineMedium",
                                  "Trees/TreePineFirLg",
                                  "Trees/TreeMapleSmall",
                                  "Trees/Links/LinksPine_Tall",
                                  "Trees/Links/LinksPine_Med",
                                  "Trees/Links/LinksTree3_Tall",
                                  "Trees/Links/LinksTree3_Med",
                                  "Trees/Links/LinksTree4_Tall",
                                  "Trees/Links/LinksTree4_Med",
                                  "Trees/Desert/JoshuaTree_Lg",
                                  "Trees/Desert/JoshuaTree_Md",
                                  "Trees/Desert/CactusA_Lg",
                                  "Trees/Desert/CactusB_Md",
                                  "Trees/Desert/TreeCactusLg",
                                  "Trees/Desert/CactusC_Lg",
                                  "Trees/Tropic/TreePalm/TreePalmLg",
                                  "Trees/Tropic/TreePalm/TreePalmMed",
                                  "Trees/Tropic/Tree_Cerc/Cerc_Large",
                                  "Trees/Tropic/Tree_Drac/Drac_Large",
                                  "Trees/Tropic/Tree_Tall_Palm/TallPalm_Large",
                                  "Trees/Tropic/Tree_Cerc/Cerc_Med"};

// Each pair is a club building and its base; every pair gets the same clubhouse and base sprites.
constexpr std::array<const char*, 2> kClubPairs[] = {{"Bldgs/Park/clubL2", "Bldgs/Park/clubL2_base"},
                                                     {"Bldgs/links/clubL2", "Bldgs/links/clubL2_dirt"},
                                                     {"Bldgs/Desert/DESclubL2", "Bldgs/Desert/DesClubL1base"},
                                                     {"Bldgs/Tropical/TROPclubL2", "Bldgs/Tropical/TROPclubL2_base"}};

constexpr const char* kBuildings[] = {
    "Bldgs/Park/ParkSnackL1",   "Bldgs/Tropical/TROPsnackL1", "Bldgs/Park/ProsL1",         "Bldgs/Desert/dproL1",
    "Bldgs/Tropical/TROPproshopL1", "Bldgs/Park/cartL1",      "Bldgs/links/Cart_garageL1", "Bldgs/Desert/DEScartL1",
    "Bldgs/Tropical/TROPcartL1", "Bldgs/Park/HotelL1",        "Bldgs/links/HotelL1",       "Bldgs/Desert/DesHotelL1",
    "Bldgs/Tropical/TROPhotelL1", "Bldgs/Park/tenL1",         "Bldgs/Desert/tenL1",        "Bldgs/Park/MarL1",
    "Bldgs/Tropical/TROPmarL1"};

// Every body is written with every animation suffix, as in Flics/Male/MaleKLS_NormalWalk.flc: 4 ×
// 7 = 28 files, with one body's animations all identical.
constexpr const char* kBodies[] = {"Male/MaleKLS", "Male/MalePLS", "Female/FemalePLS", "Female/FemaleSSS"};
constexpr const char* kAnimations[] = {"_NormalWalk", "_NormalAddress", "_PerfectSwing", "_NormalSwing",
                                       "_PuttAddress", "_Putt",        "_Happy"};

struct Rect {
  std::uint32_t left, top, width, height;
  // Half-open: left and top are inside, left + width and top + height are outside.
  bool holds(std::uint32_t x, std::uint32_t y) const {
    return x >= left && x < left + width && y >= top && y < top + height;
  }
};
// Rectangles in the 800 × 600 title pictures, as left, top, width, height; for example the first
// covers x 40..364 and y 25..144.
constexpr Rect kTitleButtons[] = {{40, 25, 325, 120},  {415, 40, 360, 135},  {12, 395, 285, 100},
                                  {508, 380, 270, 95}, {285, 478, 285, 105}, {718, 528, 64, 64}};

bool in_title_button(std::uint32_t x, std::uint32_t y) {
  for (const Rect& r : kTitleButtons)
    if (r.holds(x, y)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Sprites.

Bytes tree_flc(const Palette& pal) {
  // 64 × 96, one view of three frames. The canopy disc centred at (32, 36) grows to radius 18, 22
  // and 26 over frames 0..2. The trunk, x 28..35 from row 50 down, shows only where the canopy
  // does not cover it, since the disc is tested first.
  return flc(64, 96, 1, 3, 208, 168, 15, pal, [](std::uint32_t x, std::uint32_t y, std::uint32_t, std::uint32_t f) {
    int dx = static_cast<int>(x) - 32, dy = static_cast<int>(y) - 36;
    int r = 18 + 4 * static_cast<int>(f);
    if (dx * dx + dy * dy < r * r) return std::uint8_t{1};
    if (y >= 50 && x >= 28 && x <= 35) return std::uint8_t{2};
    return kClear;
  });
}

Bytes clubhouse_flc(const Palette& pal) {
  // Four views of one frame; columns 10..109 from row 30 down are drawn, rows 30..39 in roof
  // colour 3 and the rest in the view's wall colour, so view 0 gets 6 and view 3 gets 4.
  return flc(120, 100, 4, 1, 180, 160, 15, pal, [](std::uint32_t x, std::uint32_t y, std::uint32_t v, std::uint32_t) {
    static constexpr std::uint8_t kWall[] = {6, 7, 5, 4};
    if (x < 10 || x > 109 || y < 30) return kClear;
    return y < 40 ? std::uint8_t{3} : kWall[v & 3];
  });
}

Bytes base_flc(const Palette& pal) {
  // The integer ellipse dx² / 4 + dy² < 900 around (80, 40) is about 60 pixels wide each side and
  // 30 high each side, in colour 7.
  return flc(160, 80, 4, 1, 160, 200, 15, pal, [](std::uint32_t x, std::uint32_t y, std::uint32_t, std::uint32_t) {
    int dx = static_cast<int>(x) - 80, dy = static_cast<int>(y) - 40;
    return dx * dx / 4 + dy * dy < 900 ? std::uint8_t{7} : kClear;
  });
}

Bytes figure_flc(const Palette& pal, std::uint32_t body) {
  // Bodies 0..3 wear palette entries 4..7, so each body's figure is told apart by its shirt.
  const auto shirt = static_cast<std::uint8_t>(4 + body);
  // Eight views of six frames; its mask is 255 where the other sprites pass 15.
  return flc(24, 48, 8, 6, 228, 196, 255, pal,
             [shirt](std::uint32_t x, std::uint32_t y, std::uint32_t v, std::uint32_t f) {
               int xi = static_cast<int>(x), yi = static_cast<int>(y);
               int hx = xi - 12, hy = yi - 8;
               // The head disc centred at (12, 8) with r² ≤ 24 comes first, so it wins over the
               // shirt and legs.
               if (hx * hx + hy * hy <= 24) return std::uint8_t{6};
               if (x >= 8 && x <= 15 && y >= 13 && y <= 31) return shirt;
               if (y >= 32) {
                 // g = (v + f) % 3 moves the two 3-pixel legs: g 0 puts them at x 10 and 14, g 2
                 // puts both at 12, so neighbouring frames and views differ.
                 int g = static_cast<int>((v + f) % 3);
                 if (std::abs(xi - (10 + g)) <= 1 || std::abs(xi - (14 - g)) <= 1) return std::uint8_t{5};
               }
               return kClear;
             });
}

// ---------------------------------------------------------------------------
// Interface pictures.

struct Picture {
  const char* name;
  std::uint32_t width, height;
  // A plain function pointer, so only functions and capture-free lambdas can fill it.
  std::uint8_t (*pixel)(std::uint32_t, std::uint32_t);
};

// Strictly inside: points exactly at distance √r2 are left out.
bool disc(std::uint32_t x, std::uint32_t y, int cx, int cy, int r2) {
  int dx = static_cast<int>(x) - cx, dy = static_cast<int>(y) - cy;
  return dx * dx + dy * dy < r2;
}

// The 252-pixel-wide button strips are index 3 left of x 200 and index 2 from there on.
std::uint8_t choose_buttons(std::uint32_t x, std::uint32_t) { return x < 200 ? 3 : 2; }

constexpr Picture kPictures[] = {
    {"TitleBASE.pcx", 800, 600,
     [](std::uint32_t x, std::uint32_t y) -> std::uint8_t { return (x / 40 + y / 40) % 2 ? 3 : 0; }},
    {"TitleUnSel.pcx", 800, 600,
     [](std::uint32_t x, std::uint32_t y) -> std::uint8_t { return in_title_button(x, y) ? 1 : 253; }},
    {"TitleMO.pcx", 800, 600,
     [](std::uint32_t x, std::uint32_t y) -> std::uint8_t { return in_title_button(x, y) ? 2 : 253; }},
    {"WorldBase.pcx", 800, 600, [](std::uint32_t x, std::uint32_t y) -> std::uint8_t { return (x + y) % 97 < 3 ? 0 : 4; }},
    {"infoscreens/coursereport.pcx", 800, 512,
     [](std::uint32_t, std::uint32_t y) -> std::uint8_t {
       // Horizontal bands: rows 0..103 index 1, 104..199 index 3, 200..259 index 5, the rest index
       // 1 again.
       if (y < 104) return 1;
       if (y < 200) return 3;
       if (y < 260) return 5;
       return 1;
     }},
    {"3mainLowerLeft.pcx", 800, 600,
     [](std::uint32_t x, std::uint32_t y) -> std::uint8_t {
       // In the lower-left area, x < 215 and y ≥ 430, three overlapping discs are drawn in 2 over
       // 1; outside it, the top-left 400 × 400 is 1 and everything else 6.
       if (x < 215 && y >= 430)
         return disc(x, y, 43, 473, 1089) || disc(x, y, 117, 497, 900) || disc(x, y, 177, 536, 676) ? 2 : 1;
       return x < 400 && y < 400 ? 1 : 6;
     }},
    {"ChooseParklandButtons.pcx", 252, 52, choose_buttons},
    {"ChooseLinksButtons.pcx", 252, 52, choose_buttons},
    {"ChooseDesertButtons.pcx", 252, 52, choose_buttons},
    {"ChooseTropicalButtons.pcx", 252, 52, choose_buttons},
};

// ---------------------------------------------------------------------------
// Textures, overlays and sounds.

constexpr std::uint32_t kTile = 64;

// Keeps the theme and grain offsets inside a byte: 250 + 9 gives 255, 5 − 10 gives 0.
std::uint8_t clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// The grain shared by every terrain tile with the same number n.
int noise(std::uint32_t x, std::uint32_t y, std::uint32_t n) {
  // Multiplying by large odd constants and folding the high bits down mixes x, y and n into one
  // hash; h % 21 − 10 then gives −10..10, which fits the int8 grain table.
  std::uint32_t h = (x * 374761393u) ^ (y * 668265263u) ^ (n * 2246822519u);
  h ^= h >> 13;
  h *= 1274126177u;
  h ^= h >> 16;
  return static_cast<int>(h % 21) - 10;
}

using Pixel = std::array<std::uint8_t, 4>;

// A 64 x 64 picture of pixel(x, y), y counted from the top.
template <typename F>
Rgba tile(F pixel) {
  // Rows top to bottom, four bytes per pixel; pixel (x, y) starts at byte (y × 64 + x) × 4, so (1,
  // 1) starts at 260.
  Rgba p = Rgba::make(kTile, kTile);
  for (std::uint32_t y = 0; y < kTile; ++y)
    for (std::uint32_t x = 0; x < kTile; ++x) {
      const Pixel c = pixel(x, y);
      std::copy(c.begin(), c.end(), p.pixels.begin() + (std::ptrdiff_t{y} * kTile + x) * 4);
    }
  return p;
}

// A 64 x 64 24-bit bottom-up bitmap of colour(x, y). Its header leaves the
// image size at 0, where the library's writer fills it in: readers work it
// out from the sides and the depth, and the placeholder tiles keep the bytes
// they have always had.
template <typename F>
Bytes bmp(F colour) {
  Bytes b = enc::bmp24(tile([&](std::uint32_t x, std::uint32_t y) {
    const Rgb c = colour(x, y);
    return Pixel{static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b), 255};
  }));
  store_u32le(b, 34, 0);
  return b;
}

// A 64 x 64 32-bit top-down Targa of one lit colour over transparent black.
template <typename F>
Bytes overlay_tga(F lit) {
  // Unlit pixels are the all-zero Pixel{}, transparent black.
  return enc::tga32(
      tile([&](std::uint32_t x, std::uint32_t y) { return lit(x, y) ? Pixel{200, 190, 160, 255} : Pixel{}; }));
}

// A decaying sine tone: 0.3 s of 16-bit mono at 22050 Hz, 6000 at its peak,
// each sample cut toward zero. The library's writer takes samples in -1..1
// and scales them by 32000: every sample of these tones, handed over as
// s / 32000, comes back as the same 16-bit value (the fixture's sound test
// checks them all against the tone worked out in 16-bit steps).
Bytes tone_wav(float hz) {
  // 0.3 s at 22050 samples a second is 6615 samples.
  constexpr std::uint32_t kSamples = 6615;
  constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
  std::vector<float> samples(kSamples);
  for (std::uint32_t i = 0; i < kSamples; ++i) {
    float t = static_cast<float>(i) / 22050.0f;
    // The envelope falls in a straight line from 1 at t = 0 toward 0 at 0.3 s; max keeps it from
    // going negative.
    float e = std::max(0.0f, 1.0f - t / 0.3f);
    // The peak of 6000 over 32000 is at most 0.1875, well inside the writer's −1..1.
    samples[i] = std::sin(t * hz * kTau) * 6000.0f * e / 32000.0f;
  }
  return enc::wav(22050, samples);
}

void warn(const std::string& line) {
  // Flushing standard output first keeps a warning after any text already printed when both go to
  // one terminal.
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// The writer with its first failure kept: later puts do nothing.
class Out {
 public:
  explicit Out(const fs::path& root) : root_(root) {}
  // Once a put has failed, status_ keeps that failure and every later call is skipped, so the
  // first error is the one reported.
  void operator()(std::string_view relative, ByteSpan bytes) {
    if (status_.ok()) status_ = put(root_, relative, bytes);
  }
  bool ok() const { return status_.ok(); }
  Status status() const { return status_; }

 private:
  fs::path root_;
  Status status_;
};

}  // namespace

// ---------------------------------------------------------------------------

// Written by hand: the free set's FLC writer codes runs and line deltas and
// ends a view with its first frame, where the placeholder sprites keep to
// literal packets and end a view with its last frame, so that the readers
// are tried on both ways of writing the format.
Bytes flc(std::uint32_t width, std::uint32_t height, std::uint32_t views, std::uint32_t frames_per_view,
          std::uint32_t left, std::uint32_t top, std::uint16_t mask, const Palette& palette,
          const SpritePixel& pixel) {
  // A 128-byte zero-filled header whose fields are set at fixed offsets; the file size at offset 0
  // is patched at the very end.
  Bytes b(128, 0);
  store_u16le(b, 4, 0xAF12);
  // The stored count is views × frames per view, 8 × 6 = 48 for a figure, while the loop below
  // writes one extra frame for each view.
  store_u16le(b, 6, views * frames_per_view);
  store_u16le(b, 8, width);
  store_u16le(b, 10, height);
  store_u16le(b, 12, 8);
  store_u32le(b, 16, 83);
  store_u16le(b, 96, views);
  store_u16le(b, 98, frames_per_view);
  store_u16le(b, 100, left);
  store_u16le(b, 102, top);
  store_u16le(b, 104, 480);
  store_u16le(b, 106, 480);
  store_u16le(b, 112, mask);

  bool first = true;
  for (std::uint32_t v = 0; v < views; ++v) {
    // k runs up to frames_per_view and f is clamped, so each view ends by repeating its last
    // frame: 3 frames per view give f = 0, 1, 2, 2.
    for (std::uint32_t k = 0; k <= frames_per_view; ++k) {
      const std::uint32_t f = std::min(k, frames_per_view - 1);
      const std::size_t frame_at = b.size();
      // Size fields start as 0 and are patched once their content is known.
      put_u32le(b, 0);  // frame size, filled in below
      put_u16le(b, 0xF1FA);
      // The first frame carries two chunks, the palette and the pixels; every later one carries
      // only the pixels.
      put_u16le(b, first ? 2 : 1);
      b.insert(b.end(), 8, 0);
      if (first) {
        // The colour chunk's size: 6 bytes of chunk header, 4 bytes of packet header and 768
        // palette bytes make 778.
        put_u32le(b, 778);
        put_u16le(b, 4);
        for (std::uint8_t x : {1, 0, 0, 0}) b.push_back(x);
        b.insert(b.end(), palette.begin(), palette.end());
        first = false;
      }
      const std::size_t run_at = b.size();
      put_u32le(b, 0);
      // A byte-run chunk (type 15) holding every row of the frame in full.
      put_u16le(b, 15);
      for (std::uint32_t y = 0; y < height; ++y) {
        b.push_back(0);  // packet count, ignored by readers
        for (std::uint32_t x = 0; x < width;) {
          // Literal packets of at most 127 pixels; the count byte 256 − n, read as signed, is −n,
          // meaning n literal bytes follow. A 160-pixel row takes packets of 127 and 33.
          const std::uint32_t n = std::min<std::uint32_t>(127, width - x);
          b.push_back(static_cast<std::uint8_t>(256 - n));
          for (std::uint32_t i = 0; i < n; ++i, ++x) b.push_back(pixel(x, y, v, f));
        }
      }
      // The chunk's size is patched first, then the frame's, which encloses it.
      store_u32le(b, run_at, static_cast<std::uint32_t>(b.size() - run_at));
      store_u32le(b, frame_at, static_cast<std::uint32_t>(b.size() - frame_at));
    }
  }
  store_u32le(b, 0, static_cast<std::uint32_t>(b.size()));
  return b;
}

Bytes pcx8(std::uint32_t width, std::uint32_t height, const Palette& palette, const PicturePixel& pixel) {
  bk_core::assets::Indexed picture;
  picture.width = width;
  picture.height = height;
  picture.palette = palette;
  // Pixels are stored row by row from the top, width × height of them.
  picture.pixels.reserve(std::size_t{width} * height);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) picture.pixels.push_back(pixel(x, y));
  Bytes b = bk_core::assets::encode_pcx(picture);
  // The placeholder pictures leave the resolution and the palette
  // information at 0, where the library's writer puts 72 dpi and 1: readers
  // ignore both, and the files keep the bytes they have always had.
  for (std::size_t at : {12, 14, 68}) store_u16le(b, at, 0);
  return b;
}

Status put(const fs::path& root, std::string_view relative, ByteSpan bytes) {
  // The relative name is appended to the root as given, subfolders included.
  const fs::path path = root / fs::path(std::string(relative));
  auto r = bk_core::fsutil::imp::write_or_error(path, bytes);
  // The message names the full path and the writer's error, which write_fixture passes on
  // unchanged.
  if (!r) return bk_core::err(fmt::format("cannot write {}: {}", path.string(), r.error()));
  return {};
}

namespace {

// Terrain tiles, path overlays, walls and lighting of every theme.
void write_textures(Out& out) {
  // The grain of each tile number is shared by every terrain and theme, so it
  // is worked out once.
  std::vector<std::array<std::int8_t, kTile * kTile>> grain(9);
  for (std::uint32_t n = 1; n <= 9; ++n)
    for (std::uint32_t y = 0; y < kTile; ++y)
      for (std::uint32_t x = 0; x < kTile; ++x) grain[n - 1][y * kTile + x] = static_cast<std::int8_t>(noise(x, y, n));

  // A cross of two 22-pixel bands through the centre, rows and columns 21..42.
  const Bytes cross = overlay_tga([](std::uint32_t x, std::uint32_t y) {
    return (y >= 21 && y <= 42) || (x >= 21 && x <= 42);
  });
  // A disc of radius 30 (r² = 900) centred in the tile.
  const Bytes round = overlay_tga([](std::uint32_t x, std::uint32_t y) { return disc(x, y, 32, 32, 900); });
  const Bytes retain_wall = bmp([](std::uint32_t, std::uint32_t y) {
    return y % 16 < 2 ? Rgb{90, 80, 70} : Rgb{150, 140, 125};
  });
  const Bytes cliff = bmp([](std::uint32_t, std::uint32_t y) {
    return y % 8 < 2 ? Rgb{70, 60, 50} : Rgb{120, 100, 80};
  });
  const Bytes lighting =
      text_file({"#AMBIENT", "200 200 200", "#DIFFUSE", "240 240 240", "#SPECULAR", "255 255 255"}, "\n");

  for (const Theme& theme : kThemes) {
    // One texture folder per theme, for example Data/Textures/Links/.
    const std::string folder = fmt::format("Data/Textures/{}/", theme.name);
    for (const char* terrain : kTerrains) {
      const Rgb base = terrain_colour(terrain);
      const Rgb c{clamp8(base.r + theme.d), clamp8(base.g + theme.d), clamp8(base.b + theme.d)};
      for (std::uint32_t n = 1; n <= 9; ++n) {
        const auto& g = grain[n - 1];
        const Bytes tile = bmp([&](std::uint32_t x, std::uint32_t y) {
          const int v = g[y * kTile + x];
          return Rgb{clamp8(c.r + v), clamp8(c.g + v), clamp8(c.b + v)};
        });
        // {:04} pads the tile number, so the first Tee tile of Parkland is
        // Data/Textures/Parkland/TeeA0001.bmp.
        out(fmt::format("{}{}A{:04}.bmp", folder, terrain, n), tile);
      }
    }
    for (const char* name : {"Path.tga", "PathX.tga", "PathInside.tga", "PathInsideX.tga"}) out(folder + name, cross);
    for (const char* name : {"PathCurve.tga", "PathCurveX.tga"}) out(folder + name, round);
    out(folder + "RetainWallA.bmp", retain_wall);
    out(folder + "CliffTest.bmp", cliff);
    // The lighting file takes the theme name as a prefix at the root, for example
    // DesertLighting.txt, not a place in the texture folder.
    out(fmt::format("{}Lighting.txt", theme.name), lighting);
    // Checked once per theme, so after a failure the remaining themes are not built at all.
    if (!out.ok()) return;
  }
}

// Trees, club buildings and every golfer animation.
void write_sprites(Out& out) {
  const Palette sprites = sprite_palette();
  const Bytes tree = tree_flc(sprites);
  for (const char* name : kTrees) out(fmt::format("Flics/{}.flc", name), tree);
  const Bytes clubhouse = clubhouse_flc(sprites);
  const Bytes base = base_flc(sprites);
  for (const auto& pair : kClubPairs) {
    out(fmt::format("Flics/{}.flc", pair[0]), clubhouse);
    out(fmt::format("Flics/{}.flc", pair[1]), base);
  }
  for (const char* name : kBuildings) out(fmt::format("Flics/{}.flc", name), clubhouse);
  for (std::uint32_t body = 0; body < std::size(kBodies); ++body) {
    // Checked before each body so that no figure is drawn after a write has failed.
    if (!out.ok()) return;
    const Bytes figure = figure_flc(sprites, body);
    for (const char* animation : kAnimations) out(fmt::format("Flics/{}{}.flc", kBodies[body], animation), figure);
  }
}

void write_interface(Out& out) {
  const Palette interface = interface_palette();
  for (const Picture& p : kPictures) {
    // Checked before each picture so that no picture is encoded after a failure.
    if (!out.ok()) return;
    out(fmt::format("Interface/{}", p.name), pcx8(p.width, p.height, interface, p.pixel));
  }
}

// The golfer list, a story and the sounds.
void write_texts_and_sounds(Out& out) {
  // The first line starts with '*'; the others are two test golfers in the field order that line
  // lists, with Windows line ends.
  out("Themes/Standard/progolfers.dta",
      text_file({"* fixture golfers: name,body,skin,hat,shirt,pants,skills",
                 "Test Golfer A, 1, 1, 0, 2, 3, 8888888888 50", "Test Golfer B, 0, 2, 1, 1, 1, 4567456745"},
                "\r\n"));
  out("Themes/Standard/fixture_story.txt",
      text_file({"Fixture Story", "Nice day for a round.", " It is, PARTNER.", "", "How is your swing?",
                 " Getting better."},
                "\r\n"));
  for (const Tone& tone : kTones) {
    if (!out.ok()) return;
    out(fmt::format("Sounds/{}", tone.name), tone_wav(tone.hz));
  }
}

// A copy of the given font; one that cannot be read is a warning only.
void copy_font(Out& out, const fs::path& font) {
  auto bytes = bk_core::fsutil::imp::read_or_error(font);
  // A font that can be read is written at the root under a fixed name; a failure of that write is
  // kept by out like any other.
  if (bytes)
    out("KLEPTO__.TTF", *bytes);
  else
    warn(printable(fmt::format("font {}: {}", font.string(), bytes.error())));
}

}  // namespace

Status write_fixture(const fs::path& root, const std::optional<fs::path>& font) {
  Out out(root);
  // The steps run in this order and the first failure ends the run with that failure.
  for (auto step : {write_textures, write_sprites, write_interface, write_texts_and_sounds}) {
    step(out);
    if (!out.ok()) return out.status();
  }
  // The font comes last and only when given; if it cannot be read a warning is printed and the
  // result stays a success.
  if (font) copy_font(out, *font);
  return out.status();
}

}  // namespace bktool::fixture

namespace bktool {

void cmd_fixture(const Args& args) {
  std::optional<std::filesystem::path> font;
  // The fourth argument, when present, is the font to copy.
  if (args.size() > 3) font = args[3];
  auto r = fixture::write_fixture(folder_arg(args, 2), font);
  if (!r) fail(r.error());
  // Reports the folder argument as typed, not the resolved path.
  print("wrote a placeholder game folder to {}", printable(args[2]));
}

}  // namespace bktool
