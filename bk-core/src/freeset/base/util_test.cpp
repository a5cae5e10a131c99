#include "freeset/base/util.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

using namespace bk_core::freeset::util;

// The inline rounding must agree with std::round wherever an integer is made
// of it: halves, the values just beside them, the edges of exact floats.
TEST(Util, RoundingAgreesWithTheLibrary) {
  const float cases[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, -2.5f, 0.49999997f, -0.49999997f,
                         0.50000006f, 8388607.5f, -8388607.5f, 8388608.0f, 16777217.0f, -16777217.0f,
                         std::numeric_limits<float>::denorm_min(), 254.5f, 255.49998f};
  for (float v : cases) {
    EXPECT_EQ(round_sat<std::int64_t>(v), static_cast<std::int64_t>(std::round(v))) << v;
    EXPECT_EQ(to_byte(v), static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f))) << v;
  }
  // Every float in a wide band around the small numbers the drawers round.
  for (std::uint32_t bits = std::bit_cast<std::uint32_t>(-300.0f); bits > 0x80000000u; bits -= 977)
    ASSERT_EQ(round_sat<std::int32_t>(std::bit_cast<float>(bits)),
              static_cast<std::int32_t>(std::round(std::bit_cast<float>(bits))));
  for (std::uint32_t bits = 0; bits < std::bit_cast<std::uint32_t>(300.0f); bits += 977)
    ASSERT_EQ(round_sat<std::int32_t>(std::bit_cast<float>(bits)),
              static_cast<std::int32_t>(std::round(std::bit_cast<float>(bits))));
  EXPECT_EQ(round_sat<std::int32_t>(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(round_sat<std::int32_t>(1e30f), std::numeric_limits<std::int32_t>::max());
}

// The free set's names lower A..Z alone: the bytes beside them in ASCII and
// every byte of a non-ASCII letter stay (a full Unicode lowering would turn
// the KELVIN SIGN into "k" and change what the word rules find).
TEST(Util, LowerMapsAToZAlone) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Flics/Male/MALEPSS_Walk.flc", "flics/male/malepss_walk.flc"},
      {"@AZ[`az{", "@az[`az{"},
      {"\xE2\x84\xAA" "K", "\xE2\x84\xAA" "k"},  // KELVIN SIGN, K
      {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},  // ÉTÉ
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(lower(in), out) << in;
}
