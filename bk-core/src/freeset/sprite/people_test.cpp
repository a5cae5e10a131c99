/*
 * Tests for the people drawer. They check the Kind that figure_kind reads from a path and a name,
 * and the joints that figure() places for walking, still poses and club poses. They also check the
 * count and back-to-front order of body_parts, the pixels person() draws for hair, caps, eyes,
 * badges and props, and the PCX stills from body_still. The helpers build every Cel from a path
 * through cel_for with one shared 40x60 geometry, draw it onto a fresh canvas and count palette
 * indices in a range. Expected joints are written in units and scaled by u inside expect_v3.
 */
#include "freeset/sprite/people.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "codecs/pcx.h"
#include "freeset/mod.h"
#include "freeset/sprite/palette.h"
#include "freeset/sprite/sprite.h"

using namespace bk_core;
using namespace bk_core::freeset;
using namespace bk_core::freeset::sprite;

namespace {

// Every cel in these tests shares this size and anchor; only the counts of views and frames change
// from test to test.
Anim geometry(std::uint32_t views, std::uint32_t frames) {
  Anim a;
  a.w = 40, a.h = 60, a.views = views, a.frames = frames, a.cx = 220, a.cy = 190;  // anchor (20, 50)
  return a;
}

// The view is set after cel_for builds the cel, and the frame is set last, so one geometry serves
// any view and frame.
Cel cel_of(const std::string& path, std::uint32_t view, std::uint32_t frame, std::uint32_t frames,
           std::uint32_t views = 8) {
  // The path is copied into a static string before cel_for sees it, so whatever the Cel keeps of
  // it outlives this call; each later call overwrites it, so only the latest cel's path stays
  // live.
  static std::string keep;
  keep = path;
  Cel c = cel_for(keep, geometry(views, frames));
  set_view(c, view);
  c.frame = frame;
  return c;
}

// Draws onto a blank canvas of exactly the cel's size, so pixel counts reflect only what person()
// drew.
Ix draw(const Cel& c) {
  Ix ix = Ix::make(static_cast<std::uint32_t>(c.w), static_cast<std::uint32_t>(c.h));
  person(ix, c);
  return ix;
}

// Counts the pixels whose palette index lies in lo..hi, both ends included; count_in(ix, 185, 185)
// counts a single index.
int count_in(const Ix& ix, int lo, int hi) {
  int n = 0;
  for (auto p : ix.px) n += p >= lo && p <= hi;
  return n;
}

// The wanted point is given in units and multiplied by u here, with an absolute tolerance of 1e-4
// pixels per axis.
void expect_v3(V3 got, V3 want, float u, const std::string& what) {
  EXPECT_NEAR(got.x, want.x * u, 1e-4f) << what << " x";
  EXPECT_NEAR(got.y, want.y * u, 1e-4f) << what << " y";
  EXPECT_NEAR(got.z, want.z * u, 1e-4f) << what << " z";
}

}  // namespace

// Each row pairs a path and a name with the Kind expected from their words; "x" under
// flics/female/ shows that the folder alone makes a figure female, with the default height and wf.
TEST(People, KindFromWords) {
  struct Case {
    const char* path;
    const char* name;
    bool female, skirted, capped;
    float height, wf;
  };
  const Case cases[] = {
      {"flics/female/femalefat_walk.flc", "femalefat_walk", true, false, false, 24.5f, 1.25f},
      {"flics/employee/traygirlwalk.flc", "traygirlwalk", true, true, true, 24.5f, 1.0f},
      {"flics/employee/bev_walkwalk.flc", "bev_walkwalk", true, false, true, 24.5f, 1.0f},
      {"flics/female/femalekls_idle.flc", "femalekls_idle", true, false, false, 24.0f, 1.25f},
      {"flics/male/malekls_idle.flc", "malekls_idle", false, false, true, 24.0f, 1.25f},
      {"flics/male/malesss_idle.flc", "malesss_idle", false, false, true, 26.0f, 0.9f},
      {"flics/female/femalesk_putt.flc", "femalesk_putt", true, true, false, 24.5f, 0.9f},
      {"flics/celebs/model_sad.flc", "model_sad", true, true, false, 24.5f, 0.9f},
      {"flics/female/x.flc", "x", true, false, false, 24.5f, 1.0f},
      {"flics/employee/sodavendorwalk.flc", "sodavendorwalk", false, false, true, 26.0f, 1.25f},
  };
  // Exact float equality is used because heights and width factors are picked from fixed constants
  // and are not computed.
  for (const auto& c : cases) {
    const Kind k = figure_kind(c.path, c.name);
    EXPECT_EQ(k.female, c.female) << c.name;
    EXPECT_EQ(k.skirted, c.skirted) << c.name;
    EXPECT_EQ(k.capped, c.capped) << c.name;
    EXPECT_EQ(k.height, c.height) << c.name;
    EXPECT_EQ(k.wf, c.wf) << c.name;
  }
}

