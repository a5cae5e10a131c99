// The interface widgets, glyphs, logo and composer rules against their known
// values: colours by style and level, the shape each component is cut into,
// stacks of bars, button looks, hole numbers, glyph geometry, the backdrop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "codecs/png.h"
#include "freeset/mod.h"
#include "freeset/ui/glyphs.h"
#include "freeset/ui/ui.h"
#include "freeset/ui/widgets.h"
#include "freeset/base/util.h"

using namespace bk_core;
using namespace bk_core::freeset;
using namespace bk_core::freeset::ui;

namespace {

Comp comp(float x, float y, float w, float h, char shape, char style, std::uint8_t level = 1) {
  Comp k;
  k.x = x, k.y = y, k.w = w, k.h = h;
  k.shape = static_cast<std::uint8_t>(shape);
  k.style = static_cast<std::uint8_t>(style);
  k.level = level;
  return k;
}

const Colour& at(const Canvas& c, std::size_t x, std::size_t y) { return c.px[y * c.w + x]; }
float alpha(const Canvas& c, std::size_t x, std::size_t y) { return at(c, x, y)[3]; }

void expect_rgb(const Colour& got, float r, float g, float b, float tol = 0.01f) {
  EXPECT_NEAR(got[0], r, tol);
  EXPECT_NEAR(got[1], g, tol);
  EXPECT_NEAR(got[2], b, tol);
}

bool same(const Canvas& a, const Canvas& b) { return a.px == b.px; }

TEST(Widgets, ColourByStyleAndLevel) {
  struct Case {
    char style;
    std::uint8_t level;
    float r, g, b;
  };
  const Case cases[] = {
      {'b', 0, 37.8f, 77.0f, 123.2f},      {'b', 1, 49.68f, 101.2f, 161.92f},  {'b', 2, 74.1f, 124.5f, 183.9f},
      {'b', 3, 110.28f, 150.6f, 198.12f},  {'z', 0, 37.8f, 77.0f, 123.2f},     {'e', 0, 54.6f, 120.4f, 61.6f},
      {'g', 2, 243.3f, 187.5f, 68.7f},     {'k', 1, 33.12f, 42.32f, 53.36f},   {'r', 3, 215.4f, 124.68f, 116.04f},
      {'s', 0, 110.6f, 130.2f, 152.6f},    {'w', 0, 227.5f, 221.13f, 202.02f}, {'w', 1, 244.0f, 237.168f, 216.672f},
      {'w', 2, 250.0f, 243.0f, 222.0f},    {'w', 3, 250.0f, 243.0f, 222.0f},   {'r', 7, 215.4f, 124.68f, 116.04f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.style) + std::to_string(c.level));
    const Colour got = style_colour(static_cast<std::uint8_t>(c.style), c.level);
    expect_rgb(got, c.r, c.g, c.b);
    EXPECT_EQ(got[3], 1.0f);
  }
}

TEST(Widgets, FlatPaperShowsItsColourAndShadow) {
  // Style w is not shaded: the middle of a plate is its colour exactly.
  auto c = Canvas::make(140, 80);
  element_in_stack(c, comp(10, 10, 100, 60, 'R', 'w', 0), 0);
  const Colour& mid = at(c, 60, 40);
  expect_rgb(mid, 227.5f, 221.13f, 202.02f, 0.001f);
  EXPECT_EQ(mid[3], 1.0f);
  // The paper shadow darkens just inside the top edge, only on sheets wider
  // than 30 and taller than 14.
  struct Case {
    float w, h;
    bool shadow;
  };
  for (const Case& k : {Case{40, 20, true}, Case{30, 20, false}, Case{40, 14, false}}) {
    auto s = Canvas::make(80, 40);
    element_in_stack(s, comp(10, 10, k.w, k.h, 'R', 'w', 2), 0);
    const Colour& p = at(s, 10 + static_cast<std::size_t>(k.w / 2), 12);
    if (k.shadow)
      EXPECT_LT(p[0], 249.0f) << k.w << "x" << k.h;
    else
      expect_rgb(p, 250.0f, 243.0f, 222.0f, 0.001f);
  }
}

