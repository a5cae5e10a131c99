// Golfers, staff and celebrities: a small 3-D skeleton in body units posed by
// words of the file name, animated by the frame's phase, turned by the view
// and drawn as lit rods and balls sorted back to front, with a few props.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "codecs/pcx.h"
#include "freeset/mod.h"
#include "freeset/sprite/drawers.h"
#include "freeset/sprite/palette.h"
#include "freeset/sprite/people.h"
#include "freeset/sprite/sprite.h"
#include "freeset/base/util.h"

namespace bk_core::freeset::sprite {
namespace {

// Model space: x forward, y to the figure's side, z up; the screen mapping
// of the figure and of its small props.
struct View {
  float ax, ay, c, s;
  Pt at(V3 p) const { return {ax + p.x * c + p.y * s, ay + (p.x * s - p.y * c) * 0.62f - p.z * 0.78f}; }
  float depth(V3 p) const { return p.x * s - p.y * c; }
  // The golf cart turns its depth the other way round.
  Pt cart(float x, float y, float z) const {
    return {ax + x * c + y * s, ay - (x * s - y * c) * 0.62f - z * 0.78f};
  }
};

V3 scaled(V3 p, float u) { return {p.x * u, p.y * u, p.z * u}; }

void golf_cart(Ix& ix, const View& v) {
  const float wheels[4][2] = {{-3.5f, -5.5f}, {3.5f, -5.5f}, {-3.5f, 5.5f}, {3.5f, 5.5f}};
  for (const auto& w : wheels) {
    const Pt p = v.cart(w[0], w[1], 1.2f);
    ix.ball(241, 8, p.x, p.y, 1.5f, 1.4f, 0.0f);
  }
  // Corners A, B, C, D of the body; sides bottom-first, bottom-second,
  // top-second, top-first.
  const float cx[4] = {-5.0f, 5.0f, 5.0f, -5.0f}, cy[4] = {-5.5f, -5.5f, 5.5f, 5.5f};
  const std::uint8_t side_index[4] = {196, 197, 198, 199};
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    const Pt q[4] = {v.cart(cx[i], cy[i], 2.0f), v.cart(cx[j], cy[j], 2.0f), v.cart(cx[j], cy[j], 7.0f),
                     v.cart(cx[i], cy[i], 7.0f)};
    ix.poly(q, side_index[i]);
  }
  const Pt top[4] = {v.cart(cx[0], cy[0], 7.0f), v.cart(cx[1], cy[1], 7.0f), v.cart(cx[2], cy[2], 7.0f),
                     v.cart(cx[3], cy[3], 7.0f)};
  ix.poly(top, 199);
  for (float y : {-5.0f, 5.0f}) {
    const Pt lo = v.cart(-4.0f, y, 7.0f), hi = v.cart(-4.0f, y, 19.0f);
    ix.line(159, lo.x, lo.y, hi.x, hi.y);
  }
  const Pt roof[4] = {v.cart(-5.0f, -5.5f, 19.0f), v.cart(3.0f, -5.5f, 19.0f), v.cart(3.0f, 5.5f, 19.0f),
                      v.cart(-5.0f, 5.5f, 19.0f)};
  ix.poly(roof, 200);
}

}  // namespace

void pose(float u, Figure& f, float hand_height, float alpha, float club) {
  const float sa = std::sin(alpha), ca = std::cos(alpha);
  const float m = std::max(sa, -0.5f);
  const float fz = hand_height;
  f.elbow[0] = scaled({0.75f + 1.3f * m, 2.6f - 2.34f * sa, fz - 3.25f * ca}, u);
  f.elbow[1] = scaled({0.75f + 1.3f * m, -2.0f - 2.34f * sa, fz - 3.25f * ca}, u);
  f.hand[0] = scaled({1.5f + 2.6f * m, -5.85f * sa, fz - 6.5f * ca}, u);
  f.hand[1] = scaled({1.5f + 2.6f * m, 0.4f - 5.85f * sa, fz + 0.6f - 6.5f * ca}, u);
  f.club_end = scaled({1.5f + 2.6f * m + 0.25f * club, -(5.85f + 0.95f * club) * sa, fz - (6.5f + club) * ca}, u);
  f.club = true;
}

