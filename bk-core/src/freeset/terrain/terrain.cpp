/*
 * Turns a terrain tile's path into a 64 x 64 picture and its 24-bit BMP file. read_name takes the
 * path apart into theme, stem, number field, letter and kind word, then derives the variant and
 * the seed text whose hash drives the noise. texture calls read_name, takes the theme's palette
 * and draws the tile one of three ways: a face through special_tile with the path seed, water
 * through water_tile, or ground through ground_tile, which builds a surface with heights, lights
 * it and blends its edges.
 */
#include "freeset/terrain/terrain.h"

#include <fmt/format.h>

#include "freeset/enc.h"
#include "freeset/mod.h"
#include "freeset/terrain/edges.h"
#include "freeset/terrain/recipes.h"
#include "freeset/terrain/special.h"
#include "freeset/terrain/water.h"
#include "freeset/base/util.h"
#include "freeset/base/words.h"

namespace bk_core::freeset::tex {
namespace {

using words::has;

// The four bytes of the number field read as a number: digits after at most
// one "+"; anything else (or nothing) counts as 1.
std::uint32_t read_number(std::string_view f) {
  // Only one sign is dropped, so "+012" reads 12, while "++12" leaves "+12", whose "+" fails the
  // digit test and gives 1; "-012" gives 1 as well. read_name passes at most four bytes, so n
  // stays at most 9999.
  if (f.starts_with('+')) f.remove_prefix(1);
  if (f.empty()) return 1;
  std::uint32_t n = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return 1;
    n = n * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return n;
}

// Exact words from FIXED are tried first, then the words whose kind depends on the desert theme,
// then any word containing "sand", "bunker" or "bunke", so "sandbunke4" and "potsandbunker" are
// sand. Every other word, the empty one included, is rough.
std::uint8_t kind_of(std::string_view w, bool desert) {
  struct Row {
    std::string_view word;
    std::uint8_t kind;
  };
  static constexpr Row FIXED[] = {
      {"fairway", K_FAIRWAY},           {"firmfairway", K_FIRM_FAIRWAY}, {"puttinggreen", K_PUTTING_GREEN},
      {"trickygreen", K_TRICKY_GREEN},  {"tee", K_TEE},                  {"deeprough", K_DEEP_ROUGH},
      {"grassbunker", K_GRASS_BUNKER},  {"zensand", K_ZEN_SAND},         {"grassysand", K_GRASSY_SAND},
      {"watershallow", K_WATER_SHALLOW}, {"watershallowdesert", K_WATER_SHALLOW},
      {"watermiddle", K_WATER_MIDDLE},  {"waterdeep", K_WATER_DEEP},     {"rock", K_ROCK},
      {"cliff", K_ROCK},                {"woods", K_WOODS},              {"building", K_BUILDING},
      {"ravine", K_RAVINE},             {"flowerbed", K_FLOWER_BED},
  };
  for (const auto& r : FIXED)
    if (w == r.word) return r.kind;
  if (w == "rough") return desert ? K_DESERT_ROUGH : K_ROUGH;
  if (w == "natural") return desert ? K_ROUGH : K_DEEP_ROUGH;
  if (w == "vegetation" || w == "overgrowth") return desert ? K_DESERT_ROUGH : K_DEEP_ROUGH;
  if (w == "brush") return desert ? K_CRACKED : K_BRUSH;
  if (w == "marsh") return desert ? K_RAVINE : K_MARSH;
  if (has(w, "sand") || has(w, "bunker") || has(w, "bunke")) return K_SAND;
  return K_ROUGH;
}

bool is_water(std::uint8_t k) { return k == K_WATER_SHALLOW || k == K_WATER_MIDDLE || k == K_WATER_DEEP; }

// Samples sit at texel centres, so texel 0 is sampled at 0.5.
float centre(std::size_t i) { return static_cast<float>(i) + 0.5f; }

paint::Canvas water_tile(const TileName& t, const ThemePalette& p) {
  auto c = paint::Canvas::make(TILE, TILE);
  // The shore picture is used for shallow water numbered 0 or 2 to 5. Number 1 and the middle and
  // deep kinds draw plain water from the theme-wide seed.
  const bool shore = t.kind == K_WATER_SHALLOW && t.n <= 5 && t.n != 1;
  for (std::size_t y = 0; y < TILE; ++y)
    for (std::size_t x = 0; x < TILE; ++x)
      c.px[y * TILE + x] = shore ? shore_texel(p, t.seed, t.n, centre(x), centre(y))
                                 : water_at(p, t.seed, centre(x), centre(y), 1.0f);
  return c;
}

paint::Canvas ground_tile(const TileName& t, const ThemePalette& p) {
  Surf A = Surf::make();
  for (std::size_t y = 0; y < TILE; ++y)
    for (std::size_t x = 0; x < TILE; ++x) {
      const Texel tx = kind_texel(t.kind, p, t.L, t.n, t.seed, centre(x), centre(y));
      A.px[y * TILE + x] = tx.colour();
      A.h[y * TILE + x] = tx.h;
    }
  // Lighting reads the heights filled in above, so it runs on the finished surface. Variant 1 then
  // keeps the lit pixels as they are, and every other variant goes through edge_blend.
  light(A, light_strength(t.kind));
  paint::Canvas c;
  if (t.variant == 1) {
    c = paint::Canvas::make(TILE, TILE);
    c.px = A.px;
  } else {
    c = edge_blend(A, EdgeInput{t.kind, t.word, t.L, t.n, t.seed, t.variant}, p);
  }
  // The colour grade of the ground: a touch warmer.
  for (auto& px : c.px) {
    // Red 200 becomes 200 * 1.035 + 2 = 209, capped at 255. Blue 200 becomes 188, and green is
    // left alone.
    px[0] = std::min(255.0f, px[0] * 1.035f + 2.0f);
    px[2] = px[2] * 0.94f;
  }
  return c;
}

}  // namespace

TileName read_name(std::string_view path) {
  TileName t;
  const std::string lower = util::lower(path);
  t.theme = theme_of(lower);
  const auto slash = path.rfind('/');
  t.name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  const std::size_t len = t.name.size();
  t.stem = util::lower(len >= 4 ? std::string_view(t.name).substr(0, len - 4) : std::string_view());
  t.path_seed = name_seed(lower);
  t.special = is_special(t.stem);
  // A face keeps only theme, name, stem and path seed; every other field keeps its default.
  if (t.special) return t;

  // A name shorter than the number field reads what it has from its start.
  const std::size_t f0 = len >= 8 ? len - 8 : 0, f1 = len >= 4 ? len - 4 : 0;
  // For "FairwayA0012.bmp" (16 bytes) the field is bytes 8 to 11, "0012", giving 12. The letter is
  // byte 7 and the word is bytes 0 to 6.
  t.n = read_number(std::string_view(t.name).substr(f0, f1 - f0));
  if (len >= 5) {
    unsigned char c = static_cast<unsigned char>(t.name[len >= 9 ? len - 9 : 0]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    // 'A' maps to 0. Anything below 'A' wraps in the byte, so '1' gives 240.
    t.L = static_cast<std::uint8_t>(c - 65);
  }
  t.word = util::lower(len >= 9 ? std::string_view(t.name).substr(0, len - 9) : std::string_view());
  t.kind = kind_of(t.word, t.theme == 1);
  if (is_water(t.kind)) {
    // All water of a theme shares one seed text, "water" followed by the theme, so letter and
    // number never change it.
    t.seed_text = fmt::format("water{}", t.theme);
  } else {
    // Numbers 6 and up reuse variants from 1 on: 6 gives 1 and 12 gives 7. The ground seed text,
    // e.g. "fairway00", leaves the number out.
    t.variant = t.n < 6 ? t.n : t.n - 5;
    if (t.kind == K_TEE || (t.kind == K_BUILDING && t.n >= 6)) t.variant = 1;
    t.second = t.n >= 6 && t.kind != K_TEE;
    t.seed_text = fmt::format("{}{}{}", t.word, t.theme, t.L);
  }
  t.seed = name_seed(t.seed_text);
  return t;
}

std::optional<Bytes> texture(std::string_view path) {
  const TileName t = read_name(path);
  const ThemePalette p = theme(t.theme);
  // The scope stays alive while the tile is drawn; noise values come out bit for bit the same with
  // or without it.
  const NoiseScope scope;
  paint::Canvas c;
  if (t.special)
    c = special_tile(t.stem, p, t.path_seed);
  else if (is_water(t.kind))
    c = water_tile(t, p);
  else
    c = ground_tile(t, p);
  return enc::bmp24(c.to_rgba());
}

}  // namespace bk_core::freeset::tex
