// Writes sheets of a plain head with one feature style at a time into the
// build folder, for looking at: noses, glasses, earrings, moustaches, teeth,
// all hair styles on both sides and every hat on every head shape.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "codecs/png.h"
#include "freeset/portrait/test_face.h"

namespace bk_core::freeset::face {
namespace {

using testing::paint_face;
using testing::plain_look;

struct Cell {
  FaceLook look;
  std::uint8_t idx = 0;
  Mood mood = 1;
};

// Paints the cells in rows of `per_row`, one face per cell.
void sheet(const std::string& name, const std::vector<Cell>& cells, std::size_t per_row, float size) {
  const float cell = 2.8f * size;
  const std::size_t rows = (cells.size() + per_row - 1) / per_row;
  auto c = paint::Canvas::make(static_cast<std::size_t>(cell) * per_row, static_cast<std::size_t>(cell) * rows);
  c.rect(0.0f, 0.0f, static_cast<float>(c.w), static_cast<float>(c.h), {214.0f, 222.0f, 206.0f, 1.0f});
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const float cx = cell * static_cast<float>(i % per_row) + cell * 0.5f;
    const float cy = cell * static_cast<float>(i / per_row) + cell * 0.5f;
    paint_face(c, cells[i].look, cells[i].idx, cells[i].mood, cx, cy, size);
  }
  EXPECT_TRUE(png::write_png(std::filesystem::path("portrait_sheets") / name, c.to_rgba())) << name;
}

TEST(FeatureSheets, NosesGlassesEarrings) {
  std::vector<Cell> cells;
  for (int side = 0; side < 2; ++side)
    for (int n = 0; n <= 7; ++n) {
      Cell k{plain_look(), static_cast<std::uint8_t>(side), 1};
      k.look.nose = static_cast<std::uint8_t>(n);
      cells.push_back(k);
    }
  sheet("detail_noses_sides.png", cells, 8, 60.0f);

  cells.clear();
  for (int g = 1; g <= 4; ++g)
    for (int head = 0; head < 7; head += 3) {
      Cell k{plain_look(), 0, 1};
      k.look.glasses = static_cast<std::uint8_t>(g);
      k.look.head = static_cast<std::uint8_t>(head);
      k.look.frame = g == 3 ? Colour{236.0f, 190.0f, 64.0f, 1.0f} : Colour{52.0f, 40.0f, 40.0f, 1.0f};
      cells.push_back(k);
    }
  sheet("detail_glasses_heads.png", cells, 6, 60.0f);

  cells.clear();
  for (int e = 1; e <= 3; ++e)
    for (int ears = 0; ears <= 2; ++ears) {
      Cell k{plain_look(), 0, 1};
      k.look.earrings = static_cast<std::uint8_t>(e);
      k.look.ears = static_cast<std::uint8_t>(ears);
      cells.push_back(k);
    }
  // The mood mark, on both sides.
  for (int idx : {1, 4}) cells.push_back(Cell{plain_look(), static_cast<std::uint8_t>(idx), 2});
  sheet("detail_earrings_ears_marks.png", cells, 6, 60.0f);
}

TEST(FeatureSheets, MoustachesAndTeeth) {
  std::vector<Cell> cells;
  for (Mood mood = 0; mood <= 2; ++mood)
    for (int t = 0; t <= 5; ++t) {
      Cell k{plain_look(), 0, mood};
      k.look.mouths = {1, 0, 0};
      k.look.hair = {86.0f, 56.0f, 36.0f, 1.0f};
      k.look.tache = static_cast<std::uint8_t>(t < 5 ? t : 0);
      k.look.beard = t == 0 || t == 5 ? 2 : 0;
      if (t == 5) k.look.tache = 2;
      cells.push_back(k);
    }
  sheet("detail_moustaches_moods.png", cells, 6, 60.0f);

  cells.clear();
  for (int teeth = 1; teeth <= 3; ++teeth)
    for (std::uint8_t m : {0, 1, 2}) {
      Cell k{plain_look(), 0, 0};
      k.look.teeth = static_cast<std::uint8_t>(teeth);
      k.look.mouths = {m, 0, 0};
      cells.push_back(k);
    }
  sheet("detail_teeth_mouths.png", cells, 3, 80.0f);
}

TEST(FeatureSheets, HairStyles) {
  std::vector<Cell> cells;
  for (int hs = 0; hs < 24; ++hs)
    for (int side = 0; side < 2; ++side) {
      Cell k{plain_look(), static_cast<std::uint8_t>(side), 1};
      k.look.hair_style = static_cast<std::uint8_t>(hs);
      k.look.head = static_cast<std::uint8_t>((hs / 2) % 7);
      k.look.accent = {40.0f, 170.0f, 170.0f, 1.0f};
      cells.push_back(k);
    }
  sheet("detail_hair_sides.png", cells, 8, 50.0f);
}

TEST(FeatureSheets, HatsOnEveryHead) {
  std::vector<Cell> cells;
  for (int hat = 1; hat <= 5; ++hat)
    for (int head = 0; head < 7; ++head) {
      Cell k{plain_look(), 0, 1};
      k.look.hat = static_cast<std::uint8_t>(hat);
      k.look.head = static_cast<std::uint8_t>(head);
      k.look.hair_style = static_cast<std::uint8_t>(hat == 5 ? 17 : 12);
      cells.push_back(k);
    }
  sheet("detail_hats_heads.png", cells, 7, 50.0f);
}

// Small details at a large size: the hoop (whose box cuts the top of the
// ring above size 50), the ponytail's tie, the bobbles of the bunches and
// braces over a wide grin.
TEST(FeatureSheets, DetailsAtLargeSize) {
  std::vector<Cell> cells;
  Cell hoop{plain_look(), 0, 1};
  hoop.look.earrings = 1;
  cells.push_back(hoop);
  for (int hs : {18, 20}) {
    Cell k{plain_look(), 1, 1};
    k.look.hair_style = static_cast<std::uint8_t>(hs);
    k.look.ears = hs == 20 ? 0 : 1;
    cells.push_back(k);
  }
  Cell braces{plain_look(), 0, 0};
  braces.look.teeth = 3;
  braces.look.mouths = {2, 0, 0};
  cells.push_back(braces);
  sheet("detail_large.png", cells, 4, 150.0f);
}

}  // namespace
}  // namespace bk_core::freeset::face
