// Animals: small three-dimensional puppets turned to the view and moved by a
// phase that runs once through a cycle per animation. Trees: flat pictures
// around the anchor that grow over long animations, sway over short ones and
// stand still in a single frame.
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
using scenery::kBark, scenery::kFoliage, scenery::kGrey, scenery::kRed, scenery::kSand, scenery::kStone,
    scenery::kWater, scenery::kWhite, scenery::kYellow;

// Unpacks the ramp into its base and count and the two points into coordinates for ix.rod; ball
// below does the same for ix.ball, so every drawer can pass whole ramps and points.
void rod(Ix& ix, Ramp r, Pt a, Pt b, float radius, float bias) {
  ix.rod(r.base, r.count, a.x, a.y, b.x, b.y, radius, bias);
}
void ball(Ix& ix, Ramp r, Pt c, float rx, float ry, float bias) { ix.ball(r.base, r.count, c.x, c.y, rx, ry, bias); }

// What every animal kind needs of its frame.
struct Beast {
  Iso at;      // the animal's own frame to the picture
  float Z;     // figure size
  float p;     // phase 0 <= p < 1
  float phi;   // 2 pi p
  // Set from the name, 1 for walk or run and 0 otherwise, so every swing term multiplied by m
  // vanishes for an animal that stands still.
  float m;     // 1 when moving
  bool down;   // head lowered
};

// Builds the body from nine nodes spread along the animal's own x axis from +L/2 to -L/2 at height
// T, each pushed sideways by a sine wave that travels with the phase, and joins neighbours with
// eight rods; T is both the height and the thickness scale, L the length, A the wave amplitude.
void chain(Ix& ix, const Cel& cel, const Beast& b) {
  const std::string_view n = cel.name;
  Ramp ramp = kFoliage;
  float T = 0.0f, L = 0.0f, A = 0.0f;
  bool legs = true;
  // A snake is 1.3 Z long, waves by 2.5 whether or not it moves, and has no legs; croc and the
  // fallback branch (reached by gila) wave by 1 when moving and 0.3 when still.
  if (has(n, "snake")) {
    T = 1.2f;
    L = 1.3f * b.Z;
    A = 2.5f;
    legs = false;
  } else if (has(n, "croc")) {
    T = 3.2f;
    L = 0.42f * cel.w;
    A = b.m == 1.0f ? 1.0f : 0.3f;
  } else {
    ramp = kRed;
    T = 2.4f;
    L = 0.32f * cel.w;
    A = b.m == 1.0f ? 1.0f : 0.3f;
  }
  std::array<Pt, 9> node{};
  // The phase step between nodes is 3 pi / 8, so the body shows one and a half waves; at phi 0
  // node 4 sits at -A sin(1.5 pi) = +A to the side.
  for (int k = 0; k <= 8; ++k) {
    const float fk = static_cast<float>(k);
    node[k] = b.at.at(L * (0.5f - fk / 8.0f), -A * std::sin(b.phi + fk * 3.0f * kPi / 8.0f), T);
  }
  for (int k = 0; k < 8; ++k)
    rod(ix, ramp, node[k], node[k + 1], T * (0.925f - 0.075f * static_cast<float>(k)), 0.0f);
  if (!legs) return;
  // Foot offset along the body; zero for a still animal, so its legs stay put across frames.
  const float step = b.m * 1.2f * std::sin(b.phi);
  // Two leg pairs, at 0.3 L and -0.1 L, each leg running from body height T at side distance T
  // down to the ground 1.5 further out, all four feet shifted by the same step.
  for (const float xl : {0.3f * L, -0.1f * L}) {
    for (const float side : {-1.0f, 1.0f}) {
      rod(ix, ramp, b.at.at(xl, side * T, T), b.at.at(xl + step, side * (T + 1.5f), 0.0f), 0.8f, 0.0f);
    }
  }
}