Kind figure_kind(std::string_view path, std::string_view name) {
  Kind k;
  k.female = has(path, "/female/") || any(name, {"female", "fem", "girl", "princess", "model", "popsinger", "bev"});
  k.skirted = k.female && any(name, {"sk", "princess", "girl", "model"});
  k.capped = !k.female || any(name, {"bev", "tray"});
  k.height = has(name, "kls") ? 24.0f : k.female ? 24.5f : 26.0f;
  if (any(name, {"fat", "pls", "kls", "aging", "politician", "soda"}))
    k.wf = 1.25f;
  else if (any(name, {"sss", "model", "fitness", "sk"}))
    k.wf = 0.9f;
  else
    k.wf = 1.0f;
  return k;
}

namespace {

// A pair of joints mirrored across the body: (x, y, z) on the +y side.
void mirrored(V3 (&joint)[2], float x, float y, float z) {
  joint[0] = {x, y, z};
  joint[1] = {x, -y, z};
}

// The joints of a frame in body units while a pose moves them; index 0 of a
// pair is the +y side.
struct Body {
  Figure f;
  float sw;  // the shoulders' distance from the middle: 2.7 units times the width factor

  // Neck, shoulders and head moved together: the torso's top at x.
  void upper(float x, float neck_z, float shoulder_z, float head_x, float head_z) {
    f.neck = {x, 0.0f, neck_z};
    mirrored(f.shoulder, x, sw, shoulder_z);
    f.head = {head_x, 0.0f, head_z};
  }
  // Hip, neck, shoulders and head lifted by dz.
  void lift_torso(float dz) {
    f.hip.z += dz;
    f.neck.z += dz;
    f.shoulder[0].z += dz;
    f.shoulder[1].z += dz;
    f.head.z += dz;
  }
};

// The arms and club of a club pose, placed by `pose` once the joints are in
// pixels: hand pivot height, swing angle and club length in units.
struct Club {
  bool on = false;
  float hand_height = 0.0f, alpha = 0.0f, length = 0.0f;
};

Body standing(float wf) {
  Body b;
  b.sw = 2.7f * wf;
  Figure& f = b.f;
  f.hip = {0.0f, 0.0f, 12.5f};
  f.neck = {0.0f, 0.0f, 19.5f};
  mirrored(f.shoulder, 0.0f, b.sw, 20.0f);
  mirrored(f.elbow, 0.0f, 3.6f, 15.5f);
  mirrored(f.hand, 0.5f, 3.6f, 11.5f);
  mirrored(f.knee, 0.0f, 1.6f, 6.5f);
  mirrored(f.foot, 0.0f, 1.7f, 0.0f);
  f.head = {0.0f, 0.0f, 23.3f};
  return b;
}

// Legs and arms swinging against each other, the rear foot lifted, the body
// bobbing; tired figures stoop and swing less.
void walk(Body& b, bool tired, float phi) {
  Figure& f = b.f;
  const float A = tired ? 0.45f : 0.8f;
  const float g = A * std::sin(phi);
  const float bob = 0.6f * std::fabs(std::cos(2.0f * phi));
  const float knee_x = tired ? 1.68f : 1.2f;
  f.knee[0].x = knee_x + 3.0f * g;
  f.knee[1].x = knee_x - 3.0f * g;
  f.foot[0].x = 5.0f * g;
  f.foot[1].x = -5.0f * g;
  f.foot[1].z = 1.2f * std::max(g, 0.0f);
  f.foot[0].z = 1.2f * std::max(-g, 0.0f);
  const float elbow_x = tired ? 1.44f : 0.0f;
  f.elbow[0].x = elbow_x - 2.0f * g;
  f.elbow[1].x = elbow_x + 2.0f * g;
  f.hand[0].x = -4.0f * g;
  f.hand[1].x = 4.0f * g;
  if (tired) {
    f.hip.x = -0.36f;
    b.upper(1.2f, 18.7f, 19.2f, 1.8f, 22.18f);
    f.elbow[0].z = f.elbow[1].z = 14.7f;
  }
  b.lift_torso(bob);
}

void drive_cart(Body& b) {
  Figure& f = b.f;
  f.hip = {-1.0f, 0.0f, 9.0f};
  b.upper(-0.6f, 15.5f, 16.0f, -0.3f, 19.3f);
  mirrored(f.elbow, 1.5f, 3.2f, 13.0f);
  mirrored(f.hand, 4.0f, 1.5f, 13.0f);
  mirrored(f.knee, 3.0f, 1.6f, 9.5f);
  mirrored(f.foot, 3.5f, 1.6f, 4.0f);
}

void sit(Body& b, float phi) {
  Figure& f = b.f;
  f.hip = {-1.0f, 0.0f, 7.0f};
  b.upper(-0.8f, 13.5f, 14.0f, -0.5f, 17.3f + 0.3f * std::sin(phi));
  mirrored(f.elbow, 0.5f, 3.2f, 10.0f);
  mirrored(f.hand, 2.5f, 2.6f, 7.8f);
  mirrored(f.knee, 3.5f, 1.6f, 7.5f);
  mirrored(f.foot, 3.8f, 1.8f, 0.0f);
}

// A full swing: back for 0.45 of the animation, through to the ball by 0.6,
// then the follow-through; a pitch swings 0.55 as far.
Club full_swing(Body& b, bool pitch, float t) {
  b.f.hip = {-0.3f, 0.0f, 12.5f};
  b.upper(1.0f, 18.9f, 19.4f, 1.5f, 22.46f);
  mirrored(b.f.knee, 0.4f, 1.6f, 6.5f);
  const float k = pitch ? 0.55f : 1.0f;
  float alpha;
  if (t < 0.45f)
    alpha = k * 2.6f * t / 0.45f;
  else if (t < 0.6f)
    alpha = k * 2.6f * (1.0f - (t - 0.45f) / 0.15f);
  else
    alpha = k * -2.4f * (t - 0.6f) / 0.4f;
  return {true, 18.9f, alpha, 10.0f};
}

// Putting, or standing still over the putt when addressing it.
Club putt(Body& b, bool address, float phi) {
  b.f.hip = {-0.6f, 0.0f, 12.5f};
  b.upper(2.0f, 17.9f, 18.4f, 3.0f, 21.06f);
  mirrored(b.f.knee, 0.8f, 1.6f, 6.5f);
  return {true, 17.9f, address ? 0.0f : 0.45f * std::sin(phi), 7.0f};
}

// Addressing the ball with a small waggle of the club.
Club address(Body& b, float phi) {
  b.f.hip = {-0.48f, 0.0f, 12.5f};
  b.upper(1.6f, 18.5f, 19.0f, 2.4f, 21.9f);
  mirrored(b.f.knee, 0.64f, 1.6f, 6.5f);
  return {true, 18.5f, 0.12f * std::sin(phi), 10.0f};
}

// Crouching to read the line, one hand moving.
void line_up(Body& b, float phi) {
  Figure& f = b.f;
  f.hip = {-1.5f, 0.0f, 6.0f};
  b.upper(0.5f, 12.0f, 12.5f, 1.5f, 15.5f);
  mirrored(f.knee, 2.5f, 2.0f, 5.0f);
  mirrored(f.foot, 0.0f, 2.0f, 0.0f);
  f.elbow[0] = {2.0f, 2.6f, 10.0f};
  f.hand[0] = {4.0f, 1.0f, 9.0f + std::sin(phi)};
  f.elbow[1] = {1.5f, -2.8f, 9.0f};
  f.hand[1] = {3.0f, -2.0f, 7.0f};
}

// Jumping with the arms up.
void jump(Body& b, float phi) {
  Figure& f = b.f;
  const float j = 2.0f * std::fabs(std::sin(2.0f * phi));
  b.lift_torso(j);
  f.knee[0].z += 0.7f * j;
  f.knee[1].z += 0.7f * j;
  f.foot[0].z += 0.5f * j;
  f.foot[1].z += 0.5f * j;
  mirrored(f.elbow, 0.0f, 4.5f, 21.0f + j);
  mirrored(f.hand, 0.5f, 5.0f, 26.0f + j);
}

// Slumped and shaking the head; after a failure one hand goes to the head.
void slump(Body& b, bool failure, float phi) {
  Figure& f = b.f;
  f.hip.x = -0.45f;
  b.upper(1.5f, 18.1f, 18.6f, 2.25f, 21.34f);
  f.head.y = 0.6f * std::sin(3.0f * phi);
  mirrored(f.elbow, 1.8f, 3.6f, 14.1f);
  mirrored(f.hand, 0.5f, 3.6f, 11.5f);
  if (failure) {
    f.elbow[0] = {1.5f, 3.5f, 19.0f};
    f.hand[0] = {1.0f, 1.5f, 22.5f};
  }
}

// The +y arm raised forward, its hand moving.
void point(Body& b, float phi) {
  b.f.elbow[0] = {3.0f, 3.2f, 18.5f};
  b.f.hand[0] = {6.0f, 2.5f, 19.0f + std::sin(phi)};
}

// Leaning to the -y side, or to the +y side with "left", and back.
void lean(Body& b, bool left, float t) {
  Figure& f = b.f;
  const float sign = left ? 1.0f : -1.0f;
  const float l = std::sin(kPi * t);
  f.neck.y += sign * (1.5f * l);
  f.shoulder[0].y += sign * (1.5f * l);
  f.shoulder[1].y += sign * (1.5f * l);
  f.head.y += sign * (2.25f * l);
}

// Idle: the chest rising and falling, the hip swaying a little.
void breathe(Body& b, float phi) {
  Figure& f = b.f;
  const float d = 0.25f * std::sin(phi);
  f.neck.z += d;
  f.shoulder[0].z += d;
  f.shoulder[1].z += d;
  f.head.z += d;
  f.hip.y = 0.3f * std::sin(phi);
}

}  // namespace

