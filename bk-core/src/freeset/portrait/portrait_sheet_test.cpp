// The portraits of the look tables and the expression sheets: every look in
// every mood is a face of its own that stays in its cell, the sheet layouts
// set their faces apart in a grid, and each value of each feature byte gives
// a face of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "freeset/portrait/features.h"
#include "freeset/portrait/portrait.h"

using namespace bk_core;
using namespace bk_core::freeset;
using face::FaceLook;

namespace {

// The box of the painted pixels of a canvas, in face units about (c, c).
struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box painted(const paint::Canvas& k, float c, float size) {
  Box b;
  for (std::size_t y = 0; y < k.h; ++y)
    for (std::size_t x = 0; x < k.w; ++x)
      if (k.px[y * k.w + x][3] > 0.0f) {
        b.x0 = std::min(b.x0, (static_cast<float>(x) - c) / size);
        b.x1 = std::max(b.x1, (static_cast<float>(x) + 1.0f - c) / size);
        b.y0 = std::min(b.y0, (static_cast<float>(y) - c) / size);
        b.y1 = std::max(b.y1, (static_cast<float>(y) + 1.0f - c) / size);
      }
  return b;
}

// The runs of rows (or columns) that hold painted pixels.
std::size_t runs(const paint::Canvas& k, bool columns) {
  const std::size_t n = columns ? k.w : k.h, m = columns ? k.h : k.w;
  std::size_t count = 0;
  bool in = false;
  for (std::size_t i = 0; i < n; ++i) {
    bool any = false;
    for (std::size_t j = 0; j < m && !any; ++j) any = k.px[columns ? j * k.w + i : i * k.w + j][3] > 0.0f;
    count += any && !in;
    in = any;
  }
  return count;
}

// Lipstick on, and mouth v for mood M.
template <int M>
void lipstick_mouth(FaceLook& l, int v) {
  l.has_lipstick = 1;
  l.lipstick = {204.0f, 44.0f, 60.0f, 1.0f};
  l.mouths[M] = static_cast<std::uint8_t>(v);
}

}  // namespace

// Each of the 19 looks in each mood, for either sex, paints inside the cell of
// a face (the hair and hats reach 1.4 units out, the chin 1.2 down) and
// differs from every other look and mood.
TEST(PortraitSheets, AllLooksInAllMoods) {
  constexpr float size = 30.0f, c = 60.0f;
  for (const bool female : {false, true}) {
    std::vector<std::vector<std::array<float, 4>>> seen;
    for (int i = 0; i < 19; ++i)
      for (int m = 0; m < 3; ++m) {
        auto k = paint::Canvas::make(120, 120);
        face::face(k, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(m), female, c, c, size);
        const Box b = painted(k, c, size);
        const std::string what = (female ? "female look " : "male look ") + std::to_string(i) + " mood " + std::to_string(m);
        EXPECT_TRUE(b.x0 >= -1.4f && b.x1 <= 1.4f && b.y0 >= -1.6f && b.y1 <= 1.2f)
            << what << " paints x " << b.x0 << ".." << b.x1 << ", y " << b.y0 << ".." << b.y1;
        for (std::size_t j = 0; j < seen.size(); ++j)
          EXPECT_FALSE(seen[j] == k.px) << what << " is the same face as number " << j;
        seen.push_back(std::move(k.px));
      }
  }
}

// Both layouts set the 19 looks by 3 moods apart: 10 columns (two looks a
// column) and 6 rows (two looks of three moods) with clear space between,
// nothing cut by the sheet's edge; the two sexes' sheets differ.
TEST(PortraitSheets, SmallAndLargeLayouts) {
  struct Layout {
    const char* name;
    std::size_t w, h;
  };
  for (const Layout& l : {Layout{"facesheet", 1000, 744}, Layout{"golfballhalopage1", 1400, 840}}) {
    std::vector<std::array<float, 4>> first;
    for (const bool female : {false, true}) {
      auto k = paint::Canvas::make(l.w, l.h);
      face::faces(k, l.name, female);
      EXPECT_EQ(runs(k, true), 10u) << l.name;
      EXPECT_EQ(runs(k, false), 6u) << l.name;
      const Box b = painted(k, 0.0f, 1.0f);
      EXPECT_TRUE(b.x0 > 0.0f && b.y0 > 0.0f && b.x1 < static_cast<float>(l.w) && b.y1 < static_cast<float>(l.h))
          << l.name << " cuts a face at its edge";
      if (female)
        EXPECT_FALSE(first == k.px) << l.name;
      else
        first = std::move(k.px);
    }
  }
}

