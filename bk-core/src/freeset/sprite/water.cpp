// Water sprites: underwater rocks, coral and sand patches; animated rings,
// spray pools and fountain jets; tall and short waterfalls. Most of it is
// set pixel by pixel from integer hashes so that the foam and the sparkle
// are the same on every run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "freeset/sprite/drawers.h"
#include "freeset/sprite/scenery.h"

namespace bk_core::freeset::sprite {
namespace {

using scenery::kColumn;
using scenery::kRow;
using scenery::kSalt;
using scenery::kSeedMul;
using scenery::mix;
using scenery::unit;

// Narrows to 32 bits for hashing, so negative coordinates wrap rather than fail.
std::uint32_t u32(std::int64_t v) { return static_cast<std::uint32_t>(v); }

// Gives frame / frames in [0, 1). A cel with fewer than 2 frames gets 0, which is why a one-frame
// ripple matches frame 0 of eight.
float phase(const Cel& cel) {
  return cel.frames >= 2 ? static_cast<float>(cel.frame) / static_cast<float>(cel.frames) : 0.0f;
}

// Maps val onto 165..176. val 0 gives 0.35 * 11 = 3.85, which rounds to 4, so 169. Any val of
// about 1.18 or more clamps to 176.
std::uint8_t water_index(float val) {
  return static_cast<std::uint8_t>(165 + util::round_sat<int>(11.0f * std::clamp(0.55f * val + 0.35f, 0.0f, 1.0f)));
}
// Maps val onto 193..200. val 0.82 gives 0.878 * 7 = 6.15, so 199.
std::uint8_t foam_index(float val) {
  return static_cast<std::uint8_t>(193 + util::round_sat<int>(7.0f * std::clamp(0.4f * val + 0.55f, 0.0f, 1.0f)));
}

// Fills an ellipse with half-width 0.8R and half-height 0.62 * 0.7 of that. The row span is
// widened by 1.3 so that the noise-pushed rim still fits.
void sand_patch(Ix& ix, const Cel& cel, std::uint32_t s, std::uint32_t E, float R) {
  const float Rp = 0.8f * R;
  const float ry = 0.62f * 0.7f * Rp;
  const scenery::Span rows = scenery::span(cel.ay - 1.3f * ry, cel.ay + 1.3f * ry, ix.h);
  const scenery::Span cols = scenery::span(cel.ax - Rp, cel.ax + Rp, ix.w);
  const std::uint32_t shell_base = (s ^ 5u) * kSeedMul;
  for (std::int64_t i = rows.lo; i <= rows.hi; ++i) {
    const float y = static_cast<float>(i) + 0.5f;
    for (std::int64_t j = cols.lo; j <= cols.hi; ++j) {
      const float x = static_cast<float>(j) + 0.5f;
      const float dx = (x - cel.ax) / Rp, dy = (y - cel.ay) / ry;
      const float d = dx * dx + dy * dy;
      // Lattice noise on a 3-pixel grid wobbles the boundary. The negated test below also skips
      // NaN distances.
      const float n = scenery::lattice(E, scenery::floor_i(x / 3.0f), scenery::floor_i(y / 3.0f));
      if (!(d <= 1.0f + 0.3f * (n - 0.5f))) continue;
      // The outer band (d > 0.75) is the 180 rim. Inside it, a per-pixel hash above 0.93 gives a
      // 199 shell; otherwise a grain of 209..216 is chosen, brighter toward the centre.
      std::uint8_t index = 180;
      if (!(d > 0.75f)) {
        // The hash depends only on pixel column and row, so the pattern stays put from frame to
        // frame.
        const std::uint32_t H = u32(j) * kColumn ^ u32(i) * kRow;
        if (unit(mix(H ^ shell_base)) > 0.93f) {
          index = 199;
        } else {
          const float k = std::clamp(0.25f + 0.15f * (1.0f - d) + 0.1f * unit(mix(H ^ E)), 0.0f, 1.0f);
          index = static_cast<std::uint8_t>(209 + util::round_sat<int>(7.0f * k));
        }
      }
      scenery::put(ix, j, i, index);
    }
  }
}

void coral(Ix& ix, const Cel& cel, std::uint32_t s, std::uint32_t E, float R) {
  constexpr std::array<std::array<std::uint8_t, 2>, 3> kRamps = {{{201, 8}, {217, 8}, {209, 8}}};
  constexpr std::array<float, 4> kSpread = {-0.675f, -0.225f, 0.225f, 0.675f};
  constexpr std::array<float, 4> kBias = {-0.1f, 0.0f, 0.1f, 0.2f};
  // Draws 3 to 5 clusters. Each one takes a ramp chosen by (s + k) % 3, so neighbouring clusters
  // differ in colour.
  const std::uint32_t clusters = s % 3u + 3u;
  for (std::uint32_t k = 0; k < clusters; ++k) {
    const std::uint32_t B = E ^ k * kColumn;
    // B separates clusters, and j separates the draws within one cluster, so r(1), r(2), r(10 + i)
    // and r(20 + i) are independent values.
    const auto r = [B](std::uint32_t j) { return unit(mix(B ^ j * kSalt)); };
    const auto& ramp = kRamps[(s + k) % 3u];
    const float cx = cel.ax + (r(1) - 0.5f) * 1.2f * R;
    const float cy = cel.ay + (r(2) - 0.5f) * 0.5f * R;
    ix.ball(ramp[0], ramp[1], cx, cy, 2.5f, 1.5f, -0.2f);
    for (std::uint32_t i = 0; i < 4; ++i) {
      // Four branches fan out at about ±0.225 and ±0.675 rad, each jittered by up to ±0.2. The x
      // reach is stretched by 1.3 and the upward reach squashed to 0.8.
      const float a = (r(10 + i) - 0.5f) * 0.4f + kSpread[i];
      const float L = 2.0f * r(20 + i) + 2.5f;
      ix.rod(ramp[0], ramp[1], cx, cy, cx + 1.3f * L * std::sin(a), cy - 0.8f * L * std::cos(a), 0.6f, kBias[i]);
    }
  }
}

void spray_pool(Ix& ix, const Cel& cel, float t) {
  // E fixes the droplets for the sprite. F changes with the frame, so the pool's foam flickers.
  const std::uint32_t E = cel.seed * kSeedMul;
  const std::uint32_t F = (cel.frame ^ cel.seed) * kSeedMul;
  // In a 64-wide frame R is 14.08, and the pool's half-height is 0.62 * 0.6 * R.
  const float R = std::max(0.22f * cel.w, 4.0f);
  const float ry = 0.62f * 0.6f * R;
  const scenery::Span rows = scenery::span(cel.ay - ry, cel.ay + ry, ix.h);
  const scenery::Span cols = scenery::span(cel.ax - R, cel.ax + R, ix.w);
  for (std::int64_t i = rows.lo; i <= rows.hi; ++i) {
    const float y = static_cast<float>(i) + 0.5f;
    for (std::int64_t j = cols.lo; j <= cols.hi; ++j) {
      const float x = static_cast<float>(j) + 0.5f;
      const float nx = (x - cel.ax) / R, ny = (y - cel.ay) / ry;
      if (!(nx * nx + ny * ny <= 1.0f)) continue;
      scenery::put(ix, j, i, scenery::lattice(F, j, i) > 0.45f ? 199 : 174);
    }
  }
  for (std::uint32_t k = 0; k < 10; ++k) {
    const std::uint32_t B = E ^ k * kColumn;
    const float a = unit(mix(B ^ kSalt));
    const float g = unit(mix(B ^ 2u * kSalt));
    const float q = unit(mix(B ^ 3u * kSalt));
    // p is the droplet's progress along its arc, offset per droplet by q. The height 4p(1 - p)(4g
    // + 2) is zero at both ends and peaks at p = 0.5.
    const float p = std::fmod(q + t, 1.0f);
    const float x = cel.ax + std::cos(2.0f * kPi * a) * 0.9f * R * p;
    const float y = cel.ay - 4.0f * p * (1.0f - p) * (4.0f * g + 2.0f);
    ix.set(scenery::trunc_i(x), scenery::trunc_i(y), 199);
  }
}

void jets(Ix& ix, const Cel& cel, float t) {
  // The length pulses between 0.6 and 1.0 times max(ay - 2, 3). With ay 20, frame 0 of 4 gives
  // 10.8 and frame 1 gives 18. Every rod starts at the anchor, so the bottom edge never moves.
  const float f = std::max(cel.ay - 2.0f, 3.0f) * (0.6f + 0.4f * std::fabs(std::sin(2.0f * kPi * t)));
  const float ax = cel.ax, ay = cel.ay;
  const std::array<Pt, 6> ends = {{
      {ax - 0.375f * f, ay - 0.375f * f},
      {ax - 0.225f * f, ay - 0.625f * f},
      {ax - 0.075f * f, ay - 0.875f * f},
      {ax + 0.075f * f, ay - 0.875f * f},
      {ax + 0.225f * f, ay - 0.625f * f},
      {ax + 0.375f * f, ay - 0.375f * f},
  }};
  for (const Pt& e : ends) ix.rod(165, 12, ax, ay, e.x, e.y, 0.6f, 0.6f);
}

void rings(Ix& ix, const Cel& cel, float t) {
  const float f0 = 0.7f * scenery::room(cel);
  // Two rings run half a cycle apart. Radius m = p * f0, and a ring smaller than 0.3 * f0 is
  // skipped.
  for (const float p : {std::fmod(t, 1.0f), std::fmod(t + 0.5f, 1.0f)}) {
    const float m = p * f0;
    if (m < 0.3f * f0) continue;
    // The 0.5 floor keeps the division below finite when f0 is 0.
    const float rx = std::max(m, 0.5f), ry = std::max(0.62f * m, 0.5f);
    const scenery::Span rows = scenery::span(cel.ay - 0.62f * m - 1.0f, cel.ay + 0.62f * m + 1.0f, ix.h);
    const scenery::Span cols = scenery::span(cel.ax - m - 1.0f, cel.ax + m + 1.0f, ix.w);
    for (std::int64_t i = rows.lo; i <= rows.hi; ++i) {
      const float y = static_cast<float>(i) + 0.5f;
      for (std::int64_t j = cols.lo; j <= cols.hi; ++j) {
        const float x = static_cast<float>(j) + 0.5f;
        const float nx = (x - cel.ax) / rx, ny = (y - cel.ay) / ry;
        // Keeps only pixels within 0.06 of the unit ellipse. The modulo-3 test then drops a
        // diagonal stripe, dashing the ring.
        if (!(std::fabs(std::sqrt(nx * nx + ny * ny) - 1.0f) < 0.06f)) continue;
        if (scenery::trunc_i(0.7f * x + y) % 3 == 0) continue;
        scenery::put(ix, j, i, 173);
      }
    }
  }
}

void tall_fall(Ix& ix, const Cel& cel, float t, std::uint32_t E, std::uint32_t U) {
  // The water runs from row 8 down to min(ay + 2, h - 3). With h 10 and ay 8, bottom is 7, so last
  // is 7 and no water is drawn.
  const float bottom = std::min(cel.ay + 2.0f, cel.h - 3.0f);
  const std::int64_t last =
      std::min<std::int64_t>(util::sat<std::int64_t>(std::ceil(bottom)), static_cast<std::int64_t>(ix.h) - 1);
  if (last > 7) {
    const float L = bottom - 8.0f, M = bottom - 3.0f;
    const scenery::Span cols = scenery::span(cel.ax - 8.0f, cel.ax + 8.0f, ix.w);
    for (std::int64_t i = 8; i <= last; ++i) {
      const float y = static_cast<float>(i) + 0.5f;
      const std::uint32_t ty = u32(scenery::trunc_i(y));
      // v runs from 0 at the top to 1 at the bottom. It widens the stream from a half-width of
      // about 4.5 to 6.5 (±0.75 jitter) and the bright core from 3.5 to 5.5.
      const float v = std::clamp((y - 8.0f) / L, 0.0f, 1.0f);
      const float P = (unit(mix(E ^ 3u * kSalt ^ ty * kColumn)) - 0.5f) * 1.5f + 2.0f * v + 4.5f;
      const float inner = 2.0f * v + 3.5f;
      // W shifts the sine pattern by 4 pi over one cycle of t, so the bands move down the fall.
      const float W = 0.45f * y - 4.0f * kPi * t;
      for (std::int64_t j = cols.lo; j <= cols.hi; ++j) {
        const float x = static_cast<float>(j) + 0.5f;
        const float a = std::fabs(x - cel.ax);
        if (!(a <= P)) continue;
        const float G = unit(mix(E ^ 7u * kSalt ^ u32(j) * kColumn));
        float val = (std::sin(9.0f * G + W) + 1.0f) * 0.25f + 0.5f * G;
        if (a > inner) val = val * 0.6f;
        // Foam appears wherever val exceeds 0.82. In the last three rows it also appears where a
        // per-frame hash (U) exceeds 0.4, so the splash flickers.
        const bool foam =
            val > 0.82f || (y > M && unit(mix(U ^ ty * kRow ^ u32(scenery::trunc_i(x)) * kColumn)) > 0.4f);
        scenery::put(ix, j, i, foam ? foam_index(val) : water_index(val));
      }
    }
  }
  // The rocks and bushes at rows 9 and 12 are drawn whether or not there was room for water.
  for (const float side : {-1.0f, 1.0f}) {
    ix.ball(153, 12, cel.ax + side * 7.0f, 9.0f, 4.0f, 3.0f, -0.05f);
    ix.ball(97, 16, cel.ax + side * 9.5f, 12.0f, 3.0f, 2.5f, -0.1f);
  }
}

void short_fall(Ix& ix, const Cel& cel, float t, std::uint32_t E, std::uint32_t U) {
  // Views 4 to 7 repeat the rule of views 0 to 3.
  const std::uint32_t v = cel.view % 4u;
  // Views 0 and 1 put a band 9 thick centred 6 above the anchor. Views 2 and 3 put a band 3 thick
  // 12 above it. Even views slope down to the right (Z 0.6), odd views down to the left.
  const float y0 = v < 2 ? cel.ay - 6.0f : cel.ay - 12.0f;
  const float T = v < 2 ? 9.0f : 3.0f;
  const float Z = v % 2u == 0 ? 0.6f : -0.6f;
  const float f = std::max(0.5f * cel.w - 6.0f, 4.0f);
  const scenery::Span rows = scenery::span(y0 - 0.6f * f - T, y0 + 0.6f * f + T, ix.h);
  const scenery::Span cols = scenery::span(cel.ax - f - 1.0f, cel.ax + f + 1.0f, ix.w);
  for (std::int64_t i = rows.lo; i <= rows.hi; ++i) {
    const float y = static_cast<float>(i) + 0.5f;
    for (std::int64_t j = cols.lo; j <= cols.hi; ++j) {
      const float x = static_cast<float>(j) + 0.5f;
      if (!(std::fabs(x - cel.ax) <= f)) continue;
      // q is the band's half-thickness in this column: T / 2 jittered by ±0.6.
      const float q = (unit(mix(E ^ kSalt ^ u32(j) * kColumn)) - 0.5f) * 1.2f + T / 2.0f;
      const float G = y - ((x - cel.ax) * Z + y0);
      if (!(std::fabs(G) <= q)) continue;
      // H runs across the band from about -1 at the top to 1 at the bottom. Its lower part can
      // foam, and values above -0.6... rather, the upper lip below -0.6 is lifted to at least 0.7.
      const float H = G / (T / 2.0f);
      bool foam = H > 0.55f && unit(mix(U ^ u32(scenery::trunc_i(y)) * kRow ^ u32(j) * kColumn)) > 0.45f;
      const float L = unit(mix(E ^ 7u * kSalt ^ u32(j) * kColumn));
      float val = (0.75f + 0.25f * (1.0f - std::fabs(H))) *
                  ((std::sin(9.0f * L + 0.45f * G - 4.0f * kPi * t) + 1.0f) * 0.25f + 0.5f * L);
      if (H < -0.6f && val <= 0.7f) val = 0.7f;
      if (val > 0.82f) foam = true;
      scenery::put(ix, j, i, foam ? foam_index(val) : water_index(val));
    }
  }
}

}  // namespace

void water_piece(Ix& ix, const Cel& cel) {
  // Mixing the view into the seed gives each view its own piece. Nothing here reads the frame, so
  // all frames of a view are identical.
  const std::uint32_t s = cel.seed ^ (cel.view * 40503u);
  const std::uint32_t E = s * kSeedMul;
  // R is at least 3. At the left edge this still leaves a rock of Rp = 1.95.
  const float R = std::max(scenery::room(cel), 3.0f);
  if (has(cel.name, "sand")) {
    sand_patch(ix, cel, s, E, R);
  } else if (has(cel.name, "coral")) {
    coral(ix, cel, s, E, R);
  } else {
    // With neither "sand" nor "coral" in the name, it draws a rock of two stone balls, the second
    // shifted sideways by a hashed amount.
    const float Rp = 0.65f * R;
    ix.ball(153, 12, cel.ax, cel.ay - 0.2f * 0.62f * Rp, Rp, 0.62f * Rp, -0.25f);
    const float n = unit(mix(E ^ 0x31828C9Eu));
    ix.ball(153, 12, cel.ax + (n - 0.5f) * Rp, cel.ay - 0.4f * 0.62f * Rp, 0.45f * Rp, 0.31f * Rp, -0.15f);
  }
}

void water_fx(Ix& ix, const Cel& cel) {
  const std::string_view n = cel.name;
  // Names with none of these words draw nothing, leaving the frame transparent.
  if (!any(n, {"reflect", "ripple", "underwater", "wave", "spray", "splash", "fountain", "water"})) return;
  const float t = phase(cel);
  // "spray" under flics/water/ draws a foaming pool. Spray, splash or fountain anywhere else draws
  // jets. The remaining water words draw rings.
  if (has(cel.path, "flics/water/") && has(n, "spray"))
    spray_pool(ix, cel, t);
  else if (any(n, {"spray", "splash", "fountain"}))
    jets(ix, cel, t);
  else
    rings(ix, cel, t);
}

void waterfall(Ix& ix, const Cel& cel) {
  const float t = phase(cel);
  // E stays fixed for the sprite, while U also takes in the frame, so only the foam changes
  // between frames.
  const std::uint32_t E = cel.seed * kSeedMul;
  const std::uint32_t U = (cel.frame ^ cel.seed) * kSeedMul;
  if (has(cel.name, "tall"))
    tall_fall(ix, cel, t, E, U);
  else
    short_fall(ix, cel, t, E, U);
}

}  // namespace bk_core::freeset::sprite