Pose pose_of(std::string_view name) {
  if (any(name, {"walk", "stride", "run"})) return Pose::Walk;
  if (has(name, "cart")) return Pose::Cart;
  if (has(name, "sit")) return Pose::Sit;
  if (has(name, "swing") || (has(name, "pitch") && !has(name, "address"))) return Pose::Swing;
  if (has(name, "putt") && !has(name, "lineup")) return Pose::Putt;
  if (has(name, "address")) return Pose::Address;
  if (has(name, "lineup")) return Pose::LineUp;
  if (any(name, {"happy", "success", "celeb"})) return Pose::Cheer;
  if (any(name, {"sad", "failure", "mad"})) return Pose::Slump;
  if (any(name, {"point", "action", "greet", "hand"})) return Pose::Point;
  if (has(name, "lookup")) return Pose::LookUp;
  if (has(name, "lean")) return Pose::Lean;
  return Pose::Idle;
}

Figure figure(std::string_view name, float wf, float u, std::uint32_t frame, std::uint32_t frames) {
  const float t = frames >= 2 ? static_cast<float>(frame) / static_cast<float>(frames) : 0.0f;
  const float phi = 2.0f * kPi * t;
  Body b = standing(wf);
  Club club;
  switch (pose_of(name)) {
    case Pose::Walk: walk(b, has(name, "tired"), phi); break;
    case Pose::Cart: drive_cart(b); break;
    case Pose::Sit: sit(b, phi); break;
    case Pose::Swing: club = full_swing(b, has(name, "pitch"), t); break;
    case Pose::Putt: club = putt(b, has(name, "address"), phi); break;
    case Pose::Address: club = address(b, phi); break;
    case Pose::LineUp: line_up(b, phi); break;
    case Pose::Cheer: jump(b, phi); break;
    case Pose::Slump: slump(b, has(name, "failure"), phi); break;
    case Pose::Point: point(b, phi); break;
    case Pose::LookUp: b.f.head = {-0.8f, 0.0f, 23.6f}; break;  // the head tipped back
    case Pose::Lean: lean(b, has(name, "left"), t); break;
    case Pose::Idle: breathe(b, phi); break;
  }

  // Joints to pixels; the club rule works in pixels, so it comes after.
  Figure& f = b.f;
  for (V3* p : {&f.hip, &f.neck, &f.head, &f.shoulder[0], &f.shoulder[1], &f.elbow[0], &f.elbow[1], &f.hand[0],
                &f.hand[1], &f.knee[0], &f.knee[1], &f.foot[0], &f.foot[1]})
    *p = scaled(*p, u);
  if (club.on) pose(u, f, club.hand_height, club.alpha, club.length);
  return f;
}