TEST(Widgets, ShapeOfAComponent) {
  struct Case {
    const char* what;
    Comp k;
    Stack stack;
    std::size_t px, py;  // a probe pixel
    bool covered;
  };
  const Case cases[] = {
      // 60 x 40 diamond: its bounding box corner is empty.
      {"small diamond", comp(10, 10, 60, 40, 'D', 'b'), 0, 14, 14, false},
      // 100 x 70 (area 7000) is a box of radius 9: the same spot is covered...
      {"large diamond is a box", comp(10, 10, 100, 70, 'D', 'b'), 0, 14, 14, true},
      // ...but its very corner is rounded off.
      {"box corner is rounded", comp(10, 10, 100, 70, 'D', 'b'), 0, 10, 10, false},
      // A diamond in a stack is a box; a top bar keeps square bottom corners.
      {"stacked diamond", comp(10, 10, 60, 40, 'D', 'b'), 1, 14, 14, true},
      {"top bar bottom corner", comp(10, 10, 60, 40, 'D', 'b'), 1, 10, 49, true},
      {"top bar top corner", comp(10, 10, 60, 40, 'D', 'b'), 1, 10, 10, false},
      // 100 x 40 E is a pill (100 > 88): covered where an oval is not.
      {"pill", comp(10, 10, 100, 40, 'E', 'b'), 0, 20, 15, true},
      {"oval", comp(10, 10, 80, 40, 'E', 'b'), 0, 20, 15, false},
  };
  for (const Case& k : cases) {
    auto c = Canvas::make(130, 100);
    element_in_stack(c, k.k, k.stack);
    EXPECT_EQ(alpha(c, k.px, k.py) > 0.5f, k.covered) << k.what;
    // The middle is always covered.
    EXPECT_EQ(alpha(c, static_cast<std::size_t>(k.k.x + k.k.w / 2), static_cast<std::size_t>(k.k.y + k.k.h / 2)),
              1.0f)
        << k.what;
  }
}

TEST(Widgets, OvalCentreIsFilled) {
  // An odd-sized oval has its centre on a pixel centre, an even-sized one on
  // a pixel corner: the pixels there take the shaded fill of their
  // neighbours, never the dark rim colour.
  for (const Comp& k : {comp(10, 10, 41, 31, 'E', 'g', 2), comp(10, 10, 40, 30, 'E', 'g', 2),
                        comp(10, 10, 41, 31, 'E', 'b', 0)}) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " " << k.style);
    auto c = Canvas::make(70, 60);
    element_in_stack(c, k, 0);
    const auto cx = static_cast<std::size_t>(k.x + k.w / 2.0f), cy = static_cast<std::size_t>(k.y + k.h / 2.0f);
    for (std::size_t y = cy - 1; y <= cy + 1; ++y)
      for (std::size_t x = cx - 1; x <= cx + 1; ++x) {
        EXPECT_EQ(alpha(c, x, y), 1.0f);
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(at(c, x, y)[ch], at(c, x + 3, y)[ch], 6.0f) << x << "," << y;
      }
  }
}

TEST(Widgets, MiddleBarIsWashedAndFlat) {
  auto c = Canvas::make(340, 60);
  element_in_stack(c, comp(10, 10, 300, 20, 'R', 'b', 1), 2);
  // mix(b1, slot cream, 0.72), unshaded, square corners.
  expect_rgb(at(c, 160, 20), 193.9104f, 203.296f, 205.1776f, 0.001f);
  EXPECT_EQ(alpha(c, 10, 10), 1.0f);
  EXPECT_EQ(alpha(c, 309, 29), 1.0f);
}

TEST(Widgets, Stacks) {
  struct Case {
    const char* what;
    std::vector<Comp> comps;
    std::vector<Stack> want;
  };
  const Comp a = comp(10, 100, 300, 20, 'R', 'b'), b = comp(10, 120, 300, 20, 'R', 'b'),
             c = comp(10, 140, 300, 20, 'R', 'b');
  const Case cases[] = {
      {"three bars", {a, b, c}, {1, 2, 3}},
      {"order does not matter", {c, a, b}, {3, 1, 2}},
      {"a bar 4 to the right is apart", {a, b, c, comp(14, 160, 300, 20, 'R', 'b')}, {1, 2, 3, 0}},
      {"3 to the right and 6 wider still joins", {a, comp(13, 160, 306, 20, 'R', 'b')}, {1, 3}},
      {"same place twice", {a, a}, {2, 2}},
      {"too narrow", {comp(10, 100, 199, 20, 'R', 'b'), comp(10, 130, 199, 20, 'R', 'b')}, {0, 0}},
      {"too low", {comp(10, 100, 300, 11, 'R', 'b'), comp(10, 130, 300, 11, 'R', 'b')}, {0, 0}},
      {"alone", {a}, {0}},
      {"far apart still a group", {a, comp(10, 500, 300, 20, 'R', 'b')}, {1, 3}},
      {"none", {}, {}},
  };
  for (const Case& k : cases) EXPECT_EQ(stacks(k.comps), k.want) << k.what;
}