// Every length is a multiple of u = 1.3 w / 50, so a 50-wide cell gives u = 1.3 and a 54-wide one
// 1.404; wings, tail, body, head and beak all sit at the single height z0.
void perched_bird(Ix& ix, const Cel& cel, const Beast& b) {
  const std::string_view n = cel.name;
  // These defaults serve the eagle, the one dispatched name that matches no branch below; tail and
  // w0 are palette entries.
  std::uint8_t tail = 198, w0 = 113;
  Ramp body = kBark, head = kWhite;
  bool fixed_edge = false;  // the pelican's edge lines are one dark grey
  float u = 1.3f * cel.w / 50.0f;
  float tip = 7.0f * u;
  if (has(n, "pelican")) {
    tail = 198, body = kWhite, head = kWhite, w0 = 193, fixed_edge = true, tip = 9.4f * u;
  } else if (has(n, "vulture")) {
    tail = 190, body = kGrey, head = kRed, w0 = 185;
  } else if (has(n, "hawk")) {
    tail = 230, body = kSand, head = kSand, w0 = 113;
  }
  // The perch height comes from the cell height: h 38 gives z0 = 16 / 0.78 = 20.51.
  const float z0 = (cel.h - 22.0f) / 0.78f;
  const float Lw = 12.0f * u;
  const bool fidget = has(n, "fidget");
  for (const float sigma : {-1.0f, 1.0f}) {
    // A fidgeting bird raises both wings together by 0.45 Lw cos(phi); otherwise each wing sits
    // 0.08 Lw up and rocks by 1.2 sin(phi) in opposite directions, set by sigma.
    const float lift = fidget ? 0.45f * Lw * std::cos(b.phi) : 0.08f * Lw + sigma * 1.2f * std::sin(b.phi);
    const float y = -sigma;  // the first wing (sigma -1) lies on the +y side
    const std::array<Pt, 6> pts = {
        b.at.at(2.4f * u, y * (1.2f * u), z0),          b.at.at(2.2f * u, y * (0.55f * Lw), z0 + lift / 2.0f),
        b.at.at(1.0f * u, y * Lw, z0 + lift),           b.at.at(-1.2f * u, y * (0.97f * Lw), z0 + lift),
        b.at.at(-2.8f * u, y * (0.6f * Lw), z0 + lift / 2.0f), b.at.at(-3.2f * u, y * (1.2f * u), z0),
    };
    // Wing sigma -1 gets 0.37 and wing +1 gets 0.53, plus 0.1 when lifted; 7 * 0.37 = 2.59 and 7 *
    // 0.47 = 3.29 both round to 3, 7 * 0.53 = 3.71 and 7 * 0.63 = 4.41 both to 4, so the two fills
    // stay w0 + 3 and w0 + 4 in every frame.
    float shade = 0.45f + 0.08f * sigma;
    if (lift > 0.0f) shade += 0.1f;
    const auto fill = static_cast<std::uint8_t>(w0 + util::round_sat<int>(7.0f * std::clamp(shade, 0.0f, 1.0f)));
    ix.poly(pts, fill);
    // The edge entry is darker than the fill by 0.3 of shade: shade 0.37 gives 7 * 0.07 = 0.49,
    // which rounds to 0, giving entry w0.
    const int e = util::round_sat<int>(7.0f * std::clamp(shade - 0.3f, 0.0f, 1.0f));
    const auto edge = fixed_edge ? std::uint8_t{187} : static_cast<std::uint8_t>(w0 + e);
    ix.line(edge, pts[3].x, pts[3].y, pts[4].x, pts[4].y);
    ix.line(edge, pts[2].x, pts[2].y, pts[3].x, pts[3].y);
  }
  // A five-point tail fan reaching from -3 u to -7.4 u behind the body, 4.8 u wide at its spread.
  const std::array<Pt, 5> tail_pts = {
      b.at.at(-3.0f * u, -1.0f * u, z0), b.at.at(-7.0f * u, -2.4f * u, z0), b.at.at(-7.4f * u, 0.0f, z0),
      b.at.at(-7.0f * u, 2.4f * u, z0),  b.at.at(-3.0f * u, 1.0f * u, z0),
  };
  ix.poly(tail_pts, tail);
  // Body rod from -3.4 u to 2.8 u, head ball at 4.2 u and a yellow beak from 5.4 u to the tip,
  // which is 7 u, or 9.4 u for the pelican.
  rod(ix, body, b.at.at(-3.4f * u, 0.0f, z0), b.at.at(2.8f * u, 0.0f, z0), 1.9f * u, 0.0f);
  ball(ix, head, b.at.at(4.2f * u, 0.0f, z0 + 0.6f), 1.7f * u, 1.6f * u, 0.2f);
  rod(ix, kYellow, b.at.at(5.4f * u, 0.0f, z0 + 0.5f), b.at.at(tip, 0.0f, z0), 0.5f * u, 0.1f);
}

