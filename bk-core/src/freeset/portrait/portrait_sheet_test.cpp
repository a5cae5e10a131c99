// Writes pictures of the portraits into the build folder for looking at:
// every look in every mood for each sex at size 100, the two expression
// sheet layouts, and one neutral head per feature style. The test checks
// only that the pictures were written and that something was painted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "codecs/png.h"
#include "freeset/portrait/features.h"
#include "freeset/portrait/portrait.h"

using namespace bk_core;
using namespace bk_core::freeset;
using face::FaceLook;

namespace {

// The sanitised build draws the large sheets smaller, to stay quick.
#if defined(__SANITIZE_ADDRESS__)
constexpr float SCALE = 0.4f;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr float SCALE = 0.4f;
#else
constexpr float SCALE = 1.0f;
#endif
#else
constexpr float SCALE = 1.0f;
#endif

paint::Canvas backdrop(std::size_t w, std::size_t h) {
  auto c = paint::Canvas::make(w, h);
  c.rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), {214.0f, 222.0f, 206.0f, 1.0f});
  return c;
}

bool save(const paint::Canvas& c, const std::string& name) {
  // Beside the tool in the build folder, wherever the test is run from.
  const auto dir = std::filesystem::path(BKTOOL_PATH).parent_path() / "portrait_sheets";
  return png::write_png(dir / name, c.to_rgba()).ok();
}

}  // namespace

TEST(PortraitSheets, AllLooksInAllMoods) {
  for (const bool female : {false, true}) {
    const float cell = 250.0f * SCALE, high = 280.0f * SCALE;
    auto c = backdrop(static_cast<std::size_t>(cell * 19.0f), static_cast<std::size_t>(high * 3.0f));
    for (int i = 0; i < 19; ++i)
      for (int m = 0; m < 3; ++m)
        face::face(c, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(m), female,
                   cell * static_cast<float>(i) + cell * 0.5f, high * static_cast<float>(m) + 145.0f * SCALE,
                   100.0f * SCALE);
    EXPECT_TRUE(save(c, female ? "looks_female.png" : "looks_male.png"));
  }
}

TEST(PortraitSheets, SmallAndLargeLayouts) {
  for (const bool female : {false, true}) {
    if (SCALE < 1.0f && !female) continue;  // one sex is enough in the sanitised build
    auto small = backdrop(1000, 744);
    face::faces(small, "facesheet", female);
    EXPECT_TRUE(save(small, female ? "faces_small_female.png" : "faces_small_male.png"));
    auto large = backdrop(1400, 840);
    face::faces(large, "golfballhalopage1", female);
    EXPECT_TRUE(save(large, female ? "faces_large_female.png" : "faces_large_male.png"));
  }
}

TEST(PortraitSheets, EachFeatureStyleInTurn) {
  // One row per feature: a plain neutral head (male row 13 without its beard
  // and hair) with the one byte set to each of its values in turn.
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
  };
  const Row rows[] = {
      {"head", 7, [](FaceLook& l, int v) { l.head = static_cast<std::uint8_t>(v); }, 1},
      {"skin", 6, [](FaceLook& l, int v) { l.skin = static_cast<std::uint8_t>(v); }, 1},
      {"ears", 3, [](FaceLook& l, int v) { l.ears = static_cast<std::uint8_t>(v); }, 1},
      {"brow", 4, [](FaceLook& l, int v) { l.brow = static_cast<std::uint8_t>(v); }, 1},
      {"eyes_mood0", 3, [](FaceLook& l, int v) { l.eyes = static_cast<std::uint8_t>(v); }, 0},
      {"eyes_mood1", 3, [](FaceLook& l, int v) { l.eyes = static_cast<std::uint8_t>(v); }, 1},
      {"eyes_mood2", 3, [](FaceLook& l, int v) { l.eyes = static_cast<std::uint8_t>(v); }, 2},
      {"lashes", 3, [](FaceLook& l, int v) { l.lashes = 1; l.eyes = static_cast<std::uint8_t>(v); }, 1},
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
      {"lipstick_mood0", 3,
       [](FaceLook& l, int v) {
         l.has_lipstick = 1;
         l.lipstick = {204.0f, 44.0f, 60.0f, 1.0f};
         l.mouths[0] = static_cast<std::uint8_t>(v);
       },
       0},
      {"lipstick_mood1", 4,
       [](FaceLook& l, int v) {
         l.has_lipstick = 1;
         l.lipstick = {204.0f, 44.0f, 60.0f, 1.0f};
         l.mouths[1] = static_cast<std::uint8_t>(v);
       },
       1},
      {"lipstick_mood2", 3,
       [](FaceLook& l, int v) {
         l.has_lipstick = 1;
         l.lipstick = {204.0f, 44.0f, 60.0f, 1.0f};
         l.mouths[2] = static_cast<std::uint8_t>(v);
       },
       2},
      {"teeth_smile", 4, [](FaceLook& l, int v) { l.teeth = static_cast<std::uint8_t>(v); l.mouths[0] = 0; }, 0},
      {"teeth_closed", 4, [](FaceLook& l, int v) { l.teeth = static_cast<std::uint8_t>(v); l.mouths[0] = 1; }, 0},
      {"teeth_grin", 4, [](FaceLook& l, int v) { l.teeth = static_cast<std::uint8_t>(v); l.mouths[0] = 2; }, 0},
      {"beard", 4, [](FaceLook& l, int v) { l.beard = static_cast<std::uint8_t>(v); }, 1},
      {"tache", 5, [](FaceLook& l, int v) { l.tache = static_cast<std::uint8_t>(v); }, 1},
      {"nose", 7, [](FaceLook& l, int v) { l.nose = static_cast<std::uint8_t>(v); }, 1},
      {"glasses", 5, [](FaceLook& l, int v) { l.glasses = static_cast<std::uint8_t>(v); }, 1},
      {"earrings", 4, [](FaceLook& l, int v) { l.earrings = static_cast<std::uint8_t>(v); }, 1},
      {"hat", 6, [](FaceLook& l, int v) { l.hat = static_cast<std::uint8_t>(v); }, 1},
      {"hair", 24, [](FaceLook& l, int v) { l.hair_style = static_cast<std::uint8_t>(v); }, 1},
  };
  const float size = 60.0f * SCALE, cell = 150.0f * SCALE, high = 170.0f * SCALE;
  for (const Row& row : rows) {
    auto c = backdrop(static_cast<std::size_t>(cell * static_cast<float>(row.count)), static_cast<std::size_t>(high));
    for (int v = 0; v < row.count; ++v) {
      FaceLook look = base;
      row.set(look, v);
      face::paint_look(c, look, 2, row.mood, false, cell * static_cast<float>(v) + cell * 0.5f, 88.0f * SCALE, size);
    }
    EXPECT_TRUE(save(c, std::string("feature_") + row.name + ".png")) << row.name;
  }
}