TEST(Widgets, StacksOnlyInInfoscreens) {
  // Two bars of width 799 form a stack in an infoscreen only: the top bar's
  // lower left corner is square there and rounded elsewhere.
  const std::vector<Comp> comps{comp(0, 129, 799, 17, 'R', 'b'), comp(0, 169, 799, 17, 'R', 'b')};
  auto in = draw("interface/infoscreens/x.pcx", "x.pcx", 800, 200, comps, false);
  auto out = draw("interface/x.pcx", "x.pcx", 800, 200, comps, false);
  EXPECT_EQ(alpha(in, 0, 145), 1.0f);
  EXPECT_LT(alpha(out, 0, 145), 0.5f);
  // Rounded top on both.
  EXPECT_LT(alpha(in, 0, 129), 0.5f);
}

TEST(Widgets, IsoButtonLooks) {
  const Rect r{10, 10, 40, 20};
  const Colour C = rgb(100, 150, 80);
  auto plain = Canvas::make(60, 40), gold = Canvas::make(60, 40), grey = Canvas::make(60, 40),
       odd = Canvas::make(60, 40);
  iso_button(plain, r, C, 0);
  iso_button(gold, r, C, 2);
  iso_button(grey, r, C, 3);
  iso_button(odd, r, C, 9);
  EXPECT_TRUE(same(plain, odd));  // an unknown state looks plain
  // Gold: the face is unchanged, the frame is gold.
  EXPECT_EQ(at(plain, 30, 20), at(gold, 30, 20));
  const Colour& frame = at(gold, 30, 11);
  EXPECT_GT(frame[0], frame[2] + 100.0f);
  // Greyed: the face three quarters of the way to greyed.
  const float n = paint::smooth_noise(7, 0, 30.5f, 20.5f, 3.0f);
  const Colour want = shade(mix4(C, kGreyed, 0.75f), -0.15f * 0.5f / 20.0f + 0.12f * (n - 0.5f));
  expect_rgb(at(grey, 30, 20), want[0], want[1], want[2], 0.01f);
  // The frame reaches 2 pixels above the tip, but only the one-pixel margin of
  // the fill box is painted.
  EXPECT_GT(alpha(plain, 29, 9), 0.5f);
  EXPECT_EQ(alpha(plain, 29, 8), 0.0f);
}

TEST(Widgets, IsoButtonWithoutHeightStaysFinite) {
  auto c = Canvas::make(80, 40);
  iso_button(c, Rect{10, 10, 40, 0}, rgb(100, 150, 80), 1);
  for (const Colour& p : c.px)
    for (float v : p) ASSERT_TRUE(std::isfinite(v));
}

TEST(Widgets, GlassTrayRimAndBand) {
  for (float w : {620.0f, 300.0f}) {
    auto c = Canvas::make(800, 600);
    glass_tray(c, 215, 488, w, 140, 40, Box{215, 488, 800, 600});
    // At the edge the rim itself; in the band a faint highlight.
    expect_rgb(at(c, 400, 488), 169.0f, 205.0f, 235.0f, 0.5f);
    EXPECT_NEAR(alpha(c, 400, 488), 0.8f, 0.001f);
    EXPECT_NEAR(alpha(c, 400, 495), 0.7884f, 0.0001f);
    EXPECT_NEAR(alpha(c, 400, 500), 0.78f, 0.0001f);
    EXPECT_EQ(alpha(c, 214, 560), 0.0f);
  }
}

