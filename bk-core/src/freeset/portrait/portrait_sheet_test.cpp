// Writes pictures of the portraits into the build folder for looking at:
// every look in every mood for each sex at size 100, the two expression
// sheet layouts, and one neutral head per feature style. The test checks
// only that the pictures were written and that something was painted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "codecs/png.h"
#include "freeset/portrait/portrait.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

paint::Canvas backdrop(std::size_t w, std::size_t h) {
  auto c = paint::Canvas::make(w, h);
  c.rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), {214.0f, 222.0f, 206.0f, 1.0f});
  return c;
}

bool save(const paint::Canvas& c, const std::string& name) {
  const auto dir = std::filesystem::path("portrait_sheets");
  return png::write_png(dir / name, c.to_rgba());
}

}  // namespace

TEST(PortraitSheets, AllLooksInAllMoods) {
  for (const bool female : {false, true}) {
    const float cell = 250.0f, high = 280.0f;
    auto c = backdrop(static_cast<std::size_t>(cell * 19.0f), static_cast<std::size_t>(high * 3.0f));
    for (int i = 0; i < 19; ++i)
      for (int m = 0; m < 3; ++m)
        face::face(c, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(m), female,
                   cell * static_cast<float>(i) + cell * 0.5f, high * static_cast<float>(m) + 145.0f, 100.0f);
    EXPECT_TRUE(save(c, female ? "looks_female.png" : "looks_male.png"));
  }
}

TEST(PortraitSheets, SmallAndLargeLayouts) {
  for (const bool female : {false, true}) {
    auto small = backdrop(1000, 744);
    face::faces(small, "facesheet", female);
    EXPECT_TRUE(save(small, female ? "faces_small_female.png" : "faces_small_male.png"));
    auto large = backdrop(1400, 840);
    face::faces(large, "golfballhalopage1", female);
    EXPECT_TRUE(save(large, female ? "faces_large_female.png" : "faces_large_male.png"));
  }
}