// Frame 0 of 8 is the start of the gait, where both legs stand level and mirrored in y.
TEST(People, WalkAlternatesLegs) {
  const float u = 1.0f;
  Figure f = figure("malepss_walk", 1.0f, u, 0, 8);
  expect_v3(f.knee[0], {1.2f, 1.6f, 6.5f}, u, "knee +y");
  expect_v3(f.knee[1], {1.2f, -1.6f, 6.5f}, u, "knee -y");
  expect_v3(f.hip, {0.0f, 0.0f, 13.1f}, u, "hip with the bob");
  expect_v3(f.head, {0.0f, 0.0f, 23.9f}, u, "head with the bob");
  expect_v3(f.foot[0], {0.0f, 1.7f, 0.0f}, u, "foot +y");
  expect_v3(f.hand[0], {0.0f, 3.6f, 11.5f}, u, "hand +y: the gait's x replaces 0.5");
  // A quarter cycle on: g = 0.8, the +y leg forward, the -y foot lifted
  // behind, the +y arm back; half a cycle later the other way round.
  f = figure("malepss_walk", 1.0f, u, 2, 8);
  // The expected values read as offsets in g = 0.8: knee x 1.2 ± 3g gives 3.6 and -1.2, foot x 5g
  // gives 4.0, lift 1.2g gives 0.96, hand x -4g gives -3.2 and elbow x 2g gives 1.6.
  EXPECT_NEAR(f.knee[0].x, 3.6f, 1e-5f);
  EXPECT_NEAR(f.knee[1].x, -1.2f, 1e-5f);
  EXPECT_NEAR(f.foot[0].x, 4.0f, 1e-5f);
  EXPECT_NEAR(f.foot[1].z, 0.96f, 1e-5f);
  EXPECT_EQ(f.foot[0].z, 0.0f);
  EXPECT_NEAR(f.hand[0].x, -3.2f, 1e-5f);
  EXPECT_NEAR(f.elbow[1].x, 1.6f, 1e-5f);
  // Frame 6 is three quarters of the cycle: the +y foot is now behind at -4.0 and lifted, and the
  // -y foot is planted.
  f = figure("malepss_walk", 1.0f, u, 6, 8);
  EXPECT_NEAR(f.foot[0].x, -4.0f, 1e-5f);
  EXPECT_NEAR(f.foot[0].z, 0.96f, 1e-5f);
  EXPECT_NEAR(f.foot[1].z, 0.0f, 1e-5f);
  // Tired: smaller steps and a stoop.
  f = figure("malepss_tiredwalk", 1.0f, u, 2, 8);
  // Checked at the same quarter cycle as the plain walk: a smaller knee swing plus an offset, the
  // neck 1.2 forward, the elbow lowered to 14.7 and the hip 0.36 back.
  EXPECT_NEAR(f.knee[0].x, 1.68f + 1.35f, 1e-5f);
  expect_v3(f.neck, {1.2f, 0.0f, 18.7f + 0.6f}, u, "tired neck, bob |cos 2phi| = 1");
  EXPECT_NEAR(f.elbow[0].x, 1.44f - 0.9f, 1e-5f);
  EXPECT_NEAR(f.elbow[0].z, 14.7f, 1e-5f);
  EXPECT_NEAR(f.hip.x, -0.36f, 1e-6f);
}