TEST(Widgets, TitleButtons) {
  // Without components every button sits at (x + w - 30, y + 30), radius 26.
  auto plain = Canvas::make(800, 600);
  title_buttons(plain, {}, false);
  EXPECT_EQ(alpha(plain, 335, 55), 1.0f);
  EXPECT_EQ(alpha(plain, 362, 55), 0.0f);
  EXPECT_EQ(alpha(plain, 60, 85), 0.0f);
  // Lit: gold plates, but none behind the exit button, which is gold still.
  auto lit = Canvas::make(800, 600);
  title_buttons(lit, {}, true);
  EXPECT_EQ(alpha(lit, 60, 85), 1.0f);
  EXPECT_EQ(alpha(lit, 725, 560), 0.0f);
  const Colour& exit_body = at(lit, 752, 580);
  EXPECT_GT(exit_body[0], exit_body[2] + 100.0f);
  // A component whose centre lies in a button's rectangle places it.
  auto placed = Canvas::make(800, 600);
  const std::vector<Comp> one{comp(100, 50, 60, 40, 'R', 'b')};
  title_buttons(placed, one, false);
  EXPECT_EQ(alpha(placed, 130, 70), 1.0f);
  EXPECT_EQ(alpha(placed, 335, 55), 0.0f);
}

// The pixels of one rectangle of a canvas.
std::vector<Colour> region(const Canvas& c, std::size_t x, std::size_t y, std::size_t w, std::size_t h) {
  std::vector<Colour> out;
  for (std::size_t j = y; j < y + h; ++j)
    for (std::size_t i = x; i < x + w; ++i) out.push_back(at(c, i, j));
  return out;
}

TEST(Widgets, HoleNumbersInReadingOrder) {
  const Comp sign_a = comp(100, 5, 30, 40, 'R', 'w');  // row 0
  auto lone = Canvas::make(200, 100);
  hole_numbers(lone, std::vector<Comp>{sign_a});  // numbered 1
  auto before = Canvas::make(200, 100);           // (50, 11) is read first: sign_a is 2
  hole_numbers(before, std::vector<Comp>{sign_a, comp(50, 11, 30, 40, 'R', 'w')});
  auto after = Canvas::make(200, 100);  // (50, 13) is in the next row: sign_a stays 1
  hole_numbers(after, std::vector<Comp>{sign_a, comp(50, 13, 30, 40, 'R', 'w')});
  auto small = Canvas::make(200, 100);  // 9 wide: no number, no count
  hole_numbers(small, std::vector<Comp>{comp(10, 0, 9, 30, 'R', 'w'), sign_a});
  const auto want = region(lone, 100, 5, 30, 40);
  EXPECT_NE(region(before, 100, 5, 30, 40), want);
  EXPECT_EQ(region(after, 100, 5, 30, 40), want);
  EXPECT_EQ(region(small, 100, 5, 30, 40), want);
  EXPECT_EQ(alpha(small, 14, 15), 0.0f);

  // Twenty signs: the nineteenth and twentieth are 1 and 2 again.
  std::vector<Comp> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(comp(40.0f * static_cast<float>(i), 0, 30, 40, 'R', 'w'));
  auto c = Canvas::make(800, 60);
  hole_numbers(c, twenty);
  for (int i : {0, 1}) {
    auto ref = Canvas::make(800, 60);
    hole_numbers(ref, std::vector<Comp>{twenty[static_cast<std::size_t>(i)]});
    auto ref2 = Canvas::make(800, 60);
    std::vector<Comp> moved{comp(40.0f * static_cast<float>(18 + i), 0, 30, 40, 'R', 'w')};
    if (i == 1) moved.insert(moved.begin(), comp(0, 0, 30, 40, 'R', 'w'));
    hole_numbers(ref2, moved);
    EXPECT_EQ(region(c, static_cast<std::size_t>(40 * (18 + i)), 0, 30, 40),
              region(ref2, static_cast<std::size_t>(40 * (18 + i)), 0, 30, 40))
        << i;
  }
}