namespace {

std::vector<BodyPart> parts_of(const Cel& cel, const Kind& k, float u, const Figure& f) {
  const float wf = k.wf;
  const View v{cel.ax, cel.ay, cel.c, cel.s};

  std::vector<BodyPart> parts;
  parts.reserve(14);
  auto rod = [&](V3 a, V3 b, std::uint8_t base, std::uint8_t count, float radius, float off) {
    BodyPart p;
    p.base = base, p.count = count, p.radius = radius;
    p.a = v.at(a), p.b = v.at(b);
    p.depth = (v.depth(a) + v.depth(b)) * 0.5f + off;
    parts.push_back(p);
  };
  for (int side = 0; side < 2; ++side) {
    rod(f.hip, f.knee[side], 20, 20, 1.45f * u * wf, 0.0f);
    if (k.skirted)
      rod(f.knee[side], f.foot[side], 90, 7, 1.25f * u, 0.0f);
    else
      rod(f.knee[side], f.foot[side], 20, 20, 1.25f * u, 0.0f);
    const V3 toe{f.foot[side].x + 1.4f * u, f.foot[side].y, f.foot[side].z};
    rod(f.foot[side], toe, 241, 8, 0.9f * u, 0.1f);
  }
  rod(f.hip, f.neck, 0, 20, 2.5f * u * wf, 0.3f);
  if (k.skirted) rod(f.hip, {f.hip.x, f.hip.y, f.hip.z - 4.5f * u}, 20, 20, 2.6f * u, 0.25f);
  for (int side = 0; side < 2; ++side) {
    rod(f.shoulder[side], f.elbow[side], 0, 20, u * wf, 0.5f);
    if (k.female)
      rod(f.elbow[side], f.hand[side], 90, 7, 0.85f * u, 0.6f);
    else
      rod(f.elbow[side], f.hand[side], 80, 10, 0.85f * u, 0.6f);
  }
  if (!cel.still) {
    BodyPart p;
    p.ball = true;
    p.base = 40, p.count = 20, p.rx = 2.75f * u, p.ry = 2.85f * u;
    p.a = v.at(f.head);
    p.depth = v.depth(f.head) + 0.8f;
    parts.push_back(p);
  }
  sort_parts(parts);
  return parts;
}

}  // namespace