// Each value of each feature byte, set on a plain neutral head (male row 2
// without its freckles and hair), gives a face of its own in its row.
TEST(PortraitSheets, EachFeatureStyleInTurn) {
  FaceLook base = face::MALE_LOOKS[2];
  base.freckles = 0;
  base.hair_style = 0;
  base.ears = 1;
  base.teeth = 0;
  struct Row {
    const char* name;
    int count;
    void (*set)(FaceLook&, int);
    std::uint8_t mood;
    std::vector<std::pair<int, int>> alike = {};  // values that paint the same face
  };
  // Eyes 2 differ from eyes 0 only in a smiling face of an odd look index;
  // a closed mouth shows neither the gap (1) nor the braces (3).
  const std::vector<std::pair<int, int>> eyes_alike = {{0, 2}}, closed_alike = {{0, 1}, {0, 3}, {1, 3}};
  const Row rows[] = {
      {"head", 7, [](FaceLook& l, int v) { l.head = static_cast<std::uint8_t>(v); }, 1},
      {"skin", 6, [](FaceLook& l, int v) { l.skin = static_cast<std::uint8_t>(v); }, 1},
      {"ears", 3, [](FaceLook& l, int v) { l.ears = static_cast<std::uint8_t>(v); }, 1},
      {"brow", 4, [](FaceLook& l, int v) { l.brow = static_cast<std::uint8_t>(v); }, 1},
      {"eyes_mood0", 3, [](FaceLook& l, int v) { l.eyes = static_cast<std::uint8_t>(v); }, 0, eyes_alike},
      {"eyes_mood1", 3, [](FaceLook& l, int v) { l.eyes = static_cast<std::uint8_t>(v); }, 1, eyes_alike},
      {"eyes_mood2", 3, [](FaceLook& l, int v) { l.eyes = static_cast<std::uint8_t>(v); }, 2, eyes_alike},
      {"lashes", 3, [](FaceLook& l, int v) { l.lashes = 1; l.eyes = static_cast<std::uint8_t>(v); }, 1, eyes_alike},
      {"marks", 6,
       [](FaceLook& l, int v) {
         l.freckles = v == 0;
         l.rosy = v == 1;
         l.wrinkles = v == 2;
         l.mole = v == 3;
         l.cleft = v == 4;
         if (v == 5) l.head = 3;
       },
       1},
      {"mouth_mood0", 3, [](FaceLook& l, int v) { l.mouths[0] = static_cast<std::uint8_t>(v); }, 0},
      {"mouth_mood1", 4, [](FaceLook& l, int v) { l.mouths[1] = static_cast<std::uint8_t>(v); }, 1},
      {"mouth_mood2", 3, [](FaceLook& l, int v) { l.mouths[2] = static_cast<std::uint8_t>(v); }, 2},
      {"lipstick_mood0", 3, lipstick_mouth<0>, 0},
      {"lipstick_mood1", 4, lipstick_mouth<1>, 1},
      {"lipstick_mood2", 3, lipstick_mouth<2>, 2},
      {"teeth_smile", 4, [](FaceLook& l, int v) { l.teeth = static_cast<std::uint8_t>(v); l.mouths[0] = 0; }, 0},
      {"teeth_closed", 4, [](FaceLook& l, int v) { l.teeth = static_cast<std::uint8_t>(v); l.mouths[0] = 1; }, 0,
       closed_alike},
      {"teeth_grin", 4, [](FaceLook& l, int v) { l.teeth = static_cast<std::uint8_t>(v); l.mouths[0] = 2; }, 0},
      {"beard", 4, [](FaceLook& l, int v) { l.beard = static_cast<std::uint8_t>(v); }, 1},
      {"tache", 5, [](FaceLook& l, int v) { l.tache = static_cast<std::uint8_t>(v); }, 1},
      {"nose", 7, [](FaceLook& l, int v) { l.nose = static_cast<std::uint8_t>(v); }, 1},
      {"glasses", 5, [](FaceLook& l, int v) { l.glasses = static_cast<std::uint8_t>(v); }, 1},
      {"earrings", 4, [](FaceLook& l, int v) { l.earrings = static_cast<std::uint8_t>(v); }, 1},
      {"hat", 6, [](FaceLook& l, int v) { l.hat = static_cast<std::uint8_t>(v); }, 1},
      {"hair", 24, [](FaceLook& l, int v) { l.hair_style = static_cast<std::uint8_t>(v); }, 1},
  };
  for (const Row& row : rows) {
    std::vector<std::vector<std::array<float, 4>>> seen;
    for (int v = 0; v < row.count; ++v) {
      FaceLook look = base;
      row.set(look, v);
      auto k = paint::Canvas::make(100, 100);
      face::paint_look(k, look, 2, row.mood, false, 50.0f, 50.0f, 30.0f);
      for (std::size_t j = 0; j < seen.size(); ++j) {
        const bool alike = std::find(row.alike.begin(), row.alike.end(), std::pair<int, int>(j, v)) != row.alike.end();
        EXPECT_EQ(seen[j] == k.px, alike) << row.name << " " << v << " against " << j;
      }
      seen.push_back(std::move(k.px));
    }
  }
}