TEST(Glyphs, StrokeWidth) {
  // Kind 4 is one horizontal stroke of width L = max(0.22 s, 1.5).
  struct Case {
    float s;
    float rows;        // fully covered rows
    float edge_alpha;  // coverage of the rows at the stroke's edge
  };
  for (const Case& k : {Case{100, 22, 1.0f}, Case{5, 0, 0.75f}}) {
    auto c = Canvas::make(300, 300);
    glyph(c, 4, rgb(255, 255, 255), 150, 150, k.s);
    int full = 0;
    for (std::size_t y = 0; y < 300; ++y) full += alpha(c, 150, y) == 1.0f;
    EXPECT_EQ(full, static_cast<int>(k.rows)) << k.s;
    if (k.s == 5) {
      EXPECT_NEAR(alpha(c, 150, 149), k.edge_alpha, 1e-5f);
      EXPECT_NEAR(alpha(c, 150, 150), k.edge_alpha, 1e-5f);
      EXPECT_EQ(alpha(c, 150, 151), 0.0f);
    }
  }
}

TEST(Glyphs, TurnArrowsDots) {
  // Kind 5 at s = 100: first dot at (-48.54, -35.27), last at (38.25, 46.23);
  // kind 6 mirrors the x values.
  struct Case {
    std::uint8_t kind;
    float dx, dy;
  };
  for (const Case& k : {Case{5, -48.54f, -35.27f}, Case{5, 38.25f, 46.23f}, Case{6, 48.54f, -35.27f},
                        Case{6, -38.25f, 46.23f}}) {
    auto c = Canvas::make(300, 300);
    glyph(c, k.kind, rgb(255, 255, 255), 150, 150, 100);
    const auto x = static_cast<std::size_t>(150.0f + k.dx), y = static_cast<std::size_t>(150.0f + k.dy);
    EXPECT_EQ(alpha(c, x, y), 1.0f) << int(k.kind) << " " << k.dx;
  }
}

TEST(Glyphs, FixedAndScaledColours) {
  // The back square of kind 13 is C x 0.8, alpha kept.
  auto c = Canvas::make(200, 200);
  glyph(c, 13, rgb(100, 50, 20, 0.5f), 100, 100, 50);
  const Colour& back = at(c, 130, 130);
  expect_rgb(back, 80.0f, 40.0f, 16.0f, 0.001f);
  EXPECT_NEAR(back[3], 0.5f, 1e-6f);
  // Kind 9's hub keeps its own colour whatever C is.
  auto w = Canvas::make(200, 200);
  glyph(w, 9, rgb(255, 0, 0, 0.3f), 100, 100, 50);
  expect_rgb(at(w, 100, 100), 43.2f, 88.0f, 140.8f, 0.001f);
  // Kinds beyond 16 draw nothing; kind 10 at s = 5 with its fixed corners is fine.
  for (std::uint8_t k : {17, 200}) {
    auto e = Canvas::make(50, 50);
    glyph(e, k, rgb(1, 2, 3), 25, 25, 20);
    EXPECT_TRUE(same(e, Canvas::make(50, 50)));
  }
  auto small = Canvas::make(20, 20);
  glyph(small, 10, rgb(255, 255, 255), 10, 10, 5);
  EXPECT_GT(alpha(small, 10, 10), 0.0f);
}

TEST(Glyphs, LogoDimpleAndName) {
  auto c = Canvas::make(800, 500);
  title_logo(c, 400, 250);
  // The first dimple lies 12 pixels right of the ball's centre.
  expect_rgb(at(c, 241, 243), 214.0f, 218.0f, 224.0f, 0.001f);
  // The plate's blue rim and cream inside.
  expect_rgb(at(c, 400, 175), 43.2f, 88.0f, 140.8f, 0.001f);
  expect_rgb(at(c, 400, 300), 250.0f, 243.0f, 222.0f, 0.001f);
  // The name's green run starts left of centre; the blue run ends right of it.
  bool green = false, blue = false;
  for (std::size_t x = 200; x < 600; ++x)
    for (std::size_t y = 204; y < 260; ++y) {
      const Colour& p = at(c, x, y);
      green |= p[0] < 60 && p[1] > 110 && p[2] < 90;
      blue |= p[0] < 60 && p[1] < 100 && p[2] > 140;
    }
  EXPECT_TRUE(green);
  EXPECT_TRUE(blue);
}

TEST(Glyphs, TextTopSitsAt905) {
  // The baseline lies round(y + 0.905 px) below the line's top: an "H" drawn
  // at y 10 in 40 px stands on row 46, its last solid row is 45.
  for (float y : {10.0f, 10.25f, 9.8f}) {
    auto c = Canvas::make(80, 80);
    place_text(c, "H", 10, y, 40, rgb(0, 0, 0), 0);
    std::size_t last = 0;
    for (std::size_t r = 0; r < 80; ++r)
      for (std::size_t x = 0; x < 80; ++x)
        if (alpha(c, x, r) > 0.5f) last = r;
    EXPECT_EQ(last, 45u) << y;
  }
}

