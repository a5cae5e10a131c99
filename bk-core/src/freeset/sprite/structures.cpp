// Flat and low course furniture: bridges with rails (or a rock), wall and
// fence panels, ground slabs and raised platforms, and sign boards.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "freeset/sprite/drawers.h"
#include "freeset/sprite/scenery.h"

namespace bk_core::freeset::sprite {
namespace {

using scenery::Iso;

// Shade k of a ramp whose last step is x (count - 1).
std::uint8_t tone(std::uint8_t base, float x, float k) {
  // Adds k steps of a ramp whose full height is x to base, rounding with saturation. For example,
  // base 225, x 7 and k 0.55 give 3.85, which rounds to 4, so the result is 229.
  return static_cast<std::uint8_t>(base + util::round_sat<int>(k * x));
}

void line(Ix& ix, std::uint8_t index, Pt a, Pt b) { ix.line(index, a.x, a.y, b.x, b.y); }

// Screen y grows downward, so raising a point subtracts from y.
Pt up(Pt p, float by) { return {p.x, p.y - by}; }

// The iso frame sits at the anchor, with the cel's angle shifted by kPi / 4.
Iso turned(const Cel& cel) { return Iso::turned(cel.ax, cel.ay, cel.angle + kPi / 4.0f); }

}  // namespace

// A name with "rock" skips the deck and draws a single stone ball of radius 0.6 * room. In an
// 80-wide test frame that gives radii 24 and 13.2.
void bridge(Ix& ix, const Cel& cel) {
  const std::string_view n = cel.name;
  if (has(n, "rock")) {
    const float r = 0.6f * scenery::room(cel);
    ix.ball(153, 12, cel.ax, cel.ay - 0.2f * r, r, 0.55f * r, 0.0f);
    return;
  }
  // Wood uses 225 with a step of 7. "des" is tested first, so it wins over the stone words and
  // gives 177. Links, stone or brick switch to 153 with a step of 11.
  std::uint8_t base = 225;
  float x = 7.0f;
  if (has(n, "des")) {
    base = 177;
  } else if (any(n, {"links", "stone", "brick"})) {
    base = 153;
    x = 11.0f;
  }
  const float L = scenery::footprint(cel);
  const Iso iso = turned(cel);
  const float hy = 0.5f * L;
  // The deck is a rectangle 2L long and L wide, lying at height 3 in the turned frame.
  const std::array<Pt, 4> deck = {iso.at(-L, -hy, 3.0f), iso.at(L, -hy, 3.0f), iso.at(L, hy, 3.0f),
                                  iso.at(-L, hy, 3.0f)};
  ix.poly(deck, tone(base, x, 0.6f));
  // i runs from 0 to 7, giving eight plank lines evenly spaced from -L to L.
  for (int i = 0; i <= 7; ++i) {
    const float px = static_cast<float>(i) * 2.0f * L / 7.0f - L;
    line(ix, tone(base, x, 0.4f), iso.at(px, -hy, 3.0f), iso.at(px, hy, 3.0f));
  }
  // On each long edge there is a rail at height 6, with four posts joining it down to the deck.
  for (const float y : {-hy, hy}) {
    line(ix, tone(base, x, 0.8f), iso.at(-L, y, 6.0f), iso.at(L, y, 6.0f));
    for (int k = 0; k <= 3; ++k) {
      const float px = static_cast<float>(k) * 2.0f * L / 3.0f - L;
      line(ix, tone(base, x, 0.7f), iso.at(px, y, 3.0f), iso.at(px, y, 6.0f));
    }
  }
}

void wall(Ix& ix, const Cel& cel) {
  const bool rock = has(cel.name, "rock");
  const std::uint8_t base = rock ? 153 : 225;
  const float x = rock ? 11.0f : 7.0f;
  const float L = scenery::footprint(cel);
  const Iso iso = turned(cel);
  const Pt A = iso.at(-L, 0.0f, 0.0f), B = iso.at(L, 0.0f, 0.0f);
  // The panel height is 0.78 * max(ay / 2, 3). With ay 24 that is 9.36, so the panel spans y 24 up
  // to 14.64.
  const float hw = 0.78f * std::max(0.5f * cel.ay, 3.0f);
  const std::array<Pt, 4> panel = {A, B, up(B, hw), up(A, hw)};
  ix.poly(panel, tone(base, x, 0.55f));
  line(ix, tone(base, x, 0.9f), up(A, hw), up(B, hw));
}

void slab(Ix& ix, const Cel& cel) {
  const std::string_view n = cel.name;
  std::uint8_t base = 153;
  float x = 11.0f;
  // "dirt" is tested before "plat", so "dirtplat" takes dirt colours. It still counts as a
  // platform below and is raised.
  if (has(n, "dirt")) {
    base = 177;
    x = 7.0f;
  } else if (has(n, "plat")) {
    base = 225;
    x = 7.0f;
  }
  const bool plat = has(n, "plat");
  const float t = plat ? 2.34f : 0.0f;
  const float L = scenery::footprint(cel);
  const Iso iso = turned(cel);
  const std::array<Pt, 4> q = {iso.at(L, -L, 0.0f), iso.at(L, L, 0.0f), iso.at(-L, L, 0.0f), iso.at(-L, -L, 0.0f)};
  std::array<Pt, 4> top{};
  // For flat slabs t is 0, so the top coincides with the ground quad.
  for (int i = 0; i < 4; ++i) top[i] = up(q[i], t);
  if (plat) {
    // Sides (Q3 Q0), (Q0 Q1), (Q1 Q2), (Q2 Q3), darkest first.
    const std::array<float, 4> shade = {0.3f, 0.4f, 0.5f, 0.6f};
    // Side k joins corners (k + 3) % 4 and k, so k = 0 is the edge Q3 to Q0. The sides are drawn
    // before the top face so that the face covers them.
    for (int k = 0; k < 4; ++k) {
      const int a = (k + 3) % 4, b = k;
      const std::array<Pt, 4> side = {q[a], q[b], top[b], top[a]};
      ix.poly(side, tone(base, x, shade[k]));
    }
  }
  const std::array<Pt, 4> face = {top[3], top[0], top[1], top[2]};
  ix.poly(face, tone(base, x, 0.6f));
  const std::uint8_t edge = tone(base, x, 0.85f);
  line(ix, edge, top[3], top[0]);
  line(ix, edge, top[0], top[1]);
  line(ix, edge, top[1], top[2]);
  line(ix, edge, top[2], top[3]);
}

void sign(Ix& ix, const Cel& cel) {
  const float ax = cel.ax, ay = cel.ay;
  // The post height is ph = max(ay - 3, 4). With ay 27, ph is 24: the post reaches 27 - 13.2 =
  // 13.8 and the board spans y 3 to 15.
  const float ph = std::max(ay - 3.0f, 4.0f);
  const float e = std::max(0.9f * scenery::room(cel), 3.0f);
  // The post is drawn before the board, so the board covers the post's top between y 15 and 13.8.
  ix.rod(225, 8, ax, ay, ax, ay - 0.55f * ph, 0.8f, 0.0f);
  const std::array<Pt, 4> board = {{{ax - e, ay - ph}, {ax + e, ay - ph}, {ax + e, ay - 0.5f * ph}, {ax - e, ay - 0.5f * ph}}};
  ix.poly(board, 199);
  ix.line(205, ax - e, ay - ph, ax + e, ay - ph);
  ix.line(205, ax - e, ay - 0.5f * ph, ax + e, ay - 0.5f * ph);
}

}  // namespace bk_core::freeset::sprite
