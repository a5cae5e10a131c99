/*
 * Holds the two 19-row look tables and the six skin tones, plus the geometry and noise helpers
 * used to paint a face. look_of picks a row from a raw index, and colours_of derives the skin,
 * skin shade and hair shade from that row. measures_of finds the head's half width, top and chin
 * by bisecting head_sd, then places the eyes, mouth and ears from those numbers. head_sd builds
 * each head shape from ellipses and a rounded box joined by smin. curve and ring give point and
 * circle lists for strokes, and pixel_noise gives each pixel a fixed value in [0, 1].
 */
#include "freeset/portrait/rig.h"

namespace bk_core::freeset::face {

// Fields in order: lipstick flag and colour, hair, frame, accent, freckles,
// rosy, wrinkles, lashes, mole, cleft, hair style, head, skin, brow, nose,
// eyes, ears, glasses, moustache, beard, hat, earrings, teeth, mouths.
const std::array<FaceLook, 19> MALE_LOOKS{{
    // row 0
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {240.0f, 240.0f, 244.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 1, 1, 0, 0, 0, 1, 3, 1, 2, 1, 1, 1, 0, 1, 0, 0, 0, 0, {0, 0, 1}},
    // row 1
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {44.0f, 36.0f, 40.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 1, 5, 2, 1, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, {2, 2, 1}},
    // row 2
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {222.0f, 118.0f, 50.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 1, 0, 0, 0, 0, 0, 3, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 1, {0, 0, 0}},
    // row 3
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {44.0f, 36.0f, 40.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 8, 1, 5, 1, 6, 2, 1, 0, 0, 2, 0, 0, 0, {2, 1, 1}},
    // row 4
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {140.0f, 92.0f, 52.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 12, 6, 1, 1, 2, 0, 1, 1, 0, 0, 0, 0, 2, {1, 1, 0}},
    // row 5
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {166.0f, 166.0f, 172.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {150.0f, 118.0f, 80.0f, 1.0f}, 0, 0, 1, 0, 0, 0, 10, 3, 0, 2, 3, 1, 1, 0, 0, 0, 3, 0, 0, {1, 2, 0}},
    // row 6
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {240.0f, 200.0f, 104.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 13, 1, 2, 1, 4, 0, 0, 4, 0, 3, 0, 0, 0, {2, 2, 1}},
    // row 7
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {86.0f, 56.0f, 36.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 6, 0, 2, 2, 6, 1, 1, 0, 0, 1, 0, 0, 0, {0, 0, 2}},
    // row 8
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {140.0f, 92.0f, 52.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {214.0f, 58.0f, 52.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 4, 2, 1, 1, 0, 0, 1, 0, 3, 0, 2, 0, 0, {2, 1, 1}},
    // row 9
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {166.0f, 166.0f, 172.0f, 1.0f}, {236.0f, 190.0f, 64.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 1, 0, 0, 0, 2, 3, 0, 1, 1, 1, 1, 3, 0, 0, 0, 0, 0, {1, 1, 0}},
    // row 10
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {44.0f, 36.0f, 40.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 6, 0, 4, 1, 6, 0, 1, 0, 0, 0, 0, 0, 0, {2, 0, 2}},
    // row 11
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {240.0f, 240.0f, 244.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 1, 0, 0, 0, 10, 1, 0, 2, 2, 1, 1, 0, 4, 2, 0, 0, 0, {1, 1, 1}},
    // row 12
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {164.0f, 70.0f, 40.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 1, 0, 0, 0, 0, 0, 9, 4, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 3, {0, 2, 2}},
    // row 13
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {166.0f, 166.0f, 172.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 0, 2, 5, 1, 6, 0, 1, 0, 0, 1, 0, 3, 0, {2, 1, 1}},
    // row 14
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {222.0f, 118.0f, 50.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {70.0f, 160.0f, 80.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 4, 6, 1, 1, 2, 0, 1, 0, 2, 0, 1, 0, 0, {0, 2, 0}},
    // row 15
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {86.0f, 56.0f, 36.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 11, 6, 2, 1, 0, 2, 2, 0, 0, 0, 0, 0, 2, {1, 1, 2}},
    // row 16
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {166.0f, 166.0f, 172.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 4, 2, 1, 1, 2, 0, 1, 2, 0, 3, 0, 0, 0, {2, 1, 1}},
    // row 17
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {140.0f, 92.0f, 52.0f, 1.0f}, {236.0f, 190.0f, 64.0f, 1.0f}, {230.0f, 150.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 17, 1, 1, 1, 0, 2, 0, 1, 1, 0, 4, 0, 0, {1, 0, 0}},
    // row 18
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {44.0f, 36.0f, 40.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 14, 5, 3, 3, 1, 0, 1, 0, 4, 0, 0, 0, 0, {0, 2, 2}},
}};
// The field order is the same as in MALE_LOOKS. Rows whose lipstick flag is 1 carry a real
// lipstick colour; the others carry an all-zero colour.
const std::array<FaceLook, 19> FEMALE_LOOKS{{
    // row 0
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {222.0f, 118.0f, 50.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 1, 1, 0, 1, 0, 0, 6, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, {0, 0, 0}},
    // row 1
    {1, {204.0f, 44.0f, 60.0f, 1.0f}, {44.0f, 36.0f, 40.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 1, 0, 0, 16, 1, 2, 1, 4, 0, 0, 0, 0, 0, 0, 1, 0, {2, 3, 1}},
    // row 2
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {200.0f, 172.0f, 226.0f, 1.0f}, {236.0f, 190.0f, 64.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 1, 1, 0, 0, 0, 21, 3, 0, 1, 2, 1, 1, 3, 0, 0, 0, 2, 0, {1, 1, 0}},
    // row 3
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {240.0f, 200.0f, 104.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {40.0f, 170.0f, 170.0f, 1.0f}, 1, 0, 0, 1, 0, 0, 18, 4, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, {0, 0, 1}},
    // row 4
    {1, {150.0f, 50.0f, 80.0f, 1.0f}, {44.0f, 36.0f, 40.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 1, 0, 0, 22, 5, 5, 1, 6, 0, 0, 0, 0, 0, 0, 1, 0, {2, 2, 2}},
    // row 5
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {140.0f, 92.0f, 52.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 1, 1, 0, 19, 6, 1, 1, 4, 0, 1, 1, 0, 0, 0, 0, 0, {1, 1, 0}},
    // row 6
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {166.0f, 166.0f, 172.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 1, 1, 0, 0, 0, 15, 1, 0, 1, 3, 2, 1, 0, 0, 0, 0, 2, 0, {1, 2, 1}},
    // row 7
    {1, {204.0f, 44.0f, 60.0f, 1.0f}, {44.0f, 36.0f, 40.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 17, 6, 3, 1, 4, 0, 0, 4, 0, 0, 0, 0, 0, {2, 3, 0}},
    // row 8
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {164.0f, 70.0f, 40.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {214.0f, 58.0f, 52.0f, 1.0f}, 1, 0, 0, 1, 0, 0, 17, 0, 1, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, {0, 0, 2}},
    // row 9
    {1, {226.0f, 70.0f, 120.0f, 1.0f}, {248.0f, 234.0f, 186.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 1, 1, 0, 23, 4, 0, 1, 0, 2, 0, 0, 0, 0, 0, 2, 0, {1, 3, 1}},
    // row 10
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {86.0f, 56.0f, 36.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 1, 0, 0, 1, 0, 0, 20, 0, 2, 1, 5, 0, 1, 0, 0, 0, 0, 0, 3, {0, 0, 0}},
    // row 11
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {140.0f, 92.0f, 52.0f, 1.0f}, {200.0f, 50.0f, 64.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 16, 1, 1, 1, 2, 1, 0, 2, 0, 0, 0, 0, 0, {1, 1, 1}},
    // row 12
    {1, {170.0f, 60.0f, 70.0f, 1.0f}, {44.0f, 36.0f, 40.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 1, 0, 0, 15, 1, 4, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, {2, 2, 2}},
    // row 13
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {240.0f, 240.0f, 244.0f, 1.0f}, {120.0f, 70.0f, 150.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 1, 1, 0, 0, 0, 7, 3, 1, 1, 6, 0, 1, 1, 0, 0, 0, 0, 0, {0, 0, 0}},
    // row 14
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {86.0f, 56.0f, 36.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {240.0f, 120.0f, 170.0f, 1.0f}, 0, 0, 0, 1, 0, 0, 19, 4, 3, 1, 0, 0, 1, 0, 0, 0, 1, 3, 0, {2, 0, 1}},
    // row 15
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {232.0f, 146.0f, 90.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {90.0f, 190.0f, 90.0f, 1.0f}, 1, 0, 0, 1, 0, 0, 17, 6, 0, 1, 5, 0, 0, 0, 0, 0, 4, 0, 0, {0, 2, 2}},
    // row 16
    {1, {200.0f, 80.0f, 90.0f, 1.0f}, {166.0f, 166.0f, 172.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 1, 0, 0, 16, 2, 2, 1, 0, 0, 0, 0, 0, 0, 5, 0, 0, {1, 2, 0}},
    // row 17
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {240.0f, 104.0f, 160.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {210.0f, 60.0f, 50.0f, 1.0f}, 0, 0, 0, 1, 0, 0, 9, 5, 1, 1, 0, 0, 1, 0, 0, 0, 0, 3, 0, {2, 2, 2}},
    // row 18
    {0, {0.0f, 0.0f, 0.0f, 0.0f}, {140.0f, 92.0f, 52.0f, 1.0f}, {52.0f, 40.0f, 40.0f, 1.0f}, {50.0f, 72.0f, 140.0f, 1.0f}, 0, 0, 0, 0, 0, 0, 18, 2, 4, 1, 6, 1, 1, 0, 0, 0, 2, 0, 0, {0, 1, 1}},
}};

// Indexed by a look's skin byte; colours_of falls back to entry 0 for a byte of 6 or more.
const std::array<Colour, 6> SKIN_TONES{{
    {252.0f, 224.0f, 198.0f, 1.0f},
    {244.0f, 200.0f, 164.0f, 1.0f},
    {224.0f, 170.0f, 126.0f, 1.0f},
    {194.0f, 138.0f, 96.0f, 1.0f},
    {152.0f, 102.0f, 68.0f, 1.0f},
    {110.0f, 72.0f, 50.0f, 1.0f},
}};

// Only the row choice wraps; measures_of still reads the raw index to choose the side.
const FaceLook& look_of(bool female, std::uint8_t idx) {
  // The index is taken modulo 19, so 20 gives row 1 and 38 gives row 0.
  return (female ? FEMALE_LOOKS : MALE_LOOKS)[idx % 19];
}

Colours colours_of(const FaceLook& look) {
  Colours c;
  // A skin byte past the table falls back to tone 0 rather than reading past the array.
  c.skin = SKIN_TONES[look.skin < SKIN_TONES.size() ? look.skin : 0];
  // The skin is scaled to 84 %, then passed to mix4 with a red at weight 0.1. For tone 0 the
  // scaled red channel is 252 × 0.84 ≈ 211.7.
  c.skin_shade = mix4(mul(c.skin, 0.84000003f), Colour{200.0f, 70.0f, 80.0f, 1.0f}, 0.1f);
  // A hair red of 222 gives a shade of 168.72; the stubble test applies the same 0.76 factor.
  c.hair_shade = mul(look.hair, 0.76f);
  return c;
}

namespace {

// 14 probes of a bisection on the head outline: a probe inside moves lo up,
// one outside moves hi down.
template <typename Inside>
float bisect(float lo, float hi, Inside&& inside) {
  // Each probe halves the bracket, so 14 probes shrink it by 16384. A bracket 0.3 wide ends about
  // 1.8e-5 wide. The result always stays within [lo, hi].
  for (int i = 0; i < 14; ++i) {
    const float m = (lo + hi) * 0.5f;
    // A predicate that is never true drives the result towards the starting lo, and one that is
    // always true drives it towards hi.
    if (inside(m))
      lo = m;
    else
      hi = m;
  }
  return (lo + hi) * 0.5f;
}

}  // namespace

Measures measures_of(const FaceLook& look, std::uint8_t idx) {
  Measures m;
  const std::uint8_t h = look.head;
  // Searches along y = 0 in [0.6, 0.9] for where head_sd stops being negative. For the default
  // shape, an ellipse with half axes 0.8 and 0.86, that is near 0.8.
  m.half_width = bisect(0.6f, 0.9f, [&](float v) { return head_sd(h, v, 0.0f) < 0.0f; });
  // Negated because up on the face is negative y; the chin is searched along positive y.
  m.top = -bisect(0.7f, 1.05f, [&](float v) { return head_sd(h, 0.0f, -v) < 0.0f; });
  m.chin = bisect(0.7f, 1.05f, [&](float v) { return head_sd(h, 0.0f, v) < 0.0f; });
  // Side comes from the parity of the raw index, not the row. Index 1 gives −1 and index 20 gives
  // +1, although both use row 1.
  m.side = idx % 2 == 0 ? 1.0f : -1.0f;
  // With a half width of 0.8 this gives 0.336. A half width of 0.6 gives 0.252, which is raised to
  // the floor of 0.27.
  m.eye_x = std::max(0.42f * m.half_width, 0.27f);
  // An eyes byte of 1 is narrow; every other value uses 0.13.
  m.eye_half_width = look.eyes == 1 ? 0.07f : 0.13f;
  // A chin of 0.86 gives 0.4816; shorter chins stop at 0.44.
  m.mouth_y = std::max(0.56f * m.chin, 0.44f);
  // Clamped to [0.24, 0.34]: a half width of 0.8 gives 0.304, and one of 0.9 gives 0.342, which is
  // cut to 0.34.
  m.mouth_half_width = std::min(std::max(0.38f * m.half_width, 0.24f), 0.34f);
  // Ears byte 2 sets the ears 0.06 outside the rim; any other value sets them 0.02 inside it.
  m.ear_x = look.ears == 2 ? m.half_width + 0.06f : m.half_width - 0.02f;
  return m;
}

// When a is at least k below b, h is 1 and the result is a. When b is at least k below a, h is 0
// and the result is b. Between those, the two blend and dip below both, by k/4 at most: with a = b
// = 0 and k = 0.2 the result is −0.05.
float smin(float a, float b, float k) {
  const float h = clamp_nan_low(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
  return (a - b) * h + b - k * h * (1.0f - h);
}

float corner_box(float x, float y, float bx, float by, float hx, float hy, float r) {
  // qx and qy measure how far the point lies past each half side; both are negative inside the
  // box.
  const float qx = std::fabs(x - bx) - hx, qy = std::fabs(y - by) - hy;
  const float ox = mx(qx, 0.0f), oy = mx(qy, 0.0f);
  // The subtracted r grows the box by r and rounds its corners. A point 0.1 beyond the right side,
  // level with the centre, gives 0.1 − r.
  return std::sqrt(ox * ox + oy * oy) + mn(mx(qx, qy), 0.0f) - r;
}

// Negative inside the head. Shape 0 and every byte above 6 take the default ellipse.
float head_sd(std::uint8_t shape, float x, float y) {
  switch (shape) {
    case 1:
      return sd_ellipse(x, y, 0.0f, 0.0f, 0.66f, 0.94f);
    case 2:
      // An upper ellipse, smoothly joined to a rounded box centred lower at y = 0.4 to form a
      // squarer jaw.
      return smin(sd_ellipse(x, y, 0.0f, -0.2f, 0.76f, 0.7f), corner_box(x, y, 0.0f, 0.4f, 0.38f, 0.19999999f, 0.3f),
                  0.15f);
    case 3:
      return smin(sd_ellipse(x, y, 0.0f, -0.26f, 0.62f, 0.62f), sd_ellipse(x, y, 0.0f, 0.34f, 0.86f, 0.56f), 0.2f);
    case 4:
      return smin(sd_ellipse(x, y, 0.0f, 0.38f, 0.5f, 0.5f), sd_ellipse(x, y, 0.0f, -0.1f, 0.8f, 0.72f), 0.25f);
    case 5:
      return sd_ellipse(x, y, 0.0f, 0.06f, 0.9f, 0.78f);
    case 6:
      return smin(sd_ellipse(x, y, 0.0f, -0.22f, 0.64f, 0.68f), sd_ellipse(x, y, 0.0f, 0.26f, 0.74f, 0.6f), 0.2f);
    default:
      return sd_ellipse(x, y, 0.0f, 0.0f, 0.8f, 0.86f);
  }
}

// The returned points are used by value; the function reads no other state.
std::array<Pt, 9> curve(float x0, float x1, float y0, float bulge, float tilt) {
  std::array<Pt, 9> out;
  for (int i = 0; i < 9; ++i) {
    // u steps from −1 to 1 in steps of 0.25.
    const float u = static_cast<float>(i) * 0.25f - 1.0f;
    // x runs evenly from x0 to x1. y adds bulge × (1 − u²) and tilt × u to y0. For example, x0 =
    // −0.2, x1 = 0.2, y0 = 0.3, bulge = 0.05 and tilt = 0 put the ends at y = 0.3 and the middle
    // at (0, 0.35).
    out[static_cast<std::size_t>(i)] = Pt{(u + 1.0f) * (x1 - x0) * 0.5f + x0, (bulge * (1.0f - u * u) + y0) + tilt * u};
  }
  return out;
}

// Places n circles on an elliptical arc about (cx, cy), from angle a0 to a1 after scaling by
// util::kDeg. The y term is subtracted, so a growing sine moves up the canvas.
std::vector<Circle> ring(float cx, float cy, float rx, float ry, float a0, float a1, std::uint32_t n, float r) {
  std::vector<Circle> out;
  // This branch also catches n = 0, which still returns one circle.
  if (n < 2) {
    // One circle at the start angle rather than a division by zero.
    const float t = a0 * util::kDeg;
    out.push_back(Circle{rx * std::cos(t) + cx, cy - ry * std::sin(t), r});
    return out;
  }
  out.reserve(n);
  // n − 1 steps cover the arc, so the first circle is at a0 and the last at a1. For n = 3 the
  // middle one sits halfway.
  const float last = static_cast<float>(n - 1);
  for (std::uint32_t i = 0; i < n; ++i) {
    const float t = ((a1 - a0) * static_cast<float>(i) / last + a0) * util::kDeg;
    // The scale alternates 1, 0.88, 1, 0.88 and so on, so odd-numbered circles are smaller. For n
    // = 3 the radii are r, 0.88r, r.
    const float k = static_cast<float>(i % 2) * -0.12f + 1.0f;
    out.push_back(Circle{rx * std::cos(t) + cx, cy - ry * std::sin(t), k * r});
  }
  return out;
}

// Mixes the row, column and seed with multiplies and xor-shifts. Unsigned arithmetic wraps by
// definition, so the same inputs always give the same value. The stubble test counts a pixel as
// dark where this exceeds 0.62.
float pixel_noise(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = (y * 668265263u) ^ seed;
  h = (x * 374761393u) ^ h;
  h = h ^ (h >> 13);
  h = h * 1274126177u;
  // Folding the high and low halves keeps v within 0xFFFF, so the result never exceeds 1.0.
  const std::uint32_t v = (h >> 16) ^ (h & 0xFFFFu);
  return static_cast<float>(v) / 65535.0f;
}

}  // namespace bk_core::freeset::face