// One leap per cycle: the body moves from +0.5 Z to -0.5 Z along the animal's y as p runs 0 to 1
// and rises by 0.8 Z sin(pi p), topping out at p = 0.5; the water ball stays on the anchor in
// every frame.
void dolphin(Ix& ix, const Cel& cel, const Beast& b) {
  const Pt c = b.at.at(0.0f, (0.5f - b.p) * b.Z, 0.8f * b.Z * std::sin(kPi * b.p));
  ball(ix, kStone, c, 4.0f, 2.5f, 0.0f);
  rod(ix, kStone, {c.x - 3.0f, c.y}, {c.x - 6.0f, c.y + 2.0f}, 1.0f, 0.0f);
  ball(ix, kWater, {cel.ax, cel.ay}, 6.0f, 1.5f, 0.3f);
}

// Only popup names rise and fall: v = sin(pi p) puts the head 0.78 * 2 = 1.56 above the mound with
// vertical radius 0.9 at p = 0, and 0.78 * 5 = 3.9 above with radius 3 at p = 0.5; any other
// burrower uses v = 0.5 in every frame.
void burrower(Ix& ix, const Cel& cel, const Beast& b) {
  const float v = has(cel.name, "popup") ? std::sin(kPi * b.p) : 0.5f;
  ball(ix, kSand, {cel.ax, cel.ay}, 4.0f, 1.6f, -0.1f);
  ball(ix, kBark, {cel.ax, cel.ay - 0.78f * (3.0f * v + 2.0f)}, 2.5f, 3.0f * std::max(v, 0.3f), 0.1f);
}

// Sand body and head with grey legs is the fallback, used for rr_ names.
void walking_bird(Ix& ix, const Cel& cel, const Beast& b) {
  const std::string_view n = cel.name;
  const float Z = b.Z;
  Ramp body = kSand, head = kSand, leg = kGrey;
  bool low = false;
  if (has(n, "flamingo")) {
    body = head = kRed;
  } else if (has(n, "crane")) {
    body = head = kStone;
  } else if (has(n, "duck")) {
    body = kBark, head = kFoliage, leg = kYellow, low = true;
  } else if (has(n, "grouse")) {
    body = head = kBark, low = true;
  }
  // Hip height 0.62 Z, or 0.37 Z for the low duck and grouse: a crane with Z 18 gets 11.16.
  const float hz = low ? 0.25f * Z + 0.12f * Z : 0.5f * Z + 0.12f * Z;
  // The two legs take opposite offsets, so one foot leads while the other trails, and both stay
  // under the hip when still.
  const float step = b.m * 2.0f * std::sin(b.phi);
  rod(ix, leg, b.at.at(0.0f, -0.8f, hz), b.at.at(step, -0.8f, 0.0f), 0.5f, 0.0f);
  rod(ix, leg, b.at.at(0.0f, 0.8f, hz), b.at.at(-step, 0.8f, 0.0f), 0.5f, 0.0f);
  const Pt hip = b.at.at(0.0f, 0.0f, hz);
  ball(ix, body, hip, 0.28f * Z, 0.2f * Z, 0.0f);
  // Lowered, the head goes 0.35 Z forward at 0.3 hz, which is 0.186 Z above the ground for a tall
  // bird; raised, it sits 0.18 Z forward and 0.35 Z above the hip.
  const Pt hp = b.down ? b.at.at(0.35f * Z, 0.0f, 0.3f * hz) : b.at.at(0.18f * Z, 0.0f, hz + 0.35f * Z);
  rod(ix, body, hip, hp, std::max(0.06f * Z, 0.6f), 0.1f);
  const float hr = 0.6f + 0.1f * Z;
  ball(ix, head, hp, hr, hr, 0.1f);
  // The beak is a line in entry 213 whose length 1 + 0.15 Z is scaled by at.c.
  ix.line(213, hp.x, hp.y, hp.x + (1.0f + 0.15f * Z) * b.at.c, hp.y + 0.5f);
}

