// Each feature style, painted on a plain head, changes the portrait, and
// only within the feature's own region of the face (hair never over the
// middle of the face); a feature drawn to one side is the mirror image of
// the other side's. Noses, glasses, earrings, moustaches and beards, teeth,
// the mood mark, every hair style on both sides, every hat on every head
// shape, and small details at a large size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "freeset/portrait/layers.h"
#include "freeset/portrait/test_face.h"

namespace bk_core::freeset::face {
namespace {

using testing::paint_face;
using testing::plain_look;

// A region of the face in face units (x to the right, y down, the head's
// centre at 0, 0), given the measures of the look.
struct Region {
  float x0, y0, x1, y1;
  bool empty() const { return x0 > x1; }
  bool holds(const Region& r) const { return r.x0 >= x0 && r.y0 >= y0 && r.x1 <= x1 && r.y1 <= y1; }
  bool meets(const Region& r) const { return r.x0 < x1 && r.x1 > x0 && r.y0 < y1 && r.y1 > y0; }
};
using RegionOf = std::function<Region(const Measures&)>;

// One cell: the head without the feature, the feature put on it, the look
// index (which decides the side) and the mood.
struct Cell {
  std::string name;
  FaceLook base;
  std::function<void(FaceLook&)> put;
  std::uint8_t idx = 0;
  Mood mood = 1;
};

// The pixels where two paintings differ, as boxes of face units.
std::vector<Region> difference(const paint::Canvas& a, const paint::Canvas& b, float c, float size) {
  std::vector<Region> out;
  for (std::size_t y = 0; y < a.h; ++y)
    for (std::size_t x = 0; x < a.w; ++x) {
      const auto& p = a.px[y * a.w + x];
      const auto& q = b.px[y * a.w + x];
      bool differ = false;
      for (int k = 0; k < 4; ++k) differ = differ || std::fabs(p[k] - q[k]) > (k == 3 ? 1.0f / 255.0f : 1.0f);
      if (!differ) continue;
      const float fx = (static_cast<float>(x) - c) / size, fy = (static_cast<float>(y) - c) / size;
      out.push_back({fx, fy, fx + 1.0f / size, fy + 1.0f / size});
    }
  return out;
}

Region box_of(const std::vector<Region>& pixels) {
  Region r{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Region& p : pixels) r = {std::min(r.x0, p.x0), std::min(r.y0, p.y0), std::max(r.x1, p.x1), std::max(r.y1, p.y1)};
  return r;
}

std::ostream& operator<<(std::ostream& os, const Region& r) {
  return os << "x " << r.x0 << ".." << r.x1 << ", y " << r.y0 << ".." << r.y1;
}

// Every cell differs from its plain head, only inside `region` and never
// inside `keep_out`; gives the box of each cell's change.
std::map<std::string, Region> expect_within(const std::vector<Cell>& cells, const RegionOf& region,
                                            const RegionOf& keep_out = nullptr, float size = 60.0f) {
  std::map<std::string, Region> boxes;
  const float c = 2.0f * size;
  const auto n = static_cast<std::size_t>(4.0f * size);
  for (const Cell& k : cells) {
    FaceLook with = k.base;
    k.put(with);
    auto plain = paint::Canvas::make(n, n), drawn = paint::Canvas::make(n, n);
    paint_face(plain, k.base, k.idx, k.mood, c, c, size);
    paint_face(drawn, with, k.idx, k.mood, c, c, size);
    const auto pixels = difference(plain, drawn, c, size);
    const Region d = box_of(pixels);
    boxes[k.name] = d;
    EXPECT_FALSE(d.empty()) << k.name << " paints nothing";
    if (d.empty()) continue;
    const Measures m = measures_of(with, k.idx);
    const Region want = region(m);
    EXPECT_TRUE(want.holds(d)) << k.name << " paints " << d << ", outside " << want;
    if (!keep_out) continue;
    const Region out = keep_out(m);
    EXPECT_TRUE(std::none_of(pixels.begin(), pixels.end(), [&](const Region& p) { return out.meets(p); }))
        << k.name << " paints over " << out;
  }
  return boxes;
}

// The change of a cell on side 1 is the mirror image of that on side 0, to
// two pixels (style 23's curls alternate in size round the head).
void expect_mirrored(const std::map<std::string, Region>& boxes, const std::string& name, float size = 60.0f) {
  const Region a = boxes.at(name + " side 0"), b = boxes.at(name + " side 1");
  const float px = 2.5f / size;
  EXPECT_NEAR(a.x0, -b.x1, px) << name;
  EXPECT_NEAR(a.x1, -b.x0, px) << name;
  EXPECT_NEAR(a.y0, b.y0, px) << name;
  EXPECT_NEAR(a.y1, b.y1, px) << name;
}

template <typename F>
std::function<void(FaceLook&)> set(F f) {
  return f;
}

TEST(FeatureStyles, NosesOnBothSides) {
  std::vector<Cell> cells;
  for (int n = 1; n <= 6; ++n)
    for (int side = 0; side < 2; ++side)
      cells.push_back({"nose " + std::to_string(n) + " side " + std::to_string(side), plain_look(),
                       set([n](FaceLook& l) { l.nose = static_cast<std::uint8_t>(n); }),
                       static_cast<std::uint8_t>(side)});
  // Between the eyes and the mouth, in the middle of the face.
  const auto boxes = expect_within(cells, [](const Measures& m) { return Region{-0.3f, -0.2f, 0.3f, m.mouth_y}; });
  for (int n = 1; n <= 6; ++n) expect_mirrored(boxes, "nose " + std::to_string(n));
}

TEST(FeatureStyles, GlassesOnEveryHead) {
  std::vector<Cell> cells;
  for (int g = 1; g <= 4; ++g)
    for (int head = 0; head < 7; ++head) {
      FaceLook base = plain_look();
      base.head = static_cast<std::uint8_t>(head);
      base.frame = g == 3 ? Colour{236.0f, 190.0f, 64.0f, 1.0f} : Colour{52.0f, 40.0f, 40.0f, 1.0f};
      cells.push_back({"glasses " + std::to_string(g) + " head " + std::to_string(head), base,
                       set([g](FaceLook& l) { l.glasses = static_cast<std::uint8_t>(g); })});
    }
  // Across the eyes, the arms reaching the sides of the head.
  expect_within(cells, [](const Measures& m) { return Region{-m.half_width - 0.1f, -0.4f, m.half_width + 0.1f, 0.25f}; });
}

TEST(FeatureStyles, EarringsOnEveryEar) {
  std::vector<Cell> cells;
  for (int e = 1; e <= 3; ++e)
    for (int ears = 0; ears <= 2; ++ears) {
      FaceLook base = plain_look();
      base.ears = static_cast<std::uint8_t>(ears);
      cells.push_back({"earrings " + std::to_string(e) + " ears " + std::to_string(ears), base,
                       set([e](FaceLook& l) { l.earrings = static_cast<std::uint8_t>(e); })});
    }
  // Below the ears, and never on the face between them.
  expect_within(
      cells, [](const Measures& m) { return Region{-m.ear_x - 0.2f, 0.1f, m.ear_x + 0.2f, 0.6f}; },
      [](const Measures& m) { return Region{-m.half_width + 0.2f, -1.0f, m.half_width - 0.2f, 1.0f}; });
}

TEST(FeatureStyles, MoustachesAndBeardsInEveryMood) {
  std::vector<Cell> cells;
  for (Mood mood = 0; mood <= 2; ++mood)
    for (int t = 0; t <= 5; ++t) {
      FaceLook base = plain_look();
      base.mouths = {1, 0, 0};
      base.hair = {86.0f, 56.0f, 36.0f, 1.0f};
      // Moustaches 1 to 4 alone, the chin tuft alone (0) and with moustache 2 (5).
      cells.push_back({"tache " + std::to_string(t) + " mood " + std::to_string(mood), base, set([t](FaceLook& l) {
                         l.tache = static_cast<std::uint8_t>(t == 5 ? 2 : t);
                         l.beard = t == 0 || t == 5 ? 2 : 0;
                       }),
                       0, mood});
    }
  // Below the nose's tip, down to just below the chin.
  expect_within(cells, [](const Measures& m) {
    return Region{-m.mouth_half_width - 0.2f, 0.05f, m.mouth_half_width + 0.2f, m.chin + 0.25f};
  });
}

TEST(FeatureStyles, TeethOfAHappyMouth) {
  std::vector<Cell> cells;
  for (int teeth = 1; teeth <= 3; ++teeth)
    for (std::uint8_t mouth : {0, 2}) {
      FaceLook base = plain_look();
      base.mouths = {mouth, 0, 0};
      cells.push_back({"teeth " + std::to_string(teeth) + " mouth " + std::to_string(mouth), base,
                       set([teeth](FaceLook& l) { l.teeth = static_cast<std::uint8_t>(teeth); }), 0, 0});
    }
  expect_within(
      cells,
      [](const Measures& m) {
        return Region{-m.mouth_half_width, m.mouth_y - 0.15f, m.mouth_half_width, m.mouth_y + 0.2f};
      },
      nullptr, 80.0f);
  // A closed mouth shows neither the gap nor the braces (the large front
  // teeth stand over its lip).
  FaceLook closed = plain_look(), with = closed;
  closed.mouths = with.mouths = {1, 0, 0};
  for (std::uint8_t teeth : {1, 3}) {
    with.teeth = teeth;
    auto a = paint::Canvas::make(240, 240), b = paint::Canvas::make(240, 240);
    paint_face(a, closed, 0, 0, 120.0f, 120.0f, 60.0f);
    paint_face(b, with, 0, 0, 120.0f, 120.0f, 60.0f);
    EXPECT_TRUE(a.px == b.px) << "teeth " << int{teeth} << " in a closed mouth";
  }
}

TEST(FeatureStyles, MoodMarkOnTheForehead) {
  for (const float side : {1.0f, -1.0f}) {
    const Measures m = measures_of(plain_look(), side > 0.0f ? 4 : 1);
    auto c = paint::Canvas::make(240, 240);
    Pen pen(c, 120.0f, 120.0f, 60.0f);
    mood_mark(pen, m.top, m.side);
    std::vector<Region> pixels;
    for (std::size_t y = 0; y < c.h; ++y)
      for (std::size_t x = 0; x < c.w; ++x)
        if (c.px[y * c.w + x][3] > 0.0f) {
          const float fx = (static_cast<float>(x) - 120.0f) / 60.0f, fy = (static_cast<float>(y) - 120.0f) / 60.0f;
          pixels.push_back({fx, fy, fx + 1.0f / 60.0f, fy + 1.0f / 60.0f});
        }
    const Region d = box_of(pixels);
    ASSERT_FALSE(d.empty()) << side;
    // Above the brows, on the side of the look.
    const Region want = side > 0.0f ? Region{-m.half_width, m.top, 0.0f, -0.2f} : Region{0.0f, m.top, m.half_width, -0.2f};
    EXPECT_TRUE(want.holds(d)) << "side " << side << ": " << d << ", outside " << want;
  }
}

TEST(FeatureStyles, HairStylesOnBothSides) {
  std::vector<Cell> cells;
  for (int hs = 1; hs < 24; ++hs)
    for (int side = 0; side < 2; ++side) {
      FaceLook base = plain_look();
      base.head = static_cast<std::uint8_t>((hs / 2) % 7);
      base.accent = {40.0f, 170.0f, 170.0f, 1.0f};
      cells.push_back({"hair " + std::to_string(hs) + " side " + std::to_string(side), base,
                       set([hs](FaceLook& l) { l.hair_style = static_cast<std::uint8_t>(hs); }),
                       static_cast<std::uint8_t>(side)});
    }
  // Around the head, never over the eyes, nose and mouth.
  const auto boxes = expect_within(
      cells,
      [](const Measures& m) { return Region{-m.half_width - 0.6f, m.top - 0.6f, m.half_width + 0.6f, 1.2f}; },
      [](const Measures& m) { return Region{-m.eye_x, 0.0f, m.eye_x, m.chin - 0.1f}; }, 50.0f);
  for (int hs = 1; hs < 24; ++hs) expect_mirrored(boxes, "hair " + std::to_string(hs), 50.0f);
}

TEST(FeatureStyles, HatsOnEveryHead) {
  std::vector<Cell> cells;
  for (int hat = 1; hat <= 5; ++hat)
    for (int head = 0; head < 7; ++head) {
      FaceLook base = plain_look();
      base.head = static_cast<std::uint8_t>(head);
      base.hair_style = static_cast<std::uint8_t>(hat == 5 ? 17 : 12);
      cells.push_back({"hat " + std::to_string(hat) + " head " + std::to_string(head), base,
                       set([hat](FaceLook& l) { l.hat = static_cast<std::uint8_t>(hat); })});
    }
  // On the crown, above the eyes.
  expect_within(
      cells, [](const Measures& m) { return Region{-m.half_width - 0.3f, m.top - 0.4f, m.half_width + 0.3f, -0.02f}; },
      nullptr, 50.0f);
}

// Small details at a large size: the hoop (whose box once cut the top of the
// ring above size 50), the ponytail's tie, the bobbles of the bunches and
// braces over a wide grin.
TEST(FeatureStyles, DetailsAtLargeSize) {
  FaceLook plain = plain_look();
  expect_within({{"hoop", plain, set([](FaceLook& l) { l.earrings = 1; })}},
                [](const Measures& m) { return Region{-m.ear_x - 0.2f, 0.1f, m.ear_x + 0.2f, 0.6f}; }, nullptr, 150.0f);
  std::vector<Cell> hair;
  for (int hs : {18, 20})
    for (int side = 0; side < 2; ++side) {
      FaceLook base = plain_look();
      base.ears = hs == 20 ? 0 : 1;
      hair.push_back({"hair " + std::to_string(hs) + " side " + std::to_string(side), base,
                      set([hs](FaceLook& l) { l.hair_style = static_cast<std::uint8_t>(hs); }),
                      static_cast<std::uint8_t>(side)});
    }
  const auto boxes = expect_within(
      hair, [](const Measures& m) { return Region{-m.half_width - 0.6f, m.top - 0.6f, m.half_width + 0.6f, 1.2f}; },
      [](const Measures& m) { return Region{-m.eye_x, 0.0f, m.eye_x, m.chin - 0.1f}; }, 150.0f);
  for (int hs : {18, 20}) expect_mirrored(boxes, "hair " + std::to_string(hs), 150.0f);
  FaceLook grin = plain_look();
  grin.mouths = {2, 0, 0};
  expect_within({{"braces", grin, set([](FaceLook& l) { l.teeth = 3; }), 0, 0}},
                [](const Measures& m) {
                  return Region{-m.mouth_half_width, m.mouth_y - 0.15f, m.mouth_half_width, m.mouth_y + 0.2f};
                },
                nullptr, 150.0f);
}

}  // namespace
}  // namespace bk_core::freeset::face
