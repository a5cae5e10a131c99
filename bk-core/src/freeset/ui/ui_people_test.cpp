// The people panel widgets and sheets: button state colours and inks, cut
// pictograms, shot curves, hearts, and which names give a sheet.
#include <gtest/gtest.h>

#include "freeset/ui/panels.h"

using namespace bk_core::freeset;
using namespace bk_core::freeset::people;
using ui::rgb;

namespace {

const Colour& at(const Canvas& c, std::size_t x, std::size_t y) { return c.px[y * c.w + x]; }

void expect_rgb(const Colour& got, float r, float g, float b, float tol = 0.001f) {
  EXPECT_NEAR(got[0], r, tol);
  EXPECT_NEAR(got[1], g, tol);
  EXPECT_NEAR(got[2], b, tol);
}

TEST(PanelWidgets, StateColours) {
  struct Case {
    std::uint8_t state;
    float r, g, b;
  };
  for (const Case& k : {Case{0, 58, 119, 182}, Case{1, 87.55f, 139.4f, 192.95f}, Case{2, 242, 180, 48},
                        Case{3, 115.4f, 137.9f, 163.8f}}) {
    expect_rgb(state_colour(kButtonBlue, k.state), k.r, k.g, k.b);
    EXPECT_EQ(state_colour(kButtonBlue, k.state)[3], 1.0f);
  }
  // The rim of a greyed button is its face colour x 0.55, drawn opaque over
  // the shadow just inside the edge.
  auto c = Canvas::make(60, 60);
  disc(c, kButtonBlue, 0, 3, 30.5f, 30.5f, 20.0f);
  expect_rgb(at(c, 49, 30), 63.47f, 75.845f, 90.09f, 0.01f);
  EXPECT_EQ(at(c, 49, 30)[3], 1.0f);
}

TEST(PanelWidgets, Inks) {
  struct Case {
    const char* what;
    Colour colour;
    std::uint8_t state;
    Colour ink;
    float shadow;
  };
  const Colour grey_ink = ui::mix4(kCreamInk, state_colour(kButtonBlue, 3), 0.35f);
  // Lit, this colour's luma passes 150; the lit button keeps the plain ink.
  const Colour mid = rgb(140, 140, 140);
  const Case cases[] = {
      {"gold", kGold, 0, kDarkInk, 0.25f},
      {"gold look", kButtonBlue, 2, kDarkInk, 0.25f},
      {"blue", kButtonBlue, 0, kCreamInk, 0.45f},
      {"lit blue", kButtonBlue, 1, kCreamInk, 0.45f},
      {"lit mid grey", mid, 1, kCreamInk, 0.45f},
      {"greyed blue", kButtonBlue, 3, grey_ink, 0.25f},
      {"parchment", kParchment, 0, kDarkInk, 0.25f},
  };
  for (const Case& k : cases) {
    const Ink got = disc_ink(k.colour, k.state);
    EXPECT_EQ(got.ink, k.ink) << k.what;
    EXPECT_EQ(got.shadow_alpha, k.shadow) << k.what;
  }
  EXPECT_GT(ui::luma(state_colour(mid, 1)), 150.0f);
}

TEST(PanelWidgets, CutShapesOnlyWithACutColour) {
  // The smiley's shadow is a plain disc: its eyes are cut shapes.
  auto plain = Canvas::make(60, 60), cut = Canvas::make(60, 60);
  pic(plain, 3, rgb(0, 0, 0), std::nullopt, 30, 30, 20);
  pic(cut, 3, rgb(0, 0, 0), rgb(255, 255, 255), 30, 30, 20);
  expect_rgb(at(plain, 24, 26), 0, 0, 0);
  expect_rgb(at(cut, 24, 26), 255, 255, 255, 0.5f);
  // Pictograms outside 0..10 draw nothing.
  auto none = Canvas::make(60, 60);
  pic(none, 11, rgb(0, 0, 0), rgb(1, 1, 1), 30, 30, 20);
  EXPECT_EQ(none.px, Canvas::make(60, 60).px);
}

TEST(PanelWidgets, ShotPaths) {
  auto four = Canvas::make(100, 60), five = Canvas::make(100, 60);
  shot_path(four, 4, rgb(255, 255, 255), 50, 30);
  shot_path(five, 5, rgb(255, 255, 255), 50, 30);
  EXPECT_EQ(four.px, five.px);
  // Arcs stand on a ground line; the rising curves have none.
  for (std::size_t kind = 0; kind <= 4; ++kind) {
    auto c = Canvas::make(100, 60);
    shot_path(c, kind, rgb(255, 255, 255), 50, 30);
    EXPECT_EQ(at(c, 75, 43)[3] > 0.0f, kind >= 3) << kind;
  }
}

TEST(PanelWidgets, HeartsLieAtAFixedColumn) {
  auto full = Canvas::make(470, 20), empty = Canvas::make(470, 20);
  heart(full, true, 5);
  heart(empty, false, 5);
  expect_rgb(at(full, 453, 9), 226, 58, 70, 0.5f);
  expect_rgb(at(empty, 453, 9), 236, 226, 228, 0.5f);
  for (std::size_t y = 0; y < 20; ++y)
    for (std::size_t x = 0; x < 470; ++x)
      if (x < 448 || x > 458) {
        ASSERT_EQ(at(full, x, y)[3], 0.0f) << x << "," << y;
      }
}

TEST(PanelSheets, Names) {
  EXPECT_FALSE(sheet("MemberPanel.pcx", 800, 600));
  EXPECT_FALSE(sheet("panel.pcx", 800, 600));
  for (const char* name : {"memberpanel.pcx", "revuvirpanel.pcx", "employeepanel.pcx"}) {
    auto a = sheet(name, 800, 600);
    ASSERT_TRUE(a) << name;
    EXPECT_EQ(a->w, 800u);
    EXPECT_EQ(a->h, 600u);
    auto b = sheet(name, 800, 600);
    EXPECT_EQ(a->px, b->px) << name;
  }
  // A small canvas holds the sheet's top-left corner: the lit slot tile.
  auto corner = sheet("employeepanel.pcx", 10, 10);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->px.size(), 100u);
  expect_rgb(at(*corner, 1, 9), 255, 224, 138, 0.01f);
  auto empty = sheet("revuvirpanel.pcx", 0, 0);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->px.empty());
}

}  // namespace