// Sheep get a white body with grey legs and head; every other four-legged kind is sand throughout.
void four_legged(Ix& ix, const Cel& cel, const Beast& b) {
  const std::string_view n = cel.name;
  const float Z = b.Z;
  const bool sheep = has(n, "sheep");
  const Ramp body = sheep ? kWhite : kSand;
  const Ramp limbs = sheep ? kGrey : body;
  // Diagonal legs (front at -y with back at +y) share the sign of o, so the legs move in diagonal
  // pairs; o is zero when still.
  const float o = b.m * 0.15f * Z * std::sin(b.phi);
  // Legs and neck keep a floor on thickness so small figures still show them.
  const float lr = std::max(0.05f * Z, 0.6f);
  const std::array<std::array<float, 3>, 4> hips = {{
      {0.3f * Z, -0.12f * Z, o},
      {0.3f * Z, 0.12f * Z, -o},
      {-0.3f * Z, -0.12f * Z, -o},
      {-0.3f * Z, 0.12f * Z, o},
  }};
  for (const auto& hp : hips)
    rod(ix, limbs, b.at.at(hp[0], hp[1], 0.5f * Z), b.at.at(hp[0] + hp[2], hp[1], 0.0f), lr, -0.1f);
  ball(ix, body, b.at.at(0.0f, 0.0f, 0.5f * Z), 0.45f * Z, 0.24f * Z, 0.0f);
  // The head sits 0.55 Z forward, at 0.15 Z height when lowered and 0.72 Z otherwise, joined to
  // the body by a neck rod from 0.35 Z forward.
  const Pt head = b.down ? b.at.at(0.55f * Z, 0.0f, 0.15f * Z) : b.at.at(0.55f * Z, 0.0f, 0.72f * Z);
  rod(ix, body, b.at.at(0.35f * Z, 0.0f, 0.55f * Z), head, 0.09f * Z, 0.05f);
  ball(ix, limbs, head, 0.13f * Z, 0.11f * Z, 0.1f);
  // Four antler lines in entry 119, two mirrored pairs offset from the head in picture units
  // scaled by Z.
  if (has(n, "elk")) {
    const std::array<std::array<float, 4>, 4> tines = {{
        {-0.08f, -0.1f, -0.28f, -0.4f},
        {-0.18f, -0.25f, -0.10f, -0.45f},
        {0.08f, -0.1f, 0.28f, -0.4f},
        {0.18f, -0.25f, 0.10f, -0.45f},
    }};
    for (const auto& t : tines)
      ix.line(119, head.x + t[0] * Z, head.y + t[1] * Z, head.x + t[2] * Z, head.y + t[3] * Z);
  }
}

// q(k) of a tree: a fraction 0 .. 0.999 from the seed.
float frac(std::uint32_t seed, std::uint32_t k) {
  // Unsigned multiplication wraps, so the same seed and k always give the same value; keeping the
  // last three decimal digits gives steps of 0.001.
  return static_cast<float>((seed * 0x9E3779B1u + k * 0x9E37u) % 1000u) / 1000.0f;
}

// H is the height, D the crown width scale and sway a sideways offset, all already scaled by
// growth in tree().
struct Growth {
  float H, D, sway;
};