TEST(People, Poses) {
  struct Case {
    const char* name;
    std::uint32_t frame, frames;
    int joint;  // 0 hip, 1 neck, 2 head, 3 elbow +y, 4 hand +y, 5 hand -y, 6 knee -y, 7 foot -y, 8 shoulder -y
    V3 want;
  };
  // sin(2π · 0.25) = 1 is the phase of frame 1 of 4, so each breathing term below adds its full
  // amplitude, e.g. the sitting head at 17.3 + 0.3.
  const float s1 = std::sin(2.0f * kPi * 0.25f);
  const Case cases[] = {
      {"malepls_cart", 3, 8, 0, {-1.0f, 0.0f, 9.0f}},
      {"malepls_cart", 3, 8, 4, {4.0f, 1.5f, 13.0f}},
      {"malepls_cart", 3, 8, 8, {-0.6f, -2.7f * 1.25f, 16.0f}},
      {"malepls_sit", 1, 4, 2, {-0.5f, 0.0f, 17.3f + 0.3f * s1}},
      {"malepls_sit", 1, 4, 7, {3.8f, -1.8f, 0.0f}},
      {"malesss_puttlineup", 1, 4, 4, {4.0f, 1.0f, 9.0f + s1}},
      {"malesss_puttlineup", 1, 4, 5, {3.0f, -2.0f, 7.0f}},
      {"malesss_puttlineup", 1, 4, 6, {2.5f, -2.0f, 5.0f}},
      {"malesss_happy", 1, 8, 2, {0.0f, 0.0f, 23.3f + 2.0f}},
      {"malesss_happy", 1, 8, 4, {0.5f, 5.0f, 28.0f}},
      {"malesss_happy", 1, 8, 7, {0.0f, -1.7f, 1.0f}},
      {"malesss_sad", 1, 12, 2, {2.25f, 0.6f * std::sin(3.0f * 2.0f * kPi / 12.0f), 21.34f}},
      {"malesss_sad", 1, 12, 4, {0.5f, 3.6f, 11.5f}},
      {"malesss_failure", 1, 12, 4, {1.0f, 1.5f, 22.5f}},
      {"malesss_failure", 1, 12, 3, {1.5f, 3.5f, 19.0f}},
      {"malesss_point", 1, 4, 4, {6.0f, 2.5f, 19.0f + s1}},
      {"malesss_point", 1, 4, 5, {0.5f, -3.6f, 11.5f}},
      {"malesss_point", 1, 4, 1, {0.0f, 0.0f, 19.5f}},  // no breathing
      {"malesss_lookup", 1, 4, 2, {-0.8f, 0.0f, 23.6f}},
      {"malesss_lean", 1, 4, 2, {0.0f, -2.25f * std::sin(kPi * 0.25f), 23.3f}},
      {"malesss_leanleft", 1, 4, 1, {0.0f, 1.5f * std::sin(kPi * 0.25f), 19.5f}},
      {"malesss_idle", 1, 4, 1, {0.0f, 0.0f, 19.75f}},
      {"malesss_idle", 1, 4, 0, {0.0f, 0.3f, 12.5f}},
      {"malesss_idle", 0, 1, 2, {0.0f, 0.0f, 23.3f}},
  };
  // Each pose runs with wf 1.25 and u 1; the cart's -y shoulder at y = -2.7 · 1.25 shows that wf
  // widens the figure sideways.
  for (const auto& c : cases) {
    const Figure f = figure(c.name, 1.25f, 1.0f, c.frame, c.frames);
    // The order of this array matches the joint numbers in the Case comment.
    const V3 joints[] = {f.hip, f.neck, f.head, f.elbow[0], f.hand[0], f.hand[1], f.knee[1], f.foot[1], f.shoulder[1]};
    expect_v3(joints[c.joint], c.want, 1.0f, std::string(c.name) + " joint " + std::to_string(c.joint));
    // None of these poses holds a club, including the putting line-up.
    EXPECT_FALSE(f.club) << c.name;
  }
}