// The composer's own rules.

TEST(Composer, BlackIsBlack) {
  auto c = draw("black.pcx", "black.pcx", 80, 60, std::vector<Comp>{comp(0, 0, 50, 50, 'R', 'r')}, true);
  for (const Colour& p : c.px) ASSERT_EQ(p, (Colour{0, 0, 0, 1}));
}

TEST(Composer, BackdropDimples) {
  const std::string path = "interface/x.pcx";
  auto c = draw(path, "x.pcx", 60, 60, {}, true);
  const std::uint32_t seed = name_seed(path);
  auto grain = [&](float x, float y) {
    const float t = std::min(y / 60.0f, 1.0f);
    const Colour base = rgb(176.0f + t * -64.0f, 200.0f + t * -54.0f, 222.0f + t * -46.0f);
    return shade(base, (paint::smooth_noise(seed, 0, x, y, 90.0f) - 0.5f) * 0.12f);
  };
  struct Case {
    std::size_t x, y;
    float k;  // dimple shade, 0 for none
  };
  // (0, 0) is grain only; (12, 12) a dimple's centre; rows 24..47 are shifted
  // by half a cell, so (0, 36) is a centre and (12, 36) is not.
  for (const Case& k : {Case{0, 0, 0.0f}, Case{12, 12, -0.05f}, Case{0, 36, -0.05f}, Case{12, 36, 0.0f},
                        Case{36, 12, -0.05f}, Case{24, 12, 0.0f}, Case{48, 36, -0.05f}}) {
    Colour want = grain(static_cast<float>(k.x), static_cast<float>(k.y));
    if (k.k != 0.0f) want = shade(want, k.k);
    EXPECT_EQ(at(c, k.x, k.y)[0], want[0]) << k.x << "," << k.y;
    EXPECT_EQ(at(c, k.x, k.y)[2], want[2]) << k.x << "," << k.y;
    EXPECT_EQ(at(c, k.x, k.y)[3], 1.0f);
  }
}

TEST(Composer, FullPictureComponents) {
  const std::string path = "interface/x.pcx";
  const auto bare = draw(path, "x.pcx", 200, 100, {}, true);
  struct Case {
    Comp k;
    bool drawn;
  };
  for (const Case& k : {Case{comp(10, 10, 100, 40, 'E', 'b'), false}, Case{comp(10, 10, 100, 40, 'R', 'b'), true},
                        Case{comp(10, 10, 80, 50, 'E', 'w'), false}, Case{comp(10, 10, 85, 50, 'E', 'w'), true},
                        Case{comp(10, 10, 85, 50, 'D', 'k'), true}, Case{comp(10, 10, 60, 40, 'O', 'e'), true}}) {
    const auto c = draw(path, "x.pcx", 200, 100, std::vector<Comp>{k.k}, true);
    EXPECT_EQ(!same(c, bare), k.drawn) << k.k.w << " " << char(k.k.shape) << char(k.k.style);
  }
  // The logo draws the backdrop and the logo only, whatever its components.
  EXPECT_TRUE(same(draw("logo.pcx", "logo.pcx", 800, 600, std::vector<Comp>{comp(0, 0, 300, 300, 'R', 'r')}, true),
                   draw("logo.pcx", "logo.pcx", 800, 600, {}, true)));
  // Flagged pictures draw no components either.
  EXPECT_TRUE(same(draw("top10.pcx", "top10.pcx", 200, 100, std::vector<Comp>{comp(0, 0, 50, 50, 'R', 'r')}, true),
                   draw("top10.pcx", "top10.pcx", 200, 100, {}, true)));
}

TEST(Composer, ComponentPassSkipsSlivers) {
  const std::string path = "interface/x.pcx";
  struct Case {
    Comp k;
    bool drawn;
  };
  for (const Case& k : {Case{comp(10, 10, 10, 5, 'R', 'b'), false}, Case{comp(10, 10, 30, 3, 'R', 'b'), false},
                        Case{comp(10, 10, 15, 4, 'R', 'b'), true}}) {
    const auto c = draw(path, "x.pcx", 60, 30, std::vector<Comp>{k.k}, false);
    EXPECT_EQ(!same(c, Canvas::make(60, 30)), k.drawn) << k.k.w << "x" << k.k.h;
  }
}

