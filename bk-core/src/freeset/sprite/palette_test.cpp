/*
 * Checks palette and put_ramp against exact bytes: worked entries for a few variants and scenery
 * indices, the rows that repeat across variants, and ramps of one, two and zero entries and one
 * that wraps past 255.
 */
#include "freeset/sprite/palette.h"

#include <gtest/gtest.h>

using namespace bk_core::freeset::sprite;

namespace {

struct Entry {
  int index;
  int r, g, b;
};

void expect_entries(const Pal& p, std::initializer_list<Entry> want, const char* what) {
  for (const auto& e : want) {
    EXPECT_EQ(p[3 * e.index], e.r) << what << " entry " << e.index;
    EXPECT_EQ(p[3 * e.index + 1], e.g) << what << " entry " << e.index;
    EXPECT_EQ(p[3 * e.index + 2], e.b) << what << " entry " << e.index;
  }
}

}  // namespace

TEST(SpritePalette, WorkedEntries) {
  expect_entries(palette(0, false, 0),
                 {{0, 22, 41, 80},     {9, 52, 95, 174},    {19, 126, 156, 212}, {80, 91, 76, 67},
                  {89, 249, 217, 188}, {97, 19, 55, 33},    {106, 68, 145, 51},  {112, 140, 180, 103},
                  {113, 43, 30, 23},   {121, 89, 85, 80},   {130, 235, 225, 200}, {153, 57, 56, 58},
                  {165, 26, 49, 77},   {201, 79, 19, 25},   {241, 26, 22, 25},   {248, 133, 122, 113},
                  {249, 0, 0, 0},      {254, 0, 0, 0},      {255, 255, 0, 255}},
                 "v0 male s0");
  expect_entries(palette(0, true, 0), {{80, 34, 22, 18}, {89, 147, 122, 100}}, "v0 female s0");
  // Bare skin stays skin for a female figure.
  const Pal f = palette(0, true, 0), m = palette(0, false, 0);
  // Bytes 270 to 290 are entries 90 to 96, the seven bare-skin entries.
  for (int i = 270; i < 291; ++i) EXPECT_EQ(f[i], m[i]) << i;
  expect_entries(palette(3, false, 35), {{0, 89, 76, 27}, {40, 38, 24, 22}, {97, 70, 77, 57}, {121, 85, 76, 77}},
                 "v3 male s35");
}

TEST(SpritePalette, VariantsShareRows) {
  const Pal a = palette(10, false, 0), b = palette(0, false, 0), c = palette(4, false, 0);
  // Shirts and trousers repeat every ten variants, skins every four.
  for (int i = 0; i < 120; ++i) EXPECT_EQ(a[i], b[i]) << i;
  // Bytes 120 to 179 are the skin ramp, entries 40 to 59: variant 10 shares skin with 2, since 10
  // & 3 = 2, and variant 4 shares it with 0.
  const Pal skin2 = palette(2, false, 0);
  for (int i = 120; i < 180; ++i) {
    EXPECT_EQ(a[i], skin2[i]) << i;
    EXPECT_EQ(c[i], b[i]) << i;
  }
  // Variants 10 and 0 share shirts but not skin, so the first skin byte differs.
  EXPECT_NE(a[120], b[120]);
}

TEST(SpritePalette, PutRamp) {
  Pal p{};
  put_ramp(p, 30, 1, {100, 100, 100});
  // A single entry gets only the darkest shade: grey 100 times 0.38 gives 38, and blue gains 0.62
  // * 8 to reach 42.
  expect_entries(p, {{30, 38, 38, 42}, {31, 0, 0, 0}}, "count 1");
  p = {};
  put_ramp(p, 30, 2, {100, 100, 100});
  expect_entries(p, {{30, 38, 38, 42}, {31, 154, 149, 144}}, "count 2");
  p = {};
  put_ramp(p, 30, 0, {100, 100, 100});
  EXPECT_EQ(p, Pal{});
  // A ramp that runs past 255 wraps to the start of the palette.
  p = {};
  put_ramp(p, 250, 8, {100, 100, 100});
  // Entries 250 to 255 and 0 to 1 are written; entries 2 and 249 lie outside the ramp and stay
  // zero.
  expect_entries(p, {{250, 38, 38, 42}, {1, 154, 149, 144}, {2, 0, 0, 0}, {249, 0, 0, 0}}, "wrap");
  for (int e : {251, 252, 253, 254, 255, 0}) EXPECT_NE(p[3 * e], 0) << e;
}
