/*
 * Draws each interface picture the manifest lists and encodes it. picture and alpha reject entries
 * that are not pictures or have zero size. draw then makes a canvas, asks screen_of which Screen
 * the path and file name pick, and hands it to draw_full for full-screen pictures or draw_cut for
 * cut-out sheets. Most screens draw the picture's component list through element_in_stack. Named
 * files get dedicated scenes: the dock, difficulty medallions, title menu, course layouts, build
 * panels, terrain buttons, faces, heads and the people panels. picture encodes heads as keyed PCX,
 * bodies through the sprite code and everything else as PNG, while alpha encodes the canvas's
 * alpha sheet. An allocation failure while drawing yields no bytes instead of an exception.
 */
#include "freeset/ui/ui.h"

#include <array>
#include <cmath>
#include <new>

#include "codecs/png.h"
#include "freeset/enc.h"
#include "freeset/mod.h"
#include "freeset/portrait/portrait.h"
#include "freeset/sprite/sprite.h"
#include "freeset/ui/glyphs.h"
#include "freeset/ui/panels.h"
#include "freeset/ui/widgets.h"
#include "freeset/base/util.h"
#include "freeset/base/words.h"

namespace bk_core::freeset::ui {
namespace {

using words::has;

// The colour key used when a picture gives none.
constexpr Rgb kMagenta{255, 0, 255};

// Returns the text after the last slash, or the whole path if there is none. "a/" gives an empty
// name.
std::string_view file_of(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The full-screen backdrop: a cork-brown or grey-blue gradient with a soft
// grain and a grid of shallow dimples, written without blending.
void backdrop(Canvas& c, std::uint32_t seed, bool flag) {
  // Row by row, t = y / H blends the cork base from (150, 92, 60) toward (92, 52, 36), or the
  // grey-blue base from (176, 200, 222) toward (112, 146, 176). Noise then shades each pixel by up
  // to ±6%.
  const std::size_t W = c.w, H = c.h;
  const float hf = static_cast<float>(H);
  for (std::size_t y = 0; y < H; ++y) {
    const float yf = static_cast<float>(y);
    const float t = std::min(yf / hf, 1.0f);
    const Colour base = flag ? rgb(150.0f + t * -58.0f, 92.0f + t * -40.0f, 60.0f + t * -24.0f)
                             : rgb(176.0f + t * -64.0f, 200.0f + t * -54.0f, 222.0f + t * -46.0f);
    // Dimples lie on a 24 px grid, with every odd band of rows shifted 12 px.
    const bool odd = (y / 24) % 2 == 1;
    const float fy = std::fmod(yf, 24.0f) - 12.0f;
    for (std::size_t x = 0; x < W; ++x) {
      const float xf = static_cast<float>(x);
      Colour col = shade(base, (paint::smooth_noise(seed, 0, xf, yf, 90.0f) - 0.5f) * 0.12f);
      const float u = odd ? xf + 12.0f : xf;
      const float fx = std::fmod(u, 24.0f) - 12.0f;
      const float d = std::sqrt(fx * fx + fy * fy);
      // Within radius 6 a dimple darkens by up to 5% at its centre. Pixels up and left of the
      // centre (fx + fy < 0) get 2% back, for a bevel.
      if (d < 6.0f) col = shade(col, -0.05f * (1.0f - d / 6.0f) + (fx + fy < 0.0f ? 0.02f : 0.0f));
      // Alpha is forced to 1 and the pixel is stored directly, replacing whatever the canvas held.
      col[3] = 1.0f;
      c.px[y * W + x] = col;
    }
  }
}

// Only these seven fields are set; all other Comp members keep their defaults.
Comp comp_of(float x, float y, float w, float h, std::uint8_t shape, std::uint8_t style, std::uint8_t level) {
  Comp k;
  k.x = x, k.y = y, k.w = w, k.h = h, k.shape = shape, k.style = style, k.level = level;
  return k;
}

// Four difficulty medallions with a portrait each, and the back button.
void medallions(Canvas& c, bool gold) {
  struct Medal {
    Rect plate;
    float gx, gy, bx, by;
    std::uint8_t look, mood;
  };
  // Each medal has a plate, drawn only in the gold picture, and separate disc centres for the gold
  // (gx, gy) and plain (bx, by) pictures. look and mood pick its face.
  static constexpr Medal kMedals[] = {
      {{106, 72, 181, 49}, 49, 50, 242, 82, 0, 0},
      {{521, 57, 182, 49}, 453, 56, 203, 217, 4, 1},
      {{116, 318, 181, 49}, 49, 351, 210, 371, 9, 2},
      {{513, 320, 181, 49}, 452, 370, 252, 506, 13, 1},
  };
  const Colour disc = gold ? kGold : rgb(74.1f, 124.5f, 183.9f);
  for (const Medal& m : kMedals) {
    if (gold) element_in_stack(c, comp_of(m.plate.x, m.plate.y, m.plate.w, m.plate.h, 'E', 'g', 2), 0);
    const float cx = gold ? m.gx : m.bx, cy = gold ? m.gy : m.by;
    // A dark disc of radius 42 under the coloured disc of radius 40 leaves a 2 px ring. The face
    // is drawn at radius 33.
    c.ellipse(cx, cy, 42.0f, 42.0f, kRimDark);
    c.ellipse(cx, cy, 40.0f, 40.0f, disc);
    face::face(c, m.look, m.mood, false, cx, cy, 33.0f);
  }
  round_button(c, 766.0f, 566.0f, 26.0f, gold ? kGold : kMenuBlue, 16);
}

// The six title-menu buttons, placed by the components of the plain title
// picture so that the plain and lit pictures agree.
void title_menu(Canvas& c, std::span<const Comp> own, bool lit) {
  // The search stops at the first entry named "interface/titleunsel.pcx". If that entry is not a
  // Picture, the caller's own components stay in use.
  std::span<const Comp> comps = own;
  for (const Entry& e : manifest().entries) {
    if (util::lower(e.name) != "interface/titleunsel.pcx") continue;
    if (const auto* p = std::get_if<Picture>(&e.item)) comps = p->comps;
    break;
  }
  title_buttons(c, comps, lit);
}

void dock_screen(Canvas& c) {
  dock(c, 0.0f, 600.0f, Box{0.0f, 430.0f, 215.0f, 600.0f});
  struct Button {
    float cx, cy, r;
  };
  static constexpr Button kDock[10] = {{43, 473, 33}, {117, 497, 30}, {177, 536, 26}, {32, 543, 11}, {31, 585, 11},
                                       {17, 565, 11}, {47, 565, 11},  {75, 552, 14},  {107, 568, 14}, {133, 583, 13}};
  const Colour blue = rgb(64.05f, 117.25f, 179.95f);
  // The ten dock buttons take glyphs 0 to 9 in order.
  for (std::uint8_t g = 0; g < 10; ++g) round_button(c, kDock[g].cx, kDock[g].cy, kDock[g].r, blue, g);
  const Colour pale = rgb(134.4f, 168.0f, 207.6f);
  // A glyph sheet follows. Glyphs 0 to 2 sit in 78 x 81 cells at x = 0, y = 0, 100, 200 (radius
  // 37), with gold copies 100 px to the right. Glyphs 3 to 9 sit in 36 x 38 cells at x = 600, y =
  // 50 to 350 (radius 16), with gold copies 50 px to the right.
  for (std::uint8_t i = 0; i < 10; ++i) {
    Rect r = i < 3 ? Rect{0.0f, 100.0f * static_cast<float>(i), 78.0f, 81.0f}
                   : Rect{600.0f, 50.0f + 50.0f * static_cast<float>(i - 3), 36.0f, 38.0f};
    const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f, rad = std::min(r.w, r.h) / 2.0f - 2.0f;
    round_button(c, cx, cy, rad, pale, i);
    round_button(c, cx + (i < 3 ? 100.0f : 50.0f), cy, rad, kGold, i);
  }
  // Three dotted curves, each of 30 gold dots, run from x = 308 to 508 and drop 70 px along t².
  for (float Y : {10.0f, 110.0f, 210.0f})
    for (int i = 0; i < 30; ++i) {
      const float t = static_cast<float>(i) / 29.0f;
      c.ellipse(308.0f + 200.0f * t, Y + 70.0f * (t * t), 3.0f, 3.0f, kGold);
    }
}

void course_layout(Canvas& c, std::string_view file, std::span<const Comp> comps) {
  static constexpr float kSw[5] = {0.28f, 0.34f, 0.24f, 0.30f, 0.38f};
  static constexpr float kSh[5] = {0.32f, 0.26f, 0.40f, 0.30f, 0.22f};
  static constexpr Colour kRoofs[5] = {
      {180, 70, 55, 1}, {70, 100, 150, 1}, {90, 120, 80, 1}, {150, 110, 80, 1}, {190, 130, 60, 1}};
  const std::uint32_t seed = name_seed(file);
  for (const Comp& k : comps) {
    // Components smaller than 12 px on either side are skipped. The rest become slabs: blue for
    // styles b, k and s below level 2, green otherwise.
    if (!(k.w >= 12.0f && k.h >= 12.0f)) continue;
    const bool blue = (k.style == 'b' || k.style == 'k' || k.style == 's') && k.level < 2;
    iso_slab(c, Rect{k.x, k.y, k.w, k.h}, blue ? rgb(158.0f, 186.0f, 218.0f) : rgb(110.0f, 176.0f, 92.0f));
    const std::uint32_t col = util::sat<std::uint32_t>(k.x / 68.0f);
    // Only slabs wider than 30 with col of at least 1 get a house. n = (seed + col) % 5 picks its
    // proportions and roof colour; for example, col 2 with seed 7 gives n = 4, so sw = 0.38 w and
    // sh = 0.22 h.
    if (!(k.w > 30.0f) || col < 1) continue;
    const std::uint32_t n = (seed + col) % 5;
    const float sw = kSw[n] * k.w, sh = kSh[n] * k.h;
    const float cx = k.x + k.w / 2.0f, cy = k.y + k.h / 2.0f;
    const Colour wall = blue ? rgb(150.0f, 160.0f, 175.0f) : rgb(236.0f, 226.0f, 200.0f);
    const Colour roof = blue ? rgb(100.0f, 112.0f, 130.0f) : kRoofs[n];
    const Colour door = blue ? rgb(84.0f, 56.0f, 35.0f) : rgb(120.0f, 80.0f, 50.0f);
    // The house is an isometric box: the left wall at 0.9 of the wall colour, the right wall at
    // 0.7, and a roof diamond peaking at cy - 2.4 sh. The door goes on the left face.
    const Pt left[] = {{cx - sw, cy - sh / 2.0f}, {cx, cy}, {cx, cy - sh}, {cx - sw, cy - 1.5f * sh}};
    c.poly(left, mul(wall, 0.9f));
    const Pt right[] = {{cx, cy}, {cx + sw, cy - sh / 2.0f}, {cx + sw, cy - 1.5f * sh}, {cx, cy - sh}};
    c.poly(right, mul(wall, 0.7f));
    const Pt top[] = {{cx - sw, cy - 1.5f * sh}, {cx, cy - sh}, {cx + sw, cy - 1.5f * sh}, {cx, cy - 2.4f * sh}};
    c.poly(top, roof);
    c.rect(cx - 0.55f * sw, cy - 0.75f * sh, 0.25f * sw, 0.45f * sh, door);
  }
}

void build_panel(Canvas& c, std::span<const Comp> comps) {
  for (const Comp& k : comps) {
    // Wide components (over 40) in the top-left 300 x 300 region become slabs coloured by style
    // and level. All others are drawn as plain elements.
    if (k.y < 300.0f && k.x < 300.0f && k.w > 40.0f) {
      const Colour col = k.style == 'e'   ? rgb(90.0f, 200.0f, 150.0f)
                         : k.style == 'g' ? kGold
                         : k.level > 1    ? rgb(120.0f, 180.0f, 160.0f)
                                          : rgb(158.0f, 186.0f, 218.0f);
      iso_slab(c, Rect{k.x, k.y, k.w, k.h}, col);
    } else {
      element_in_stack(c, k, 0);
    }
  }
}

}  // namespace

// Wide components with x below 500 and y below 400 lie on a 62 x 54 grid, offset by 4. Each row
// holds two items of four state columns each. For example, (190, 60) gives col 3 and row 1, so
// item 2 in state 3. Wide components at x 500 and beyond are trees, with the kind from y / 150 (at
// most 2) and the state from (x - 500) / 80 (at most 3).
std::optional<TerrainCell> terrain_cell(const Comp& k) {
  if (k.w > 30.0f && k.x < 500.0f && k.y < 400.0f) {
    const std::uint32_t col = util::sat<std::uint32_t>((k.x + 4.0f) / 62.0f);
    const std::uint32_t row = util::sat<std::uint32_t>((k.y + 4.0f) / 54.0f);
    return TerrainCell{false, col / 4 + 2 * row, static_cast<std::uint8_t>(col % 4)};
  }
  if (k.w > 30.0f && k.x >= 500.0f)
    return TerrainCell{true, std::min(util::sat<std::uint32_t>(k.y / 150.0f), 2u),
                       static_cast<std::uint8_t>(std::min(util::sat<std::uint32_t>((k.x - 500.0f) / 80.0f), 3u))};
  return std::nullopt;
}

namespace {

void terrain_sheet(Canvas& c, std::string_view path, std::span<const Comp> comps) {
  static constexpr Colour kTheme[4] = {{96, 160, 66, 1}, {164, 162, 86, 1}, {70, 168, 72, 1}, {122, 150, 86, 1}};
  const std::uint32_t theme = theme_of(path);
  // A theme index of 4 or more falls back to the first theme colour.
  const Colour T = kTheme[theme < 4 ? theme : 0];
  for (const Comp& k : comps) {
    const float x = k.x, y = k.y, w = k.w, h = k.h;
    const float cx = x + w / 2.0f, cy = y + h / 2.0f;
    const auto cell = terrain_cell(k);
    if (cell && !cell->tree) {
      const std::uint8_t state = cell->state;
      const std::uint32_t item = cell->item;
      Colour colour;
      switch (item) {
        case 0: colour = shade(T, 0.15f); break;
        case 1: colour = shade(T, 0.3f); break;
        case 2:
        case 4: colour = kSand; break;
        case 3: colour = mul(T, 0.85f); break;
        case 5: colour = rgb(110.0f, 90.0f, 70.0f); break;
        case 6: colour = rgb(60.0f, 120.0f, 180.0f); break;
        case 7: colour = shade(T, 0.08f); break;
        case 8: colour = mix(T, kSand, 0.3f); break;
        case 9: colour = mul(T, 0.65f); break;
        case 10: colour = mix(kSand, T, 0.2f); break;
        case 11: colour = rgb(90.0f, 110.0f, 60.0f); break;
        default: colour = rgb(150.0f, 145.0f, 135.0f); break;
      }
      iso_button(c, Rect{x, y, w, h}, colour, state);
      // Three items get a mark on top: item 0 a white dot, item 1 a flag with a red pennant, item
      // 6 two water ripples.
      if (item == 0) {
        c.ellipse(cx, cy - 2.0f, 3.0f, 3.0f, rgb(250.0f, 250.0f, 250.0f));
      } else if (item == 1) {
        c.line(cx, cy + 4.0f, cx, cy - 12.0f, 1.5f, rgb(240.0f, 240.0f, 240.0f));
        const Pt pennant[] = {{cx, cy - 12.0f}, {cx + 9.0f, cy - 9.0f}, {cx, cy - 6.0f}};
        c.poly(pennant, rgb(210.0f, 50.0f, 50.0f));
      } else if (item == 6) {
        const Colour ripple = rgb(220.0f, 240.0f, 255.0f, 0.8f);
        c.line(cx - 8.0f, cy - 3.0f, cx + 8.0f, cy - 3.0f, 1.5f, ripple);
        c.line(cx - 8.0f, cy + 3.0f, cx + 8.0f, cy + 3.0f, 1.5f, ripple);
      }
    } else if (cell) {
      const std::uint8_t state = cell->state;
      const std::uint32_t kind = cell->item;
      iso_button(c, Rect{x, y, w, h}, rgb(120.0f, 96.0f, 70.0f), state);
      c.line(cx, y + 0.55f * h, cx, y + 0.2f * h, 3.0f, rgb(110.0f, 76.0f, 46.0f));
      // Tree kind 0 draws a round crown, kind 1 a pine, and any other kind five fronds.
      if (kind == 0) {
        c.ellipse(cx, y + 0.13f * h, 15.0f, 15.0f, rgb(60.0f, 140.0f, 60.0f));
      } else if (kind == 1) {
        const Pt pine[] = {{cx, y - 0.07f * h}, {cx + 13.0f, y + 0.45f * h}, {cx - 13.0f, y + 0.45f * h}};
        c.poly(pine, rgb(40.0f, 110.0f, 60.0f));
      } else {
        for (int i = 0; i < 5; ++i) {
          // The frond angles are 0, 1.25, 2.5, 3.75 and 5 radians, spreading around the trunk top.
          // Each frond is flattened to 14 x 7 and pushed 3 px down.
          const float a = 1.25f * static_cast<float>(i);
          c.line(cx, y + 0.19f * h, cx + 14.0f * std::cos(a), y + 0.19f * h + 7.0f * std::sin(a) + 3.0f, 3.0f,
                 rgb(70.0f, 150.0f, 60.0f));
        }
      }
    } else {
      element_in_stack(c, k, 0);
    }
  }
}

void head_strip(Canvas& c, std::string_view file, bool female) {
  // An empty file name uses look 12; otherwise the name's seed modulo 19 gives one of 19 looks.
  const auto look = static_cast<std::uint8_t>(file.empty() ? 12 : name_seed(file) % 19);
  // The same face is drawn in moods 0, 1 and 2, stacked 140 px apart.
  for (std::uint8_t m = 0; m < 3; ++m)
    face::face(c, look, m, female, 70.0f, 70.0f + 140.0f * static_cast<float>(m), 55.0f);
}

void component_pass(Canvas& c, Screen screen, std::span<const Comp> comps) {
  // Every component is at stack 0 unless the screen is Stacked.
  std::vector<Stack> st(comps.size(), 0);
  if (screen == Screen::Stacked) st = stacks(comps);
  for (std::size_t i = 0; i < comps.size(); ++i) {
    const Comp& k = comps[i];
    // Components with an area under 60 or a side under 4 px are skipped.
    if (k.w * k.h < 60.0f || std::min(k.w, k.h) < 4.0f) continue;
    // A component near (215, 474) that is larger than 560 x 110 is replaced by the glass tray the
    // panels use.
    if (std::fabs(k.x - 215.0f) < 2.5f && std::fabs(k.y - 474.0f) < 2.5f && k.h > 110.0f && k.w > 560.0f)
      glass_tray(c, 215.0f, 488.0f, 620.0f, 140.0f, 40.0f, Box{215.0f, 488.0f, 800.0f, 600.0f});
    else
      element_in_stack(c, k, st[i]);
  }
  // Hole numbers are drawn over the finished components.
  if (screen == Screen::HoleNumbers) hole_numbers(c, comps);
}

Canvas draw_full(std::string_view path, Screen screen, Canvas c, std::span<const Comp> comps) {
  if (screen == Screen::Black) {
    // Black pictures become opaque black, with no backdrop and no components.
    for (auto& p : c.px) p = rgb(0.0f, 0.0f, 0.0f, 1.0f);
    return c;
  }
  // Boards and credits get the cork backdrop; every other full picture gets the grey-blue one.
  // Either way the backdrop is seeded by the path.
  const bool board = screen == Screen::Board || screen == Screen::Credits;
  backdrop(c, name_seed(path), board);
  if (!board && screen != Screen::Logo) {
    const bool diff = screen == Screen::Medallions;
    for (const Comp& k : comps) {
      if (diff && k.y > 500.0f) continue;
      // Only ovals, 'R' shapes, and wide w or k styles (wider than 1.6 times their height) are
      // drawn over the backdrop. Medallion screens skip those below y = 500.
      if (k.shape == 'O' || k.shape == 'R' || ((k.style == 'w' || k.style == 'k') && k.w > 1.6f * k.h))
        element_in_stack(c, k, 0);
    }
  }
  if (screen == Screen::Logo) title_logo(c, 400.0f, 250.0f);
  else if (screen == Screen::Globe) globe(c, 150.0f, 330.0f, 140.0f);
  else if (screen == Screen::Medallions) medallions(c, false);
  if (screen == Screen::Credits) {
    c.round_rect(220.0f, 120.0f, 360.0f, 400.0f, 6.0f, rgb(250.0f, 248.0f, 240.0f));
    c.round_rect(236.0f, 136.0f, 328.0f, 230.0f, 2.0f, rgb(160.0f, 200.0f, 230.0f));
    title_logo(c, 400.0f, 440.0f);
  }
  return c;
}

Canvas draw_cut(std::string_view path, std::string_view file, Screen screen, Canvas c, std::span<const Comp> comps) {
  switch (screen) {
    case Screen::Dock: dock_screen(c); break;
    case Screen::MedallionsLit: medallions(c, true); break;
    case Screen::TitleLit:
      title_menu(c, comps, true);
      title_logo(c, 410.0f, 272.0f);
      break;
    case Screen::TitlePlain: title_menu(c, comps, false); break;
    case Screen::Layout: course_layout(c, file, comps); break;
    case Screen::BuildPanel: build_panel(c, comps); break;
    case Screen::TerrainButtons: terrain_sheet(c, path, comps); break;
    case Screen::FaceSheet:
    case Screen::FaceSheetFemale: face::faces(c, file, screen == Screen::FaceSheetFemale); break;
    case Screen::Head:
    case Screen::HeadFemale: head_strip(c, file, screen == Screen::HeadFemale); break;
    // screen_of returns People only when drawer_of(file) is non-null, so this call always has a
    // drawer.
    case Screen::People: people::drawer_of(file)(c); break;
    default: component_pass(c, screen, comps); break;
  }
  return c;
}

}  // namespace

// Checks run in order and the first match wins. For cut-out pictures, a heads/ path is settled
// before the people panels or any later test.
Screen screen_of(std::string_view path, std::string_view file, bool full) {
  if (full) {
    if (file == "black.pcx") return Screen::Black;
    if (file == "logo.pcx" || file == "splash.pcx") return Screen::Logo;
    if (file == "worldbase.pcx") return Screen::Globe;
    if (file == "titleseldiffunsel.pcx") return Screen::Medallions;
    if (has(file, "credits")) return Screen::Credits;
    if (has(file, "top10") || has(file, "bulletin")) return Screen::Board;
    return Screen::FullComponents;
  }
  if (file == "3mainlowerleft.pcx") return Screen::Dock;
  if (file == "titleseldiffmo.pcx") return Screen::MedallionsLit;
  if (file == "titlemo.pcx") return Screen::TitleLit;
  if (file == "titleunsel.pcx") return Screen::TitlePlain;
  // Any name ending in "layout.pcx" counts as a course layout.
  if (file.size() >= 10 && file.ends_with("layout.pcx")) return Screen::Layout;
  if (file == "buildingpanel.pcx" || file == "amenitiespanel.pcx") return Screen::BuildPanel;
  if (has(file, "terrainbuttons")) return Screen::TerrainButtons;
  if ((file.size() >= 16 && file.starts_with("golfballhalopage")) || has(file, "expressionsflat"))
    return has(path, "female") ? Screen::FaceSheetFemale : Screen::FaceSheet;
  if (path.starts_with("heads/")) return file.size() >= 2 && file.starts_with("f_") ? Screen::HeadFemale : Screen::Head;
  if (people::drawer_of(file)) return Screen::People;
  if (file == "holemark.pcx") return Screen::HoleNumbers;
  if (has(path, "infoscreens/")) return Screen::Stacked;
  return Screen::Components;
}

Canvas draw(std::string_view path, std::string_view file, std::uint32_t w, std::uint32_t h, std::span<const Comp> comps,
            bool full) {
  // The canvas is made before the screen is known, and the chosen path draws onto it and returns
  // it.
  Canvas c = Canvas::make(w, h);
  const Screen screen = screen_of(path, file, full);
  return full ? draw_full(path, screen, std::move(c), comps) : draw_cut(path, file, screen, std::move(c), comps);
}

std::optional<Bytes> picture(const Entry& e, std::string_view lname) {
  const auto* p = std::get_if<Picture>(&e.item);
  if (!p) return std::nullopt;
  // A picture without pixels has no file on any path: the PCX coder would
  // write a malformed header for it.
  if (p->w == 0 || p->h == 0) return std::nullopt;
  const std::string_view file = file_of(lname);
  // Pictures under bodies/ are left to the sprite code and never reach draw.
  if (lname.size() >= 7 && lname.starts_with("bodies/")) return sprite::body_still(file, p->w, p->h);
  try {
    const Canvas c = draw(lname, file, p->w, p->h, p->comps, p->full);
    // The key defaults to kMagenta. The keyed conversion gets 0.5 for heads and cut-outs, and 0.02
    // for full-screen pictures.
    const Rgb key = p->key.value_or(kMagenta);
    // Heads are written as keyed PCX; everything else goes to PNG.
    if (lname.starts_with("heads/")) return enc::pcx(c.to_rgba_keyed(key, 0.5f), key);
    return png::encode_png(c.to_rgba_keyed(key, p->full ? 0.02f : 0.5f)).as_optional();
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // more pixels than the machine holds
  }
}

std::optional<Bytes> alpha(const Entry& base) {
  const auto* p = std::get_if<Picture>(&base.item);
  if (!p) return std::nullopt;
  if (p->w == 0 || p->h == 0) return std::nullopt;
  // Unlike picture, which takes an already lower-case name, this lowers the entry's name itself
  // before choosing a screen.
  const std::string path = util::lower(base.name);
  try {
    const Canvas c = draw(path, file_of(path), p->w, p->h, p->comps, p->full);
    return png::encode_png(c.alpha_sheet()).as_optional();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace bk_core::freeset::ui
