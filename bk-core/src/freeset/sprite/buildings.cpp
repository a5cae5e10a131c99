// Houses in isometric view (walls with windows and a door, a hip roof or a
// flat roof, a few extras chosen by words) and the landmark and scenic
// pieces, each a short recipe of lit primitives and flat polygons.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "freeset/sprite/drawers.h"
#include "freeset/sprite/scenery.h"

namespace bk_core::freeset::sprite {
namespace {

using scenery::Iso;

// A palette entry between base and base + x: entry(121, 0.6, 15) gives 121 + 9 = 130, and k
// outside 0..1 clamps to the ends.
std::uint8_t entry(std::uint8_t base, float k, float x) {
  return static_cast<std::uint8_t>(base + util::round_sat<int>(std::clamp(k, 0.0f, 1.0f) * x));
}

// A point on the building's ground plane in its own units, before iso.at places it in the picture.
struct Ground {
  float x, y;
};

// Indices 0..3 ordered by ascending key; equal keys keep their order.
std::array<int, 4> order_by(const std::array<float, 4>& key) {
  // building() draws walls and roof faces in this order, smallest depth first; the stable sort
  // keeps tied faces in index order, so the result never varies.
  std::array<int, 4> idx = {0, 1, 2, 3};
  std::stable_sort(idx.begin(), idx.end(), [&key](int a, int b) { return key[a] < key[b]; });
  return idx;
}

// The windows of wall `wall` from a to b (length len), and the door on wall 2.
void windows(Ix& ix, const Iso& iso, Ground a, Ground b, float len, int wall, float Hw, float shade) {
  // One window column per 9 units of wall length (1 to 8) and one floor per 11 units of height (1
  // to 4): a 30-long, 20-high wall gets 3 columns of half-width min(2.2, 2.5) = 2.2 on one floor
  // with windows min(8, 5) = 5 high.
  const int n = std::clamp(util::sat<int>(std::floor(len / 9.0f)), 1, 8);
  const float fn = static_cast<float>(n);
  const float hw = std::min(len / fn * 0.22f, 2.5f);
  const int floors = std::clamp(util::sat<int>(std::floor(Hw / 11.0f)), 1, 4);
  const float ff = static_cast<float>(floors);
  const float wh = std::min(Hw / ff * 0.4f, 5.0f);
  // Windows take the wall's shade in weaker form, so brighter walls get slightly brighter glass.
  const std::uint8_t colour = entry(185, shade * 0.3f + 0.35f, 7.0f);
  // The unit vector along the wall; len must be the distance from a to b, which building() passes
  // as 2L.
  const float ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
  for (int k = 0; k < floors; ++k) {
    for (int j = 0; j < n; ++j) {
      const float t = (static_cast<float>(j) + 0.5f) / fn;
      const float mx = a.x + (b.x - a.x) * t, my = a.y + (b.y - a.y) * t;
      // Wall 2 gets a door in place of its middle ground-floor window, reaching from the ground to
      // 0.55 Hw or 7, whichever is lower, in entry 228.
      const bool door = wall == 2 && k == 0 && j == (n >> 1);
      // Window sills sit 0.35 of a storey above each floor.
      const float z0 = door ? 0.0f : (static_cast<float>(k) + 0.35f) * Hw / ff;
      const float z1 = door ? std::min(Hw * 0.55f, 7.0f) : z0 + wh;
      const std::array<Pt, 4> q = {
          iso.at(mx - hw * ux, my - hw * uy, z0),
          iso.at(mx + hw * ux, my + hw * uy, z0),
          iso.at(mx + hw * ux, my + hw * uy, z1),
          iso.at(mx - hw * ux, my - hw * uy, z1),
      };
      ix.poly(q, door ? std::uint8_t{228} : colour);
    }
  }
}

// Two legs from +-A at the ground to the apex Hl up, seven crossbars at eighths of the height
// narrowing toward the top, and a red ball at the apex.
void lattice_tower(Ix& ix, float ax, float ay, float Hl, float A) {
  ix.line(157, ax - A, ay, ax, ay - Hl);
  ix.line(160, ax + A, ay, ax, ay - Hl);
  for (int k = 1; k <= 7; ++k) {
    const float fk = static_cast<float>(k);
    const float y = ay - Hl * fk / 8.0f;
    const float half = (1.0f - fk / 8.0f) * A;
    ix.line(159, ax - half, y, ax + half, y);
  }
  ix.ball(201, 8, ax, ay - Hl, 1.5f, 1.5f, 0.3f);
}

// A trapezoid narrowing to 0.4 A at the top, three bands at quarter heights, and a light ball on
// top.
void tower(Ix& ix, float ax, float ay, float Hl, float A) {
  const std::array<Pt, 4> body = {{{ax - A, ay}, {ax + A, ay}, {ax + 0.4f * A, ay - Hl}, {ax - 0.4f * A, ay - Hl}}};
  ix.poly(body, 198);
  for (int k = 1; k <= 3; ++k) {
    const float fk = static_cast<float>(k);
    const float y = ay - 0.25f * Hl * fk;
    const float half = (1.0f - 0.15f * fk) * A;
    ix.line(205, ax - half, y, ax + half, y);
  }
  ix.ball(209, 8, ax, ay - Hl, 0.6f * A, 0.5f * A, 0.3f);
}

// A plinth a quarter of Hl high with a chamfered top up to 0.3 Hl, then a figure rod to 0.8 Hl and
// a head ball at 0.86 Hl; buddha, easter and gargoyle use the 12-entry stone ramp from 153, others
// the 8-entry ramp from 233.
void statue(Ix& ix, std::string_view n, float ax, float ay, float Hl, float R) {
  const std::array<Pt, 4> plinth = {
      {{ax - 0.6f * R, ay}, {ax + 0.6f * R, ay}, {ax + 0.6f * R, ay - 0.25f * Hl}, {ax - 0.6f * R, ay - 0.25f * Hl}}};
  ix.poly(plinth, 159);
  const std::array<Pt, 4> top = {{{ax - 0.6f * R, ay - 0.25f * Hl},
                                  {ax + 0.6f * R, ay - 0.25f * Hl},
                                  {ax + 0.48f * R, ay - 0.3f * Hl},
                                  {ax - 0.48f * R, ay - 0.3f * Hl}}};
  ix.poly(top, 162);
  const bool stone = any(n, {"buddha", "easter", "gargoyle"});
  const std::uint8_t base = stone ? 153 : 233, count = stone ? 12 : 8;
  ix.rod(base, count, ax, ay - 0.3f * Hl, ax, ay - 0.8f * Hl, 0.27f * R, 0.0f);
  ix.ball(base, count, ax, ay - 0.86f * Hl, 0.24f * R, 0.24f * R, 0.1f);
}

}  // namespace

void building(Ix& ix, const Cel& cel) {
  const std::string_view n = cel.name;
  // L is half the side of the square footprint.
  const float L = scenery::footprint(cel);
  // The overall height takes the footprint's ground depth L * 1.42 * 0.62 off the anchor height,
  // divides by 0.78 and keeps 92%, never below 3: anchor 40 with L 10 gives (40 - 8.804) / 0.78 *
  // 0.92 = 36.8.
  const float Hmax = std::max(((cel.ay - L * 1.42f * 0.62f) / 0.78f) * 0.92f, 3.0f);
  // Castles, churches and chapels give the roof 25% of the height and the walls 75%; other
  // buildings 38% and 62%.
  const float rf = any(n, {"castle", "church", "chapel"}) ? 0.25f : 0.38f;
  const float Hw = (1.0f - rf) * Hmax;
  const float Hr = rf * Hmax;
  // The ground frame is turned pi / 4 beyond the cell's angle.
  const Iso iso = Iso::turned(cel.ax, cel.ay, cel.angle + kPi / 4.0f);
  const float c = iso.c, s = iso.s;

  // Wall i runs from corner i to corner i + 1, wrapping to corner 0 after corner 3.
  const std::array<Ground, 4> corner = {{{-L, -L}, {L, -L}, {L, L}, {-L, L}}};
  std::array<float, 4> depth{};
  std::array<Ground, 4> mid{};
  for (int i = 0; i < 4; ++i) {
    const Ground a = corner[i], b = corner[(i + 1) % 4];
    mid[i] = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    // Each wall's depth is taken at its midpoint, and the drawing loop uses the same formula to
    // light it.
    depth[i] = mid[i].x * s + mid[i].y * c;
  }
  for (const int i : order_by(depth)) {
    const Ground a = corner[i], b = corner[(i + 1) % 4];
    const Ground m = mid[i];
    // Light from the front and the left, each clamped to -1..1, gives shades from 0.17 to 0.83 and
    // wall entries from 121 to 136.
    const float front = std::clamp((m.x * s + m.y * c) / L, -1.0f, 1.0f);
    const float left = std::clamp(-(m.x * c - m.y * s) / L, -1.0f, 1.0f);
    const float shade = 0.5f + 0.15f * front + 0.18f * left;
    const std::array<Pt, 4> q = {iso.at(a.x, a.y, 0.0f), iso.at(b.x, b.y, 0.0f), iso.at(b.x, b.y, Hw),
                                 iso.at(a.x, a.y, Hw)};
    ix.poly(q, entry(121, shade, 15.0f));
    // Each wall's windows are drawn straight after that wall and before the next wall in depth
    // order.
    windows(ix, iso, a, b, 2.0f * L, i, Hw, shade);
  }

  // Flat-roofed kinds: swim, spa, air, hel, and ten names that are not tent; they get a flat top,
  // a pool inset to 0.7 L by 0.6 L for swim and spa, a net line for ten, and return before the hip
  // roof.
  if (any(n, {"swim", "spa", "air", "hel"}) || (has(n, "ten") && !has(n, "tent"))) {
    const std::array<Pt, 4> top = {iso.at(-L, -L, Hw), iso.at(L, -L, Hw), iso.at(L, L, Hw), iso.at(-L, L, Hw)};
    ix.poly(top, 161);
    if (any(n, {"swim", "spa"})) {
      const float px = 0.7f * L, py = 0.6f * L;
      const std::array<Pt, 4> pool = {iso.at(-px, -py, Hw), iso.at(px, -py, Hw), iso.at(px, py, Hw),
                                      iso.at(-px, py, Hw)};
      ix.poly(pool, 173);
    }
    if (has(n, "ten")) {
      const Pt a = iso.at(0.0f, -0.8f * L, Hw), b = iso.at(0.0f, 0.8f * L, Hw);
      ix.line(200, a.x, a.y, b.x, b.y);
    }
    return;
  }

  // The eaves reach 8% beyond the walls and the ridge runs from -r to r along x at the full
  // height.
  const float E = 1.08f * L;
  const float r = 0.45f * L;
  struct Face {
    std::array<Ground, 4> g;
    Ground n;
  };
  // The two faces at the ridge ends repeat their ridge point, so those faces are triangles; each
  // face's n is the middle of its wall, used for depth and light.
  const std::array<Face, 4> faces = {{
      {{{{-E, -E}, {E, -E}, {r, 0.0f}, {-r, 0.0f}}}, {0.0f, -L}},
      {{{{E, -E}, {E, E}, {r, 0.0f}, {r, 0.0f}}}, {L, 0.0f}},
      {{{{E, E}, {-E, E}, {-r, 0.0f}, {r, 0.0f}}}, {0.0f, L}},
      {{{{-E, E}, {-E, -E}, {-r, 0.0f}, {-r, 0.0f}}}, {-L, 0.0f}},
  }};
  std::array<float, 4> roof_depth{};
  for (int i = 0; i < 4; ++i) roof_depth[i] = faces[i].n.x * s + faces[i].n.y * c;
  for (const int i : order_by(roof_depth)) {
    const Face& f = faces[i];
    const std::array<Pt, 4> q = {iso.at(f.g[0].x, f.g[0].y, Hw), iso.at(f.g[1].x, f.g[1].y, Hw),
                                 iso.at(f.g[2].x, f.g[2].y, Hmax), iso.at(f.g[3].x, f.g[3].y, Hmax)};
    // Roof faces are lit from the side only, giving entries 137 to 152.
    const float side = std::clamp((f.n.x * c - f.n.y * s) / L, -1.0f, 1.0f);
    ix.poly(q, entry(137, 0.55f - 0.25f * side, 15.0f));
  }

  // A tower panel rises from half the wall height to 1.5 Hr above the eaves between 0.33 L and
  // 0.77 L, with a spire 0.528 L wide peaking at Hw + 2.3 Hr; club and hotel panels use entry 160,
  // the others 130.
  if (any(n, {"castle", "church", "chapel", "hotel", "club"})) {
    const float top = Hw + 1.5f * Hr;
    const std::array<Pt, 4> panel = {iso.at(0.33f * L, 0.0f, 0.5f * Hw), iso.at(0.77f * L, 0.0f, 0.5f * Hw),
                                     iso.at(0.77f * L, 0.0f, top), iso.at(0.33f * L, 0.0f, top)};
    ix.poly(panel, any(n, {"club", "hotel"}) ? std::uint8_t{160} : std::uint8_t{130});
    const std::array<Pt, 3> spire = {iso.at(0.55f * L - 0.264f * L, 0.0f, top),
                                     iso.at(0.55f * L + 0.264f * L, 0.0f, top),
                                     iso.at(0.55f * L, 0.0f, Hw + 2.3f * Hr)};
    ix.poly(spire, 143);
  }
  // Marina names, mar but not mart, get a jetty from L to 1.4 L, 4 wide and 0.5 above ground.
  if (has(n, "mar") && !has(n, "mart")) {
    const std::array<Pt, 4> jetty = {iso.at(L, -2.0f, 0.5f), iso.at(1.4f * L, -2.0f, 0.5f),
                                     iso.at(1.4f * L, 2.0f, 0.5f), iso.at(L, 2.0f, 0.5f)};
    ix.poly(jetty, 229);
  }
}

void landmark(Ix& ix, const Cel& cel) {
  const std::string_view n = cel.name;
  const float ax = cel.ax, ay = cel.ay;
  const float Hl = std::max(ay - 2.0f, 4.0f);
  const float R = std::max(scenery::room(cel), 3.0f);

  // Tests run in order and the first match returns, so a name that matches several groups takes
  // the first; pools are checked before rocks.
  const bool pool = any(n, {"pond", "koi", "hotspring", "tarpit", "oasis"});
  if (pool || any(n, {"rock", "boulder", "skull", "stone", "gold"})) {
    if (pool) {
      // The rim and water ellipses are 0.62 as tall as wide; tar uses the 8-entry ramp from 185 in
      // place of the water.
      ix.ball(153, 12, ax, ay - 0.1f * R, 0.85f * R, 0.85f * R * 0.62f, -0.1f);
      if (has(n, "tarpit"))
        ix.ball(185, 8, ax, ay - 0.1f * R, 0.65f * R, 0.6f * R * 0.62f, 0.1f);
      else
        ix.ball(165, 12, ax, ay - 0.1f * R, 0.65f * R, 0.6f * R * 0.62f, 0.1f);
      return;
    }
    std::uint8_t base = 153, count = 12;
    if (has(n, "gold"))
      base = 233, count = 8;
    else if (has(n, "skull"))
      base = 193, count = 8;
    // A rock is a large low ball with a smaller one up and to the left; gold uses 233 and skull
    // 193.
    ix.ball(base, count, ax, ay - 0.1f * R, 0.85f * R, 0.85f * R * 0.62f, -0.1f);
    ix.ball(base, count, ax - 0.2f * R, ay - 0.5f * R, 0.5f * R, 0.45f * R, 0.05f);
    return;
  }
  if (any(n, {"tower", "wtow", "lighthouse", "radio"})) {
    // Tower half-width is 0.18 of the height, capped by the room.
    const float A = std::min(0.18f * Hl, R);
    if (has(n, "radio"))
      lattice_tower(ix, ax, ay, Hl, A);
    else
      tower(ix, ax, ay, Hl, A);
    return;
  }
  if (any(n, {"blimp", "hotair", "copter"})) {
    // Flying pieces hang at three quarters of the height.
    const float y0 = ay - 0.75f * Hl;
    if (has(n, "hotair")) {
      ix.ball(201, 8, ax, y0 - 0.3f * R, 0.6f * R, 0.7f * R, 0.0f);
      ix.rod(225, 8, ax - 3.0f, y0 + 0.3f * R, ax + 3.0f, y0 + 0.3f * R, 2.0f, 0.0f);
    } else if (has(n, "blimp")) {
      ix.ball(153, 12, ax, y0, 0.9f * R, 0.32f * R, 0.1f);
      ix.ball(185, 8, ax, y0 + 0.3f * R, 0.2f * R, 0.08f * R, 0.0f);
    } else {
      ix.ball(201, 8, ax, y0, 0.35f * R, 0.22f * R, 0.1f);
      ix.line(187, ax - 0.7f * R, y0 - 0.25f * R, ax + 0.7f * R, y0 - 0.25f * R);
    }
    return;
  }
  if (any(n, {"sail", "boat"})) {
    // Boats with two or more frames rock sideways by 2 sin(2 pi frame / frames) and return to the
    // start after the last frame.
    const float bob = cel.frames >= 2
                          ? 2.0f * std::sin(static_cast<float>(cel.frame) / static_cast<float>(cel.frames) * 2.0f * kPi)
                          : 0.0f;
    const float x0 = ax + bob;
    ix.ball(193, 8, x0, ay - 2.0f, 0.55f * R, 2.5f, 0.0f);
    ix.line(229, x0, ay - 3.0f, x0, ay - 0.9f * Hl);
    const std::array<Pt, 3> sail = {{{x0 + 1.0f, ay - 0.88f * Hl}, {x0 + 1.0f, ay - 5.0f}, {x0 + 0.5f * R, ay - 5.0f}}};
    // The sail is entry 214 for rainbow names and 199 otherwise.
    ix.poly(sail, has(n, "rainbow") ? std::uint8_t{214} : std::uint8_t{199});
    return;
  }
  if (any(n, {"windmill", "wmill", "pump"})) {
    building(ix, cel);
    // The sails turn only a quarter circle per cycle; with four sails 90 degrees apart, the angle
    // after the last frame looks the same as frame 0, so the loop has no jump.
    const float p = cel.frames > 1
                        ? static_cast<float>(cel.frame) / static_cast<float>(cel.frames) * kPi * 0.5f
                        : 0.0f;
    const float hx = ax, hy = ay - 0.7f * Hl;
    for (int k = 0; k < 4; ++k) {
      const float a = p + static_cast<float>(k) * kPi / 2.0f;
      ix.rod(225, 8, hx, hy, hx + 0.7f * R * std::cos(a), hy + 0.7f * R * std::sin(a), 1.0f, 0.2f);
    }
    return;
  }
  if (any(n, {"pyramid", "volcano"})) {
    const bool pyramid = has(n, "pyramid");
    // Two triangular faces meet on the centre line, each with apex Hl up and a lower point 0.31 R
    // below the anchor; a volcano adds a small red crater ball at the top.
    const std::array<Pt, 3> lf = {{{ax - R, ay}, {ax, ay - Hl}, {ax, ay + 0.31f * R}}};
    const std::array<Pt, 3> rf = {{{ax + R, ay}, {ax, ay - Hl}, {ax, ay + 0.31f * R}}};
    ix.poly(lf, pyramid ? std::uint8_t{214} : std::uint8_t{182});
    ix.poly(rf, pyramid ? std::uint8_t{212} : std::uint8_t{180});
    if (!pyramid) ix.ball(201, 8, ax, ay - Hl, 0.12f * R, 0.05f * R, 0.3f);
    return;
  }
  // These landmarks reuse the house drawer.
  if (any(n, {"chapel", "barn", "house", "pagoda", "ruins", "garden", "gazebo", "vineyard", "railroad", "natural"})) {
    building(ix, cel);
    return;
  }
  // Ground cover goes to flowers.
  if (any(n, {"cattail", "grass", "heather", "flowers", "wildflowers", "crabgrass", "dandelion"})) {
    flowers(ix, cel);
    return;
  }
  // Any name no test matched becomes a statue.
  statue(ix, n, ax, ay, Hl, R);
}

}  // namespace bk_core::freeset::sprite
