/*
 * Builds 65-byte blocks by hand from frame parameters, packed least significant bit first in the
 * order the decoder unpacks them, and checks decoded output against that packing. The tests cover
 * how whole blocks are counted, reuse of the previous lag for an out-of-range Nc, decoder state
 * carried across blocks but not across calls, the cleared low three bits, the boundaries of
 * lar_to_rp, and trimming of GSM audio in a WAV file to its fact count.
 */
#include "codecs/gsm.h"

#include <gtest/gtest.h>

#include "testing/sound.h"
#include "codecs/wav.h"

namespace bk_core::gsm {
namespace {

using namespace sound_testing;

// Widths of the 17 fields of a subframe: Nc, bc, Mc, xmaxc, then 13 pulses. With the 36 LAR bits,
// one frame is 36 + 4 * 56 = 260 bits.
constexpr int kWidths[17] = {7, 2, 2, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

// The 76 parameters of one frame: LARc[8], then per subframe Nc, bc, Mc,
// xmaxc and 13 pulses.
struct Params {
  // Each default equals minus the decoder's kMic entry, so add(larc, kMic) is 0 for every
  // coefficient.
  int larc[8] = {32, 32, 16, 16, 8, 8, 4, 4};
  // All zero by default, so Nc 0 lies outside 40..120 and the previous lag is used.
  int sub[4][17] = {};
};

// Writes the low `width` bits of `value` at `bit` and advances it. Bits are only ORed in, so the
// block must start zeroed.
void pack(Bytes& block, unsigned& bit, int value, int width) {
  for (int i = 0; i < width; ++i, ++bit)
    if (value >> i & 1) block[bit >> 3] |= static_cast<std::uint8_t>(1u << (bit & 7));
}

// Frame a fills bits 0..259 and frame b fills bits 260..519, matching the seek(260) in
// Decoder::block.
Bytes block_of(const Params& a, const Params& b) {
  Bytes block(65, 0);
  unsigned bit = 0;
  for (const Params* p : {&a, &b}) {
    const int lar_bits[8] = {6, 6, 5, 5, 4, 4, 3, 3};
    for (int i = 0; i < 8; ++i) pack(block, bit, p->larc[i], lar_bits[i]);
    for (const auto& s : p->sub)
      for (int f = 0; f < 17; ++f) pack(block, bit, s[f], kWidths[f]);
  }
  return block;
}

// Uses the largest gain (bc 3), a large xmaxc, a grid offset that changes per subframe and pulses
// that cycle through 0..7, so that the lag visibly shapes the output.
Params loud(int nc) {
  Params p;
  for (int s = 0; s < 4; ++s) {
    p.sub[s][0] = nc;
    p.sub[s][1] = 3;
    p.sub[s][2] = s & 3;
    p.sub[s][3] = 40 + s;
    for (int i = 0; i < 13; ++i) p.sub[s][4 + i] = (i * 5 + s) & 7;
  }
  return p;
}

// 129 bytes is one block plus a 64-byte remainder that is dropped. An all-zero block still yields
// 320 samples.
TEST(Gsm, WholeBlocksOnly) {
  EXPECT_TRUE(decode_wav49(Bytes(64, 0x55)).empty());
  EXPECT_EQ(decode_wav49(Bytes(65, 0)).size(), 320u);
  EXPECT_EQ(decode_wav49(Bytes(129, 0x55)).size(), 320u);
  EXPECT_EQ(decode_wav49(Bytes(130, 0x55)).size(), 640u);
}

TEST(Gsm, OutOfRangeLagReusesThePreviousOne) {
  // At the start the previous lag is 40, so Nc 0 and 121 act as 40; in the
  // second frame 127 reuses the first frame's last lag.
  const Bytes with40 = block_of(loud(40), loud(90));
  EXPECT_EQ(decode_wav49(block_of(loud(0), loud(90))), decode_wav49(with40));
  EXPECT_EQ(decode_wav49(block_of(loud(121), loud(90))), decode_wav49(with40));
  EXPECT_EQ(decode_wav49(block_of(loud(70), loud(127))), decode_wav49(block_of(loud(70), loud(70))));
  // Shows that the lag changes the output, so the equalities above are not trivially true.
  EXPECT_NE(decode_wav49(block_of(loud(70), loud(90))), decode_wav49(block_of(loud(70), loud(70))));
}

TEST(Gsm, StateCarriesAcrossBlocks) {
  const Bytes a = block_of(loud(40), loud(60)), b = block_of(loud(50), loud(45));
  const auto alone = decode_wav49(b);
  const auto after = decode_wav49(cat({a, b}));
  ASSERT_EQ(after.size(), 640u);
  // Decoding a first changes the history, LARs, filter memory and lag that b starts from.
  EXPECT_FALSE(std::equal(alone.begin(), alone.end(), after.begin() + 320));
  // Separate calls share nothing.
  EXPECT_EQ(decode_wav49(b), alone);
}

TEST(Gsm, SamplesAreMultiplesOfEight) {
  Bytes noise(65 * 20);
  std::uint32_t x = 1;
  // A fixed-seed linear congruential generator keeps the noise the same on every run; only its top
  // byte is used.
  for (auto& byte : noise) byte = static_cast<std::uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
  const auto s = decode_wav49(noise);
  ASSERT_EQ(s.size(), 6400u);
  bool loud_enough = false;
  for (auto v : s) {
    EXPECT_EQ(v & 7, 0);
    // Guards against silent output, which would make the multiple-of-eight check vacuous.
    loud_enough |= v > 1000 || v < -1000;
  }
  EXPECT_TRUE(loud_enough);
}

TEST(Gsm, LarToRp) {
  // Brackets each branch edge. 11058 doubles to 22116. 11059 + 11059 = 22118. 20070 >> 2 + 26112 =
  // 31129. 32767 saturates. -32768 is treated as 32767 and negated. -100 gives -200.
  std::array<std::int16_t, 8> v = {0, 11058, 11059, 20069, 20070, 32767, -32768, -100};
  lar_to_rp(v);
  EXPECT_EQ(v, (std::array<std::int16_t, 8>{0, 22116, 22118, 31128, 31129, 32767, -32767, -200}));
}

TEST(Gsm, WavTrimsToTheFactCount) {
  Bytes fact;
  put_le(fact, 100, 4);
  const Bytes data = block_of(loud(40), loud(50));
  // Format tag 49 is 0x31. The fact chunk asks for 100 samples out of the block's 320, so 200
  // bytes remain.
  auto r = wav::decode(riff(cat({chunk("fmt ", fmt_block(49, 1, 8000, 65, 0)), chunk("fact", fact), chunk("data", data)})));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->data.size(), 200u);
  const auto full = decode_wav49(data);
  EXPECT_EQ(samples16(r->data), std::vector<std::int16_t>(full.begin(), full.begin() + 100));
}

}  // namespace
}  // namespace bk_core::gsm