std::vector<BodyPart> body_parts(const Cel& cel) {
  const Kind k = figure_kind(cel.path, cel.name);
  const float u = k.height * cel.scale / 26.0f;
  return parts_of(cel, k, u, figure(cel.name, k.wf, u, cel.frame, cel.frames));
}

void sort_parts(std::vector<BodyPart>& parts) {
  // Back to front; equal depths keep the order they were pushed in.
  for (std::size_t i = 1; i < parts.size(); ++i)
    for (std::size_t j = i; j > 0 && parts[j - 1].depth > parts[j].depth; --j) std::swap(parts[j - 1], parts[j]);
}

void person(Ix& ix, const Cel& cel) {
  const Kind k = figure_kind(cel.path, cel.name);
  const float u = k.height * cel.scale / 26.0f;
  const View v{cel.ax, cel.ay, cel.c, cel.s};
  const Figure f = figure(cel.name, k.wf, u, cel.frame, cel.frames);
  const std::vector<BodyPart> parts = parts_of(cel, k, u, f);

  if (has(cel.name, "cart")) golf_cart(ix, v);
  if (has(cel.name, "soda")) {
    const Pt p = v.at({5.0f, 0.0f, 6.0f});
    ix.ball(201, 8, p.x, p.y, 5.0f, 4.0f, 0.1f);
    ix.ball(193, 8, p.x, p.y - 4.5f, 4.0f, 1.5f, 0.0f);
  }
  if (any(cel.name, {"lawn", "gk"})) {
    const Pt p = v.at({6.0f, 0.0f, 2.5f});
    ix.ball(201, 8, p.x, p.y, 4.0f, 2.6f, 0.0f);
    ix.ball(185, 8, p.x, p.y + 1.5f, 4.5f, 1.2f, 0.0f);
  }
  for (const BodyPart& p : parts) {
    if (p.ball)
      ix.ball(p.base, p.count, p.a.x, p.a.y, p.rx, p.ry, 0.05f);
    else
      ix.rod(p.base, p.count, p.a.x, p.a.y, p.b.x, p.b.y, p.radius, 0.0f);
  }
  if (cel.still) return;

  const float c = cel.c, s = cel.s;
  const Pt hd = v.at(f.head);
  const float hx = hd.x, hy = hd.y;
  if (k.capped) {
    ix.ball(60, 20, hx, hy - 1.9f * u, 2.5f * u, 1.2f * u, 0.1f);
    ix.rod(60, 20, hx, hy - 0.9f * u, hx + 3.6f * u * c, hy - 0.6f * u + u * s, 0.8f * u, 0.0f);
  } else {
    ix.ball(80, 10, hx - 0.8f * u * c, hy - 1.2f * u, 2.9f * u, 2.2f * u, 0.0f);
    ix.rod(80, 10, hx - 1.6f * u * c, hy - 0.5f * u, hx - 1.8f * u * c, hy + 3.0f * u, 1.6f * u, 0.0f);
  }
  if (s > -0.2f) {
    const float ex = hx + 1.2f * u * c;
    const float e = 0.8f * u * std::max(std::fabs(s), 0.4f);
    const std::int64_t row = util::sat<std::int64_t>(std::floor(hy + 0.2f * u));
    ix.set(util::sat<std::int64_t>(std::floor(ex - e)), row, 185);
    ix.set(util::sat<std::int64_t>(std::floor(ex + e)), row, 185);
  }
  if (f.club) {
    const Pt hand = v.at(f.hand[0]), end = v.at(f.club_end);
    ix.line(162, hand.x, hand.y, end.x, end.y);
    ix.rod(153, 12, end.x, end.y, end.x + 1.2f * c, end.y + 0.3f, 0.6f, 0.1f);
  }
  if (has(cel.path, "/celebs/")) {
    static constexpr std::uint8_t kBadge[4] = {233, 201, 217, 209};
    const Pt b = v.at({f.neck.x + 2.0f, 0.0f, f.neck.z - 1.0f});
    ix.ball(kBadge[cel.seed & 3], 8, b.x, b.y, 1.2f * u, 1.2f * u, 0.2f);
  }
}

