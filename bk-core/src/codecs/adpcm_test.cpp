#include "codecs/adpcm.h"

#include <gtest/gtest.h>

#include "testing/sound.h"

namespace bk_core::wav {
namespace {

using namespace sound_testing;
using S = std::vector<std::int16_t>;

const AdpcmCoefs kStandard = ms_adpcm_coefs({});

// A block, its channel count and the samples it decodes to.
struct BlockCase {
  const char* what;
  Bytes block;
  std::uint32_t channels;
  S want;
};

// A Microsoft ADPCM header for one channel per entry, then the nibble bytes.
Bytes ms_block(std::initializer_list<std::array<int, 4>> channels, const Bytes& nibbles) {
  Bytes b;
  for (const auto& c : channels) b.push_back(static_cast<std::uint8_t>(c[0]));
  for (int field = 1; field < 4; ++field)
    for (const auto& c : channels) put_le(b, static_cast<std::uint16_t>(c[field]), 2);
  b.insert(b.end(), nibbles.begin(), nibbles.end());
  return b;
}

TEST(MsAdpcm, CoefficientSets) {
  EXPECT_EQ(kStandard, (AdpcmCoefs{{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}}));
  Bytes fmt = fmt_block(2, 1, 8000, 256, 4);
  put_le(fmt, 32, 2);
  put_le(fmt, 500, 2);
  EXPECT_EQ(ms_adpcm_coefs(fmt), kStandard);  // 20 bytes
  Bytes two = fmt;
  put_le(two, 2, 2);
  for (int v : {100, -200, -32768, 32767}) put_le(two, static_cast<std::uint16_t>(v), 2);
  EXPECT_EQ(ms_adpcm_coefs(two), (AdpcmCoefs{{100, -200}, {-32768, 32767}}));
  Bytes zero = fmt;
  put_le(zero, 0, 2);
  EXPECT_EQ(ms_adpcm_coefs(zero), kStandard);
  Bytes short_of_pairs = two;
  short_of_pairs.pop_back();
  EXPECT_EQ(ms_adpcm_coefs(short_of_pairs), kStandard);
}

TEST(MsAdpcm, Blocks) {
  const BlockCase cases[] = {
      {"header only: sample 2 first", ms_block({{0, 16, 100, 50}}, {}), 1, {50, 100}},
      {"too short", Bytes(6, 0), 1, {}},
      {"too short for two channels", Bytes(13, 0), 2, {}},
      // (100 * 256 >> 8) + 1 * 16 = 116; the step falls to 16 * 230 >> 8 = 14,
      // then back up to 16; (116 * 256 >> 8) - 1 * 16 = 100.
      {"one byte", ms_block({{0, 16, 100, 50}}, {0x1F}), 1, {50, 100, 116, 100}},
      // Predictor index 7 has no pair: the prediction is the code times the step.
      {"index past the set", ms_block({{7, 100, 5000, 5000}}, {0x7F}), 1, {5000, 5000, 700, -239}},
      // (the step became 100 * 614 >> 8 = 239)
      // A negative step: -3 * -50 = 150, then the step adapts to 16.
      {"negative step", ms_block({{2, -50, 0, 0}}, {0xD1}), 1, {0, 0, 150, 16}},
      // High nibble left, low nibble right.
      {"stereo", ms_block({{2, 16, 0, 0}, {2, 32, 0, 0}}, {0x12}), 2, {0, 0, 0, 0, 16, 64}},
      {"three channels wrap across bytes", ms_block({{2, 16, 0, 0}, {2, 16, 0, 0}, {2, 16, 0, 0}}, {0x12, 0x34}),
       3, {0, 0, 0, 0, 0, 0, 16, 32, 48, 64}},
      {"clamped", ms_block({{0, 30000, 32000, 0}}, {0x77}), 1, {0, 32000, 32767, 32767}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ms_adpcm_block(c.block, c.channels, kStandard), c.want) << c.what;
    EXPECT_EQ(ms_adpcm_block_samples(c.block.size(), c.channels), c.want.size()) << c.what;
  }
  // 256-byte mono blocks give 500 samples.
  EXPECT_EQ(ms_adpcm_block(Bytes(256, 0x31), 1, kStandard).size(), 500u);
}

TEST(MsAdpcm, ArithmeticWrapsWithoutUndefinedBehaviour) {
  // Sums and products past 32 bits, and a step that grows until it wraps:
  // the sanitizers must stay quiet and every sample stays in range.
  const AdpcmCoefs wild = {{-32768, -32768}, {32767, 32767}};
  const S a = ms_adpcm_block(ms_block({{0, 32767, -32768, -32768}}, Bytes(200, 0x77)), 1, wild);
  const S b = ms_adpcm_block(ms_block({{1, -32768, 32767, 32767}}, Bytes(200, 0x88)), 1, wild);
  EXPECT_EQ(a.size(), 402u);
  EXPECT_EQ(b.size(), 402u);
  EXPECT_EQ(a[2], -32768);  // 2^31 wraps to -2^31
}

TEST(ImaAdpcm, Blocks) {
  auto header = [](int pred, int index) {
    Bytes b;
    put_le(b, static_cast<std::uint16_t>(pred), 2);
    b.push_back(static_cast<std::uint8_t>(index));
    b.push_back(0xEE);
    return b;
  };
  const BlockCase cases[] = {
      {"too short", Bytes(3, 0), 1, {}},
      {"header only", header(-5, 0), 1, {-5}},
      {"no whole group", cat({header(1, 0), Bytes(3, 0)}), 1, {1}},
      {"stereo, no whole group", cat({header(1, 0), header(2, 0), Bytes(7, 0)}), 2, {1, 2}},
      // Step 7: 7 gives 7/8 + 7 + 3 + 1 = 11 (index to 8, step 16), then 0
      // gives 16 >> 3 = 2 (index 7, step 14), then 8 gives -(14 >> 3) = -1,
      // and each 0 adds one eighth of a falling step.
      {"low nibble first", cat({header(0, 0), Bytes{0x07, 0x08, 0, 0}}), 1, {0, 11, 13, 12, 13, 14, 15, 16, 17}},
      // Index 200 counts as 88 (step 32767): 7 clamps at the top, 8 takes
      // 32767 >> 3 away (index 87, step 29794), 0 adds 29794 >> 3.
      {"index capped", cat({header(0, 200), Bytes{0x87, 0, 0, 0}}), 1,
       {0, 32767, 28672, 32396, 32767, 32767, 32767, 32767, 32767}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ima_adpcm_block(c.block, c.channels), c.want) << c.what;
    EXPECT_EQ(ima_adpcm_block_samples(c.block.size(), c.channels), c.want.size()) << c.what;
  }
  EXPECT_EQ(ima_adpcm_block(Bytes(256, 0x5A), 1).size(), 505u);
  EXPECT_EQ(ima_adpcm_block(Bytes(2048, 0x5A), 2).size(), 2 * 2041u);
}

TEST(ImaAdpcm, StereoGroupsInterleave) {
  // Channel 0's 4 bytes, then channel 1's; output frame by frame.
  Bytes block = {0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes left = {0x04, 0, 0, 0}, right = {0x0C, 0, 0, 0};
  block.insert(block.end(), left.begin(), left.end());
  block.insert(block.end(), right.begin(), right.end());
  const S s = ima_adpcm_block(block, 2);
  ASSERT_EQ(s.size(), 18u);
  EXPECT_EQ(s[2], 7);   // 7/8 + 7
  EXPECT_EQ(s[3], -7);  // the same with the sign bit
}

}  // namespace
}  // namespace bk_core::wav