void palm(Ix& ix, const Cel& cel, const Growth& g) {
  const float ax = cel.ax, ay = cel.ay, H = g.H;
  // The crown top leans 0.12 H right of the anchor and stands 0.82 H up: H 11.4 at anchor (19, 59)
  // gives (20.368, 49.652).
  const Pt T{ax + 0.12f * H + g.sway, ay - 0.82f * H};
  const float rr = std::max(0.035f * H, 0.8f);
  std::array<Pt, 7> node{};
  for (int k = 0; k <= 6; ++k) {
    const float t = static_cast<float>(k) / 6.0f;
    // x follows t squared while y follows t, so the trunk rises nearly straight and bends toward
    // the top.
    node[k] = {ax + (T.x - ax) * (t * t), ay + (T.y - ay) * t};
  }
  for (int k = 0; k < 6; ++k)
    rod(ix, kBark, node[k], node[k + 1], rr * (1.2f - static_cast<float>(k) / 12.0f), k % 2 == 0 ? 0.0f : 0.1f);
  const float F = 0.35f * H;
  for (int k = 0; k < 7; ++k) {
    // Seven fronds 2 pi / 7 apart, the whole set turned by 0.4 per view; each frond is two rods
    // through a midpoint and ends 0.25 F below the top, so it droops.
    const float a = 0.4f * static_cast<float>(cel.view) + static_cast<float>(k) * 2.0f * kPi / 7.0f;
    const float dx = F * std::cos(a), dy = F * std::sin(a);
    const Pt M{T.x + 0.5f * dx, T.y - 0.12f * F + 0.2f * dy};
    rod(ix, kFoliage, T, M, std::max(0.07f * F, 0.8f), 0.15f);
    rod(ix, kFoliage, M, {T.x + dx, T.y + 0.25f * F + 0.45f * dy}, std::max(0.05f * F, 0.6f), 0.0f);
  }
  // The heart ball sits one pixel below the crown top.
  ball(ix, kBark, {T.x, T.y + 1.0f}, 1.6f, 1.4f, -0.1f);
}

void cactus(Ix& ix, const Cel& cel, const Growth& g) {
  const bool joshua = has(cel.name, "joshua");
  const Ramp P = joshua ? kBark : kFoliage;
  const float ax = cel.ax, ay = cel.ay, H = g.H, D = g.D;
  // Trunk radius is 0.22 D but at least 1.2, so even a tiny cactus shows a trunk.
  const float r = std::max(0.22f * D, 1.2f);
  const Pt top{ax + 0.2f * g.sway, ay - H};
  rod(ix, P, {ax, ay}, top, r, 0.0f);
  // Left arm leaves the trunk at 0.45 H, reaches 0.55 D out and rises 0.35 H; the right arm leaves
  // at 0.6 H, reaches as far and rises 0.3 H.
  const float y1 = ay - 0.45f * H, x1 = ax - 0.55f * D;
  rod(ix, P, {ax, y1}, {x1, y1}, 0.8f * r, 0.0f);
  rod(ix, P, {x1, y1}, {x1, y1 - 0.35f * H}, 0.8f * r, 0.0f);
  // Only the joshua variant, drawn in bark, gets foliage balls at both arm tips and the top.
  if (joshua) ball(ix, kFoliage, {x1, y1 - 0.35f * H}, 1.6f * r, 1.4f * r, 0.0f);
  const float y2 = ay - 0.6f * H, x2 = ax + 0.55f * D;
  rod(ix, P, {ax, y2}, {x2, y2}, 0.8f * r, 0.0f);
  rod(ix, P, {x2, y2}, {x2, y2 - 0.3f * H}, 0.8f * r, 0.0f);
  if (joshua) ball(ix, kFoliage, {x2, y2 - 0.3f * H}, 1.6f * r, 1.4f * r, 0.0f);
  if (joshua) ball(ix, kFoliage, top, 1.8f * r, 1.5f * r, 0.0f);
}