std::optional<Bytes> body_still(std::string_view file_name, std::uint32_t w, std::uint32_t h) {
  const std::string file = util::lower(file_name);
  const bool female = file.size() >= 6 && file.starts_with("female");
  Pal pal = palette(0, female, 0);
  pal[765] = 248, pal[766] = 0, pal[767] = 248;
  assets::Indexed pic;
  std::copy(pal.begin(), pal.end(), pic.palette.begin());
  if (w == 0 || h == 0) {  // nothing to draw on: one transparent pixel
    pic.width = pic.height = 1;
    pic.pixels.assign(1, 255);
    return assets::encode_pcx(pic);
  }
  Ix ix = Ix::make(w, h);
  float r = (static_cast<float>(h) - 6.0f) / 16.224f;  // 20.8 units span h - 6 pixels
  if (has(file, "_sm")) r *= 0.85f;
  const float divisor = female ? 0.9423077f : 1.0f;  // female and male bodies share the body unit
  std::string name = file;
  for (std::size_t at; (at = name.find(".pcx")) != std::string::npos;) name.replace(at, 4, "_sq");
  const std::string path = "bodies/" + file;
  Cel cel;
  cel.name = name;
  cel.path = path;
  cel.ax = static_cast<float>(w) * 0.5f;
  cel.ay = static_cast<float>(h) - 3.0f;
  cel.angle = 0.0f;
  cel.view = 1;
  cel.views = 8;
  cel.eight = true;
  view_turn(1, true, cel.c, cel.s);  // 90 degrees: facing the viewer
  cel.frame = 0;
  cel.frames = 1;
  cel.w = static_cast<float>(w);
  cel.h = static_cast<float>(h);
  cel.seed = name_seed(file);
  cel.scale = r / divisor;
  cel.still = true;
  person(ix, cel);
  pic.width = w;
  pic.height = h;
  pic.pixels = std::move(ix.px);
  return assets::encode_pcx(pic);
}

}  // namespace bk_core::freeset::sprite