// Each case gives the hand pivot height f, the club length L and the swing angle alpha that the
// frame should produce; the expected points follow the formula of pose().
TEST(People, ClubPoses) {
  struct Case {
    const char* name;
    std::uint32_t frame, frames;
    float f, L, alpha;
  };
  const Case cases[] = {
      {"x_swing", 0, 20, 18.9f, 10.0f, 0.0f},
      {"x_swing", 9, 20, 18.9f, 10.0f, 2.6f},                       // t = 0.45: the top of the swing
      {"x_swing", 4, 20, 18.9f, 10.0f, 2.6f * 0.2f / 0.45f},         // backswing
      {"x_swing", 16, 20, 18.9f, 10.0f, -2.4f * 0.2f / 0.4f},        // follow-through
      {"x_pitch", 9, 20, 18.9f, 10.0f, 0.55f * 2.6f},
      {"x_putt", 5, 20, 17.9f, 7.0f, 0.45f * std::sin(kPi / 2.0f)},
      {"x_puttaddress", 5, 20, 17.9f, 7.0f, 0.0f},
      {"x_normaladdress", 5, 20, 18.5f, 10.0f, 0.12f * std::sin(kPi / 2.0f)},
      {"x_pitchaddress", 5, 20, 18.5f, 10.0f, 0.12f * std::sin(kPi / 2.0f)},
  };
  // A body unit of 1.5 checks that every term is scaled by u.
  const float u = 1.5f;
  for (const auto& c : cases) {
    const Figure f = figure(c.name, 1.0f, u, c.frame, c.frames);
    ASSERT_TRUE(f.club) << c.name;
    // The forward reach uses m = max(sin alpha, -0.5). In the follow-through case alpha = -1.2 and
    // sin alpha ≈ -0.93, so m = -0.5 and hand x = 1.5 - 1.3 = 0.2 units.
    const float sa = std::sin(c.alpha), ca = std::cos(c.alpha), m = std::max(sa, -0.5f);
    expect_v3(f.hand[0], {1.5f + 2.6f * m, -5.85f * sa, c.f - 6.5f * ca}, u, std::string(c.name) + " hand +y");
    expect_v3(f.elbow[1], {0.75f + 1.3f * m, -2.0f - 2.34f * sa, c.f - 3.25f * ca}, u,
              std::string(c.name) + " elbow -y");
    expect_v3(f.club_end, {1.5f + 2.6f * m + 0.25f * c.L, -(5.85f + 0.95f * c.L) * sa, c.f - (6.5f + c.L) * ca}, u,
              std::string(c.name) + " club end");
  }
  // At address the club hangs straight down in front: (4, 0, 2.4) units.
  const Figure f = figure("x_swing", 1.0f, 1.0f, 0, 20);
  // At alpha 0 and u 1: x = 1.5 + 0.25 · 10 = 4 and z = 18.9 - (6.5 + 10) = 2.4.
  expect_v3(f.club_end, {4.0f, 0.0f, 2.4f}, 1.0f, "club at rest");
  // "lineup" wins over "putt"; "cart" walks when it also says "walk".
  EXPECT_FALSE(figure("x_puttlineup", 1.0f, 1.0f, 0, 4).club);
  // Knees that differ between frames 2 and 6 show that "cart_walk" takes the walking gait rather
  // than the seated cart pose.
  EXPECT_NE(figure("cart_walk", 1.0f, 1.0f, 2, 8).knee[0].x, figure("cart_walk", 1.0f, 1.0f, 6, 8).knee[0].x);
}

TEST(People, PartsAndTheirOrder) {
  // A plain male figure: 12 parts; a skirted one 13, with bare shins and
  // the skirt rod of radius 2.6u at depth offset 0.25.
  auto parts = body_parts(cel_of("flics/male/malepss_walk.flc", 0, 0, 8));
  // The plain walker has 12 parts, and depth never decreases along the list.
  EXPECT_EQ(parts.size(), 12u);
  for (std::size_t i = 1; i < parts.size(); ++i) EXPECT_LE(parts[i - 1].depth, parts[i].depth);
  const Cel tray = cel_of("flics/employee/traygirl_walk.flc", 1, 0, 8);
  parts = body_parts(tray);
  ASSERT_EQ(parts.size(), 13u);
  // Female height 24.5 against the male 26 gives the body unit at which the radii below are
  // compared.
  const float u = 24.5f / 26.0f;
  int skirts = 0, bare_shins = 0, female_arms = 0;
  for (const auto& p : parts) {
    // The skirt rod is recognised by its radius alone, and exactly one part may have it.
    if (!p.ball && std::fabs(p.radius - 2.6f * u) < 1e-5f) {
      ++skirts;
      EXPECT_EQ(p.base, 20);
      EXPECT_NEAR(p.a.y - p.b.y, -4.5f * u * 0.78f, 1e-4f);  // straight down on the screen
    }
    // The shins and the female arms are told apart by radius within the same ramp at base 90.
    if (!p.ball && p.base == 90 && std::fabs(p.radius - 1.25f * u) < 1e-5f) ++bare_shins;
    if (!p.ball && p.base == 90 && std::fabs(p.radius - 0.85f * u) < 1e-5f) ++female_arms;
  }
  EXPECT_EQ(skirts, 1);
  EXPECT_EQ(bare_shins, 2);
  EXPECT_EQ(female_arms, 2);
  // Equal depths keep the order they were pushed in.
  std::vector<BodyPart> v(4);
  // Labelled by radius 0..3 with depths 1, 0, 1, 0, a stable ascending sort gives radii 1, 3
  // (depth 0) and then 0, 2 (depth 1).
  const float depths[] = {1.0f, 0.0f, 1.0f, 0.0f};
  for (int i = 0; i < 4; ++i) v[i].depth = depths[i], v[i].radius = static_cast<float>(i);
  sort_parts(v);
  EXPECT_EQ(v[0].radius, 1.0f);
  EXPECT_EQ(v[1].radius, 3.0f);
  EXPECT_EQ(v[2].radius, 0.0f);
  EXPECT_EQ(v[3].radius, 2.0f);
}