void conifer(Ix& ix, const Cel& cel, const Growth& g) {
  // Four stacked tiers, each 0.38 H tall, with bases from 0.18 H to 0.645 H above the anchor;
  // half-widths shrink from 0.95 D to 0.5375 D, halved for a cypress, and upper tiers take more of
  // the sway.
  const float th = 0.38f * g.H;
  const bool narrow = has(cel.name, "cypress");
  for (int i = 0; i < 4; ++i) {
    const float t = static_cast<float>(i) / 4.0f;
    float hw = (0.95f - 0.55f * t) * g.D;
    if (narrow) hw = hw / 2.0f;
    const float yb = cel.ay - (0.18f + 0.62f * t) * g.H;
    const float yt = yb - th;
    const float cx = cel.ax + t * g.sway;
    // A floor for the divisors below, so a zero or tiny width cannot divide by zero.
    const float hw_safe = std::max(hw, 0.1f);
    const scenery::Span rows = scenery::span(yt, yb + 2.0f, ix.h);
    const scenery::Span cols = scenery::span(cx - hw, cx + hw, ix.w);
    for (std::int64_t y = rows.lo; y <= rows.hi; ++y) {
      const float py = static_cast<float>(y) + 0.5f;
      for (std::int64_t x = cols.lo; x <= cols.hi; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f) - cx;
        // A pixel is inside when its offset is within a width that grows from 0 at the tier top to
        // hw at th below it, giving a triangle.
        if (!(std::fabs(dx) <= std::clamp((py - yt) / th, 0.0f, 1.0f) * hw)) continue;
        // The lower edge dips from yb at the sides to yb + 1.5 in the middle, so each tier hangs
        // to a slight point.
        if (!(py <= yb + 1.5f - 1.5f * std::fabs(dx) / hw_safe)) continue;
        // Shade rises toward the tier top and the left side and maps to entries 97 to 112; at the
        // top of the centre line k = 0.6, giving 97 + 9 = 106.
        const float k =
            std::clamp(0.25f + 0.35f * (1.0f - (py - yt) / (th + 0.1f)) - 0.25f * dx / hw_safe, 0.0f, 1.0f);
        scenery::put(ix, x, y, static_cast<std::uint8_t>(97 + util::round_sat<int>(15.0f * k)));
      }
    }
  }
}

void broadleaf(Ix& ix, const Cel& cel, const Growth& g) {
  const std::string_view n = cel.name;
  const float ax = cel.ax;
  const float Cy = cel.ay - 0.68f * g.H;
  const float crx = 0.62f * g.D, cry = 0.3f * g.H;
  // Five crown balls on a ring at 72-degree steps round the centre 0.68 H up, each jittered by
  // frac values of the seed (keys k and k + 9), so a given seed always gives the same crown.
  for (std::uint32_t k = 0; k < 5; ++k) {
    const float a = 72.0f * kDeg * static_cast<float>(k);
    const float x = ax + 0.45f * crx * std::cos(a) + 0.2f * crx * (frac(cel.seed, k) - 0.5f) + g.sway;
    const float y = Cy + 0.35f * cry * std::sin(a) + 0.2f * cry * (frac(cel.seed, k + 9) - 0.5f);
    ball(ix, kFoliage, {x, y}, 0.7f * crx, 0.7f * cry, -0.05f);
  }
  // One larger ball just above the centre caps the ring.
  ball(ix, kFoliage, {ax + g.sway, Cy - 0.2f * cry}, 0.75f * crx, 0.75f * cry, 0.05f);
  if (has(n, "willow")) {
    // Nine hanging strands spaced crx / 4 apart across the crown's width, their ends shifted by
    // the sway and their bias cycling 0, 0.1, 0.2.
    for (int i = 0; i < 9; ++i) {
      const float xi = ax - crx + static_cast<float>(i) * crx / 4.0f;
      rod(ix, kFoliage, {xi, Cy}, {xi + g.sway, Cy + 1.3f * cry}, 0.7f, 0.1f * static_cast<float>(i % 3));
    }
  }
  // Fourteen blossoms scattered by seed over 1.6 crx by 1.4 cry, white for dogwood and red for the
  // other listed names.
  if (any(n, {"plum", "peach", "dogwood", "bougain", "rhody", "japanesemaple"})) {
    const Ramp r = has(n, "dogwood") ? kWhite : kRed;
    for (std::uint32_t i = 0; i < 14; ++i) {
      const float x = ax + (frac(cel.seed, 3 * i) - 0.5f) * 1.6f * crx;
      const float y = Cy + (frac(cel.seed, 3 * i + 1) - 0.5f) * 1.4f * cry;
      ball(ix, r, {x, y}, 0.9f, 0.9f, 0.3f);
    }
  }
}

}  // namespace

