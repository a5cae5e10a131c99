// Small coloured objects of a course: hole flags that wave or pop up, tee
// markers, parked cars, flower beds that fill with blossoms, benches and
// swings.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "freeset/sprite/drawers.h"
#include "freeset/sprite/scenery.h"

namespace bk_core::freeset::sprite {
namespace {

using scenery::Iso;
using scenery::Ramp;
using scenery::kBlue, scenery::kGrey, scenery::kRed, scenery::kWhite, scenery::kYellow;
// A car's body colour comes from the low two bits of its seed.
constexpr std::array<Ramp, 4> kCarColours = {kRed, kYellow, kGrey, kBlue};
constexpr std::array<Ramp, 4> kBlossomRamps = {kRed, kYellow, kBlue, kWhite};

// Maps k in [0, 1] onto the ramp's indices: base + round(k × (count − 1)). With count 5 and k 0.5,
// that is base + 2.
std::uint8_t tone(Ramp r, float k) {
  return static_cast<std::uint8_t>(r.base + util::round_sat<int>(k * static_cast<float>(r.count - 1)));
}

// The share of the animation played: frame / (frames − 1), capped at 1. Callers only use it with 2
// or more frames, so the divisor is never zero. With 5 frames, frame 2 gives 0.5.
float grown(const Cel& cel) {
  return std::min(static_cast<float>(cel.frame) / static_cast<float>(cel.frames - 1), 1.0f);
}

void cloth(Ix& ix, const Cel& cel, Ramp r, float top, float ch, float cl, float p) {
  // Rows reach 1 above and 2 below the cloth, leaving room for the wave offset o, whose size stays
  // under 1.2.
  const scenery::Span rows = scenery::span(top - 1.0f, top + ch + 2.0f, ix.h);
  const scenery::Span cols = scenery::span(cel.ax, cel.ax + cl, ix.w);
  for (std::int64_t j = cols.lo; j <= cols.hi; ++j) {
    const float d = static_cast<float>(j) + 0.5f - cel.ax;
    // u runs from 0 at the pole to 1 at the cloth's end, so the tip waves most and its height
    // shrinks to half.
    const float u = d / cl;
    const float o = std::sin(4.0f * u + p) * 1.2f * u;
    const float lo = top + o, hi = top + o + (1.0f - 0.5f * u) * ch;
    // Each column gets one shade, rippling along the cloth with the same phase p.
    const std::uint8_t index = tone(r, std::clamp(std::sin(0.5f * d + p) * 0.3f + 0.5f, 0.0f, 1.0f));
    for (std::int64_t i = rows.lo; i <= rows.hi; ++i) {
      const float y = static_cast<float>(i) + 0.5f;
      if (lo <= y && y <= hi) scenery::put(ix, j, i, index);
    }
  }
}

void bench(Ix& ix, const Cel& cel) {
  const std::string_view n = cel.name;
  const Iso iso = Iso::turned(cel.ax, cel.ay, cel.angle);
  // Half-length follows the room around the anchor and is never below 4.
  const float hl = std::max(0.75f * scenery::room(cel), 4.0f);
  std::uint8_t base = 225;
  if (has(n, "red"))
    base = 201;
  else if (has(n, "iron"))
    base = 185;
  // The legs sit at the seat's corners, 1 pixel in, and run from ground to z = 5. They are drawn
  // before the seat, which then covers their tops.
  const std::array<std::array<float, 2>, 4> legs = {{{1.0f - hl, -3.0f}, {hl - 1.0f, -3.0f}, {1.0f - hl, 3.0f}, {hl - 1.0f, 3.0f}}};
  for (const auto& l : legs) {
    const Pt a = iso.at(l[0], l[1], 0.0f), b = iso.at(l[0], l[1], 5.0f);
    ix.line(187, a.x, a.y, b.x, b.y);
  }
  const std::array<Pt, 4> seat = {iso.at(-hl, -3.0f, 5.0f), iso.at(hl, -3.0f, 5.0f), iso.at(hl, 3.0f, 5.0f),
                                  iso.at(-hl, 3.0f, 5.0f)};
  ix.poly(seat, static_cast<std::uint8_t>(base + 5));
  if (!has(n, "backless")) {
    // The back rises from the seat's −3 edge up to z = 11.
    const std::array<Pt, 4> back = {iso.at(-hl, -3.0f, 5.0f), iso.at(hl, -3.0f, 5.0f), iso.at(hl, -3.0f, 11.0f),
                                    iso.at(-hl, -3.0f, 11.0f)};
    ix.poly(back, static_cast<std::uint8_t>(base + 4));
  }
}

}  // namespace

void flag(Ix& ix, const Cel& cel) {
  const std::string_view n = cel.name;
  if (has(n, "tv")) {
    building(ix, cel);
    return;
  }
  const float ax = cel.ax, ay = cel.ay;
  if (has(n, "teemarker")) {
    Ramp r = kWhite;
    if (has(n, "red"))
      r = kRed;
    else if (has(n, "blue"))
      r = kBlue;
    // A single-frame tee marker is drawn fully grown.
    const float g = cel.frames >= 2 ? grown(cel) : 1.0f;
    // The ball's height never goes below 0.4, so the marker still shows on frame 0.
    ix.ball(r.base, r.count, ax, ay - 2.0f * g, 2.5f, std::max(g, 0.2f) * 2.0f, 0.2f);
    return;
  }
  const bool pop = has(n, "pop");
  const float g = pop && cel.frames > 1 ? grown(cel) : 1.0f;
  // The pole is ay − 3 tall, but at least 5, and scaled by growth for popping flags. For example,
  // ay = 40 gives 37.
  const float ph = std::max(ay - 3.0f, 5.0f) * g;
  const float top = ay - ph;
  ix.line(199, ax, ay, ax, top);
  Ramp r = kRed;
  if (any(n, {"yflag", "yellow"}))
    r = kYellow;
  else if (has(n, "white"))
    r = kWhite;
  const float ch = std::max(0.3f * ph, 3.0f);
  // The cloth fits right of the anchor, between 4 and 12 long. With w = 30 and ax = 15, the room
  // is 14, so the length is 12.
  const float cl = g * std::min(std::max(cel.w - ax - 1.0f, 4.0f), 12.0f);
  const float p =
      cel.frames >= 2 ? static_cast<float>(cel.frame) / static_cast<float>(cel.frames) * 2.0f * kPi : 0.0f;
  // A cloth of no length (a popping flag's first frame) has nothing to show.
  if (cl > 0.0f) cloth(ix, cel, r, top, ch, cl, p);
}

void car(Ix& ix, const Cel& cel) {
  // The car is turned a further quarter-π beyond the view angle.
  const Iso iso = Iso::turned(cel.ax, cel.ay, cel.angle + kPi / 4.0f);
  const float L = scenery::footprint(cel);
  const float hw = 0.5f * L;
  const Ramp body = kCarColours[cel.seed & 3u];
  const std::array<std::array<float, 2>, 4> wheels = {
      {{-0.6f * L, -hw}, {0.6f * L, -hw}, {-0.6f * L, hw}, {0.6f * L, hw}}};
  // Wheels go first, so the body drawn afterwards covers their inner halves.
  for (const auto& w : wheels) {
    const Pt c = iso.at(w[0], w[1], 1.5f);
    ix.ball(241, 8, c.x, c.y, 2.0f, 1.6f, 0.0f);
  }
  const std::array<std::array<float, 2>, 4> k = {{{-L, -hw}, {L, -hw}, {L, hw}, {-L, hw}}};
  // Each of the four sides gets its own shade of the body ramp.
  const std::array<float, 4> shade = {0.35f, 0.45f, 0.55f, 0.65f};
  for (int i = 0; i < 4; ++i) {
    const auto& a = k[i];
    const auto& b = k[(i + 1) % 4];
    const std::array<Pt, 4> side = {iso.at(a[0], a[1], 1.5f), iso.at(b[0], b[1], 1.5f), iso.at(b[0], b[1], 5.0f),
                                    iso.at(a[0], a[1], 5.0f)};
    ix.poly(side, tone(body, shade[i]));
  }
  const std::array<Pt, 4> top = {iso.at(k[0][0], k[0][1], 5.0f), iso.at(k[1][0], k[1][1], 5.0f),
                                 iso.at(k[2][0], k[2][1], 5.0f), iso.at(k[3][0], k[3][1], 5.0f)};
  ix.poly(top, tone(body, 0.75f));
  const std::array<Pt, 4> windows = {iso.at(-0.4f * L, -0.4f * L, 5.0f), iso.at(0.2f * L, -0.4f * L, 5.0f),
                                     iso.at(0.1f * L, -0.3f * L, 7.5f), iso.at(-0.35f * L, -0.3f * L, 7.5f)};
  ix.poly(windows, 189);
}

void flowers(Ix& ix, const Cel& cel) {
  const std::string_view n = cel.name;
  if (any(n, {"bench", "swing"})) {
    bench(ix, cel);
    return;
  }
  if (any(n, {"gazebo", "topiary"})) {
    building(ix, cel);
    return;
  }
  const float ax = cel.ax, ay = cel.ay;
  const float rx = 0.9f * scenery::room(cel);
  // The bed is flattened to 0.558 of its width.
  const float ry = rx * 0.62f * 0.9f;
  ix.ball(97, 16, ax, ay, rx, ry, -0.1f);
  if (has(n, "wall")) {
    // A "wall" bed adds the same ellipse moved 3 rows down, drawn only below the anchor row, so it
    // shows as a rim. Its shade deepens with distance below the anchor.
    const scenery::Span rows = scenery::span(ay, ay + ry + 3.0f, ix.h);
    const scenery::Span cols = scenery::span(ax - rx, ax + rx, ix.w);
    for (std::int64_t i = rows.lo; i <= rows.hi; ++i) {
      const float Y = static_cast<float>(i) + 0.5f;
      if (!(Y > ay)) continue;
      const float dy = (Y - 3.0f - ay) / ry;
      const std::uint8_t index =
          static_cast<std::uint8_t>(153 + util::round_sat<int>(std::clamp((Y - ay) * 0.05f + 0.5f, 0.0f, 1.0f) * 11.0f));
      for (std::int64_t j = cols.lo; j <= cols.hi; ++j) {
        const float dx = (static_cast<float>(j) + 0.5f - ax) / rx;
        if (dx * dx + dy * dy <= 1.0f) scenery::put(ix, j, i, index);
      }
    }
  }
  // Only beds with 8 or more frames fill over time, reaching full at the last frame.
  const float g = cel.frames >= 8 ? static_cast<float>(cel.frame) / static_cast<float>(cel.frames - 1) : 1.0f;
  // Never more blossoms than the frame has pixels, whatever the anchor.
  const std::uint64_t cap = std::uint64_t{ix.w} * ix.h;
  const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(util::sat<std::uint32_t>(rx * ry * 0.18f * g), cap));
  const std::uint32_t seed = cel.seed;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Unsigned arithmetic wraps, so large seeds still give values in 0 to 999. The square root
    // spreads the blossoms evenly over the area instead of crowding the centre.
    const std::uint32_t q = ((3u + i) * seed) % 1000u;
    const std::uint32_t a = (seed + 7919u * i) % 1000u;
    const float phi = static_cast<float>(a) / 1000.0f * 2.0f * kPi;
    const float r = std::sqrt(static_cast<float>(q) / 1000.0f);
    // Each blossom takes one of the four blossom ramps, chosen by seed + i.
    const Ramp b = kBlossomRamps[(seed + i) & 3u];
    // Blossoms sit at most 0.9 of the bed's radii from the centre, raised by 1 row.
    ix.ball(b.base, b.count, ax + std::cos(phi) * rx * r * 0.9f, ay + std::sin(phi) * ry * r * 0.9f - 1.0f, 1.0f, 0.9f,
            0.3f);
  }
}

}  // namespace bk_core::freeset::sprite