TEST(People, HeadCoverEyesAndBadge) {
  // Long hair under flics/female/, a cap for "bev" staff.
  Ix hair = draw(cel_of("flics/female/femalefat_idle.flc", 1, 0, 4));
  // Indices 80..89 show the hair, and 60..79 the cap, which a long-haired figure must not have.
  EXPECT_GT(count_in(hair, 80, 89), 0);
  EXPECT_EQ(count_in(hair, 60, 79), 0);
  Ix cap = draw(cel_of("flics/employee/bev_walkstand.flc", 1, 0, 4));
  EXPECT_GT(count_in(cap, 60, 79), 0);
  // With 4 views, views 0 and 1 look towards the viewer and show two eyes.
  for (std::uint32_t view = 0; view < 4; ++view) {
    // Index 185 is counted exactly, so a facing head shows exactly two eye pixels and a turned one
    // shows none.
    Ix ix = draw(cel_of("flics/male/malesss_idle.flc", view, 0, 1, 4));
    EXPECT_EQ(count_in(ix, 185, 185), view < 2 ? 2 : 0) << view;
  }
  // With 8 views, view 1 faces the viewer: eyes 0.8u either side of the head's centre.
  const Cel c = cel_of("flics/male/malesss_idle.flc", 1, 0, 1);
  Ix ix = draw(c);
  float hx = 0.0f, hy = 0.0f;
  // Takes the centre of the last ball part in the list, taken here as the head.
  for (const auto& p : body_parts(c))
    if (p.ball) hx = p.a.x, hy = p.a.y;
  // The eyes sit on the row at floor(head y + 0.2) and at columns floor(head x ∓ 0.8).
  const auto row = static_cast<std::uint32_t>(std::floor(hy + 0.2f));
  EXPECT_EQ(ix.at(static_cast<std::uint32_t>(std::floor(hx - 0.8f)), row), 185);
  EXPECT_EQ(ix.at(static_cast<std::uint32_t>(std::floor(hx + 0.8f)), row), 185);
  // A celebrity's badge takes its ramp from the seed.
  const std::uint8_t badge[4] = {233, 201, 217, 209};
  for (const char* p : {"flics/celebs/comic_walk.flc", "flics/celebs/comedian_walk.flc", "flics/celebs/model_walk.flc",
                        "flics/celebs/celebrity_walk.flc"}) {
    // The low two bits of the path's seed pick one of four badge ramps, each 8 entries long from
    // its base.
    const std::uint8_t b = badge[name_seed(p) & 3];
    Ix withb = draw(cel_of(p, 1, 0, 8));
    // The same file name under flics/male/ draws the figure without a badge, so the badge must add
    // pixels in its ramp.
    Ix without = draw(cel_of(std::string("flics/male/") + (std::strrchr(p, '/') + 1), 1, 0, 8));
    EXPECT_GT(count_in(withb, b, b + 7), count_in(without, b, b + 7)) << p;
  }
}