void animal(Ix& ix, const Cel& cel) {
  const std::string_view n = cel.name;
  Beast b{{cel.ax, cel.ay, cel.c, cel.s}, 0.0f, 0.0f, 0.0f, 0.0f, false};
  // Figure size is the smaller of 0.9 of the anchor height and half the width, never below 4:
  // anchor 24 in a 36-wide cell gives min(21.6, 18) = 18.
  b.Z = std::max(std::min(0.9f * cel.ay, 0.5f * cel.w), 4.0f);
  // A single-frame animal always sits at phase 0.
  b.p = cel.frames >= 2 ? static_cast<float>(cel.frame) / static_cast<float>(cel.frames) : 0.0f;
  b.phi = 2.0f * kPi * b.p;
  b.m = any(n, {"walk", "run"}) ? 1.0f : 0.0f;
  b.down = any(n, {"down", "eat", "drink", "dig"});
  // The first matching test wins, so the order matters, and any name no test matches becomes a
  // four-legged animal.
  if (any(n, {"snake", "croc", "gila"}))
    chain(ix, cel, b);
  else if (any(n, {"eagle", "hawk", "pelican", "vulture"}))
    perched_bird(ix, cel, b);
  else if (has(n, "dolphin"))
    dolphin(ix, cel, b);
  else if (has(n, "ghog"))
    burrower(ix, cel, b);
  else if (any(n, {"crane", "flamingo", "duck", "rr_", "grouse"}))
    walking_bird(ix, cel, b);
  else
    four_legged(ix, cel, b);
}

void tree(Ix& ix, const Cel& cel) {
  const std::string_view n = cel.name;
  // Full height and crown room have floors of 4 and 3 so degenerate cells still draw something.
  const float Ht = std::max(cel.ay - 2.0f, 4.0f);
  const float Rt = std::max(scenery::room(cel), 3.0f);
  const float fr = static_cast<float>(cel.frame);
  // Eight or more frames grow the tree from 0.2 at frame 0 to full size at the last frame: 13
  // frames at anchor 59 give frame 0 a height of 57 * 0.2 = 11.4.
  const float g = cel.frames >= 8 ? 0.2f + 0.8f * fr / static_cast<float>(cel.frames - 1) : 1.0f;
  // Two to seven frames sway instead: frame 1 of 4 gives 0.8 sin(pi / 2) = 0.8; one frame gives
  // full size and no sway.
  const float sway = cel.frames >= 2 && cel.frames <= 7
                         ? 0.8f * std::sin(2.0f * kPi * fr / static_cast<float>(cel.frames))
                         : 0.0f;
  const Growth gr{Ht * g, Rt * g, sway};
  // Palms are tested first; a cerc name counts as a palm only with tall, otherwise it falls
  // through to broadleaf.
  if (any(n, {"palm", "drac"}) || (has(n, "cerc") && has(n, "tall"))) {
    palm(ix, cel, gr);
    return;
  }
  if (any(n, {"cactus", "joshua"})) {
    cactus(ix, cel, gr);
    return;
  }
  // Conifers and broadleaf trees share this trunk, 0.45 H tall with 0.3 of the sway, drawn before
  // the crown.
  rod(ix, kBark, {cel.ax, cel.ay}, {cel.ax + 0.3f * sway, cel.ay - 0.45f * gr.H}, std::max(0.09f * gr.D, 0.8f),
      0.0f);
  if (any(n, {"pine", "fir", "cypress"}))
    conifer(ix, cel, gr);
  else
    broadleaf(ix, cel, gr);
}

}  // namespace bk_core::freeset::sprite
