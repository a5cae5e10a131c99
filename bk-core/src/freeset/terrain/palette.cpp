/*
 * Builds the colours of a course theme and lights the relief of a tile's working surface. theme
 * picks one of four raw tables and passes each slot's red, green and blue through derive with that
 * slot's fixed rule, then sets the desert and links flags from the index. Surf::make gives a fresh
 * opaque black, flat surface. light shades every colour from Surf::slope of the heights and should
 * run after the heights are filled.
 */
#include "freeset/terrain/palette.h"

namespace bk_core::freeset::tex {
namespace {

// stored keeps the raw colour. boost12 and boost11 push each channel away from the grey mean by
// 1.2 or 1.1. The lighten variant then moves the channel 5% toward white, and the darken variant
// scales it by 0.97.
enum class Rule { stored, boost12, boost12_lighten, boost12_darken, boost11 };

// One rule per Slot in enum order: fairway, green, rough, deep rough and fringe are boosted by
// 1.2, green lightened and rough darkened; both waters by 1.1; earth, sand, foliage, stone and the
// flowers stored.
constexpr Rule RULES[SLOTS] = {Rule::boost12, Rule::boost12_lighten, Rule::boost12_darken, Rule::boost12,
                               Rule::stored,  Rule::stored,          Rule::boost11,        Rule::boost11,
                               Rule::boost12, Rule::stored,          Rule::stored,         Rule::stored,
                               Rule::stored,  Rule::stored};

// beach_earth, then r, g, b of the fourteen slots.
using Base = std::array<float, 43>;

// 43 floats, which is one beach_earth share plus 14 slots times 3 channels.
constexpr Base PARKLAND = {0.4f,
                           96.0f,  168.0f, 66.0f,  118.0f, 190.0f, 78.0f,  72.0f,  136.0f, 52.0f,
                           54.0f,  110.0f, 42.0f,  136.0f, 104.0f, 70.0f,  236.0f, 224.0f, 184.0f,
                           40.0f,  104.0f, 156.0f, 66.0f,  142.0f, 170.0f, 78.0f,  146.0f, 58.0f,
                           60.0f,  112.0f, 46.0f,  146.0f, 140.0f, 128.0f, 226.0f, 60.0f,  80.0f,
                           250.0f, 210.0f, 70.0f,  160.0f, 90.0f,  210.0f};

constexpr Base OTHERS[3] = {
    // desert
    {0.15f,  104.0f, 166.0f, 72.0f,  122.0f, 186.0f, 84.0f,  86.0f,  140.0f, 62.0f,  70.0f,
     118.0f, 52.0f,  222.0f, 160.0f, 104.0f, 240.0f, 222.0f, 178.0f, 46.0f,  112.0f, 150.0f,
     70.0f,  150.0f, 165.0f, 84.0f,  148.0f, 64.0f,  150.0f, 156.0f, 98.0f,  178.0f, 120.0f,
     84.0f,  236.0f, 120.0f, 60.0f,  250.0f, 210.0f, 80.0f,  210.0f, 80.0f,  120.0f},
    // tropical
    {0.05f,  80.0f,  172.0f, 64.0f,  108.0f, 196.0f, 80.0f,  56.0f,  140.0f, 50.0f,  40.0f,
     112.0f, 44.0f,  150.0f, 120.0f, 80.0f,  248.0f, 240.0f, 214.0f, 30.0f,  128.0f, 160.0f,
     60.0f,  182.0f, 190.0f, 66.0f,  152.0f, 56.0f,  48.0f,  120.0f, 46.0f,  140.0f, 132.0f,
     120.0f, 240.0f, 70.0f,  120.0f, 250.0f, 160.0f, 40.0f,  170.0f, 90.0f,  220.0f},
    // links
    {0.35f,  116.0f, 164.0f, 76.0f,  126.0f, 178.0f, 84.0f,  124.0f, 156.0f, 78.0f,  117.8f,
     148.2f, 74.1f,  150.0f, 128.0f, 90.0f,  228.0f, 212.0f, 170.0f, 48.0f,  100.0f, 132.0f,
     84.0f,  140.0f, 152.0f, 120.4f, 154.8f, 77.4f, 128.0f, 96.0f,  120.0f, 146.0f, 142.0f,
     132.0f, 186.0f, 112.0f, 196.0f, 244.0f, 214.0f, 80.0f,  244.0f, 244.0f, 236.0f},
};

// Example for boost12 on (96, 168, 66): the mean is 110, so r = 110 - 14 * 1.2 = 93.2, g = 110 +
// 58 * 1.2 = 179.6 and b = 110 - 44 * 1.2 = 57.2. The clamp to 0..255 comes before lighten and
// darken, so both of those stay in range. Alpha stays 1.
Colour derive(float r, float g, float b, Rule rule) {
  Colour c{r, g, b, 1.0f};
  if (rule == Rule::stored) return c;
  const float k = rule == Rule::boost11 ? 1.1f : 1.2f;
  const float m = (r + g + b) / 3.0f;
  for (int i = 0; i < 3; ++i) {
    float v = m + (c[i] - m) * k;
    v = std::max(v, 0.0f);
    v = std::min(v, 255.0f);
    if (rule == Rule::boost12_lighten) v = v + (255.0f - v) * 0.05f;
    if (rule == Rule::boost12_darken) v = v * 0.97f;
    c[i] = v;
  }
  return c;
}

}  // namespace

ThemePalette theme(std::size_t t) {
  // Indexes 1 to 3 map to OTHERS[t - 1]; 0 and any other value give PARKLAND.
  const Base& base = t >= 1 && t <= 3 ? OTHERS[t - 1] : PARKLAND;
  ThemePalette p;
  p.beach_earth = base[0];
  for (std::size_t i = 0; i < SLOTS; ++i) p.slot[i] = derive(base[1 + 3 * i], base[2 + 3 * i], base[3 + 3 * i], RULES[i]);
  // The flags follow the index alone, so an out-of-range t such as 7 gives parkland colours with
  // both flags false.
  p.desert = t == 1;
  p.links = t == 3;
  return p;
}

Surf Surf::make() {
  Surf s;
  s.px.assign(TILE * TILE, Colour{0.0f, 0.0f, 0.0f, 1.0f});
  s.h.assign(TILE * TILE, 0.0f);
  return s;
}

// The shade amount is -slope * strength, clamped to -0.35..0.3. Heights rising toward +x or +y
// therefore darken. Example: a slope of 0.2 at strength 0.8 gives -0.16.
void light(Surf& s, float strength) {
  // Water kinds pass 0 here, so their colours are left exactly as drawn.
  if (strength <= 0.0f) return;
  std::vector<Colour> out(s.px.size());
  for (std::size_t y = 0; y < TILE; ++y) {
    for (std::size_t x = 0; x < TILE; ++x) {
      float v = -s.slope(x, y) * strength;
      v = std::max(v, -0.35f);
      v = std::min(v, 0.3f);
      out[y * TILE + x] = shade(s.px[y * TILE + x], v);
    }
  }
  s.px = std::move(out);
}

}  // namespace bk_core::freeset::tex