TEST(People, Props) {
  struct Case {
    const char* path;
    // Ramps chosen so that only the prop draws them, so any pixel counted comes from the prop.
    int lo, hi;  // a ramp that only the prop uses
  };
  const Case cases[] = {
      {"flics/employee/gkcartmove.flc", 196, 200},    // the golf cart (and the mower's red)
      {"flics/employee/rangercartmove.flc", 196, 200},
      {"flics/employee/sodavendorstand.flc", 201, 208},
      {"flics/employee/lawntechwalk.flc", 186, 192},
      {"flics/male/cart_walk.flc", 196, 200},
  };
  for (const auto& c : cases) {
    int n = 0;
    // Counts are summed over all eight views, so a prop hidden in some views still counts.
    for (std::uint32_t view = 0; view < 8; ++view) n += count_in(draw(cel_of(c.path, view, 0, 8)), c.lo, c.hi);
    EXPECT_GT(n, 0) << c.path;
  }
  // A plain walker draws nothing in the prop ramps 196..208.
  EXPECT_EQ(count_in(draw(cel_of("flics/male/malesss_walk.flc", 1, 0, 8)), 196, 208), 0);
}

TEST(People, StillBodies) {
  // A 60x120 still of a female body, decoded back from PCX into 4-byte pixels.
  const auto bytes = body_still("femalepls.pcx", 60, 120);
  ASSERT_TRUE(bytes);
  auto pic = assets::decode_pcx(*bytes);
  ASSERT_TRUE(pic) << pic.error();
  ASSERT_EQ(pic->width, 60u);
  ASSERT_EQ(pic->height, 120u);
  // The female palette with variant 0 and scenery 0, for comparing the still's colours.
  const Pal pal = palette(0, true, 0);
  // Colours of the head ramp that no other entry shares: none may show.
  std::set<std::array<std::uint8_t, 3>> head, other;
  // Entries 40..59 are treated as the head ramp.
  for (int i = 0; i < 256; ++i) {
    std::array<std::uint8_t, 3> c{pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]};
    (i >= 40 && i < 60 ? head : other).insert(c);
  }
  int x0 = 60, x1 = -1, y1 = -1, keyed = 0;
  for (std::uint32_t y = 0; y < 120; ++y)
    for (std::uint32_t x = 0; x < 60; ++x) {
      const std::uint8_t* p = &pic->pixels[4 * (y * 60 + x)];
      const std::array<std::uint8_t, 3> c{p[0], p[1], p[2]};
      // (248, 0, 248) is the key colour that fills the unused part of the picture; keyed pixels
      // are skipped.
      if (c == std::array<std::uint8_t, 3>{248, 0, 248}) {
        ++keyed;
        continue;
      }
      EXPECT_FALSE(head.count(c) && !other.count(c)) << x << "," << y;
      // Tracks the horizontal extent and the lowest row of the drawn body.
      x0 = std::min<int>(x0, x), x1 = std::max<int>(x1, x), y1 = std::max<int>(y1, y);
    }
  // More than 1000 of the 7200 pixels must stay keyed, so the body does not fill the frame.
  EXPECT_GT(keyed, 1000);
  // Facing the viewer, standing on (30, 117).
  EXPECT_NEAR((x0 + x1) / 2.0, 30.0, 2.0);
  // The feet must reach within 2 rows of row 117.
  EXPECT_NEAR(y1, 117, 2);
  // "_sm" shrinks the body to 0.85: the figure ends lower in the same frame.
  auto top = [](const Bytes& b) {
    // Returns the row of the first pixel that is not keyed, or the height if every pixel is keyed.
    auto p = assets::decode_pcx(b);
    for (std::uint32_t i = 0; i < p->width * p->height; ++i)
      if (!(p->pixels[4 * i] == 248 && p->pixels[4 * i + 1] == 0 && p->pixels[4 * i + 2] == 248)) return i / p->width;
    return p->height;
  };
  // A larger top row means the "_sm" body starts lower in a frame of the same size.
  EXPECT_GT(top(*body_still("malepss_sm.pcx", 60, 70)), top(*body_still("malepss.pcx", 60, 70)));
  // The file name is taken in any case.
  EXPECT_EQ(body_still("FemalePLS.pcx", 60, 120), bytes);
  // Empty sizes still give a picture.
  for (auto [w, h] : {std::pair{0u, 10u}, std::pair{10u, 0u}, std::pair{3u, 3u}}) {
    // A width or height of 0 still has to give a PCX that decodes.
    auto b = body_still("malefat.pcx", w, h);
    ASSERT_TRUE(b);
    EXPECT_TRUE(assets::decode_pcx(*b));
  }
}