TEST(Composer, BottomTrayIsGlass) {
  // The bottom tray of a panel becomes the glass tray whatever its own size.
  const auto c = draw("interface/x.pcx", "x.pcx", 800, 600, std::vector<Comp>{comp(216, 473, 570, 111, 'R', 'r')},
                      false);
  auto tray = Canvas::make(800, 600);
  glass_tray(tray, 215, 488, 620, 140, 40, Box{215, 488, 800, 600});
  EXPECT_TRUE(same(c, tray));
}

TEST(Composer, TitleMenusShareTheirButtons) {
  const std::vector<Comp> mine{comp(40, 25, 100, 100, 'R', 'b')};
  const auto a = draw("interface/titlemo.pcx", "titlemo.pcx", 800, 600, mine, false);
  const auto b = draw("interface/titlemo.pcx", "titlemo.pcx", 800, 600, {}, false);
  EXPECT_TRUE(same(a, b));
  const auto plain = draw("interface/titleunsel.pcx", "titleunsel.pcx", 800, 600, mine, false);
  EXPECT_FALSE(same(a, plain));
}

TEST(Composer, TerrainSheetThemeAndLooks) {
  // A grid button in column 1 is lit, column 2 gold; the theme colours the face.
  const std::vector<Comp> row{comp(0, 0, 58, 50, 'D', 'b'), comp(62, 0, 58, 50, 'D', 'b'),
                              comp(124, 0, 58, 50, 'D', 'b')};
  const auto park = draw("interface/parklandterrainbuttons.pcx", "parklandterrainbuttons.pcx", 200, 60, row, false);
  const auto desert = draw("interface/desertterrainbuttons.pcx", "desertterrainbuttons.pcx", 200, 60, row, false);
  EXPECT_NE(at(park, 20, 25), at(desert, 20, 25));
  const Colour& gold_frame = at(park, 153, 2);
  EXPECT_GT(gold_frame[0], gold_frame[2] + 100.0f);
  const Colour& plain_frame = at(park, 29, 2);
  EXPECT_GT(plain_frame[2], plain_frame[0]);
}

TEST(Composer, EntriesOfOtherKindsAndEmptyPictures) {
  Entry sound{"Sounds/x.wav", Sound{}};
  EXPECT_FALSE(picture(sound, "sounds/x.wav"));
  EXPECT_FALSE(ui::alpha(sound));
  for (const char* name : {"Interface/x.pcx", "Heads/M_X.pcx", "black.pcx"})
    for (auto [w, h] : {std::pair{0u, 10u}, std::pair{10u, 0u}}) {
      Picture p;
      p.w = w, p.h = h;
      Entry e{name, p};
      EXPECT_FALSE(picture(e, util::lower(name))) << name << " " << w << "x" << h;
      EXPECT_FALSE(ui::alpha(e)) << name;
    }
  // A picture larger than the machine holds is refused, not drawn.
  Picture huge;
  huge.w = 4000000000u, huge.h = 4000000000u;
  const Entry big{"Interface/Huge.pcx", huge};
  EXPECT_FALSE(picture(big, "interface/huge.pcx"));
  EXPECT_FALSE(ui::alpha(big));
}

TEST(Composer, AlphaIsTheCanvasAlpha) {
  Picture p;
  p.w = 120, p.h = 80;
  p.comps = {comp(10, 10, 100, 40, 'E', 'b'), comp(5, 55, 60, 20, 'R', 'w', 0)};
  const Entry e{"Interface/Sample.pcx", p};
  const auto c = draw("interface/sample.pcx", "sample.pcx", 120, 80, p.comps, false);
  auto sheet = ui::alpha(e);
  ASSERT_TRUE(sheet);
  auto pic = picture(e, "interface/sample.pcx");
  ASSERT_TRUE(pic);
  EXPECT_EQ(*pic, *png::encode_png(c.to_rgba_keyed(Rgb{255, 0, 255}, 0.5f)));
  EXPECT_EQ(*sheet, *png::encode_png(c.alpha_sheet()));
}

}  // namespace
