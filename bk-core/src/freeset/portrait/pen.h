// The pen of the portraits: maps face space (head units, head centre at the
// origin, +y downwards) to the pixels of a canvas and paints polylines and
// shapes given as signed distances. Shapes are culled in 8x8 tiles and 2x2
// blocks before single pixels are looked at; the tile and block thresholds
// decide which pixels are painted where a distance is only an estimate, so
// they are part of what a portrait looks like, not only an optimisation.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>

#include "freeset/base/paint.h"
#include "freeset/base/util.h"

namespace bk_core::freeset::face {

using Colour = paint::Colour;  // r, g, b in 0..255, straight alpha in 0..1
using Pt = paint::Pt;

// A rectangle in face units: left, top, right, bottom.
struct Box {
  float l = 0.0f, t = 0.0f, r = 0.0f, b = 0.0f;
};

// A boxed signed distance in face units, negative inside.
using Shape = std::function<float(float, float)>;

// Clamp where NaN gives the low bound, so a NaN never becomes coverage
// (util::clampf lets a NaN through).
inline float clamp_nan_low(float v, float lo, float hi) {
  if (!(v > lo)) return lo;
  if (v > hi) return hi;
  return v;
}

// Minimum and maximum of distances that ignore a NaN operand.
inline float mn(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return b < a ? b : a;
}
inline float mx(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a < b ? b : a;
}

// The canvas's ellipse distance with the point first: centre (ex, ey), radii
// (rx, ry), in face units.
inline float sd_ellipse(float x, float y, float ex, float ey, float rx, float ry) {
  return paint::sd_ellipse(ex, ey, rx, ry, x, y);
}

using paint::dist;  // from (x, y) to the point (px, py)

// The culling walk of a raster: the pixel box is cut into tiles of kTile by
// kTile pixels and those into blocks of kBlock by kBlock. The distance at a
// tile's centre decides for the whole tile when it lies more than kTileReach
// outside the shape (the tile is skipped) or inside it (the tile is solid,
// when the shade distance is that far from its edge too); otherwise each
// block decides by the distances at its own centre with kBlockReach, and only
// the pixels of a block near the edge are evaluated one by one.
inline constexpr std::int64_t kTile = 8;
inline constexpr std::int64_t kBlock = 2;
inline constexpr float kTileReach = 8.0f;
inline constexpr float kBlockReach = 3.2f;
// The shade distance of a raster without a shade: far from any edge, so it
// never keeps a tile from being solid.
inline constexpr float kNoShade = -99.0f;

// Columns and rows of a pixel box, inclusive; empty when x0 > x1 or y0 > y1.
struct PixelBox {
  std::int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool empty() const { return x0 > x1 || y0 > y1; }
};
PixelBox pixel_box(const paint::Canvas& c, float x0, float y0, float x1, float y1);

struct Pen {
  paint::Canvas& canvas;
  float cx;
  float cy;
  float s;  // pixels per face unit
  float w;  // standard line width in pixels

  Pen(paint::Canvas& c, float cx_, float cy_, float s_)
      : canvas(c), cx(cx_), cy(cy_), s(s_), w(std::max(0.045f * s_, 1.3f)) {}

  // Face point to pixel point and back.
  float px(float x) const { return cx + x * s; }
  float py(float y) const { return cy + y * s; }

  // The polyline through the points (face units), width in pixels, round
  // caps and joins. Fewer than two points paint nothing.
  void stroke(std::span<const Pt> points, const Colour& c, float width);
  void stroke(std::initializer_list<Pt> points, const Colour& c, float width) {
    stroke(std::span<const Pt>(points.begin(), points.size()), c, width);
  }

  // Fills the shape in one colour over the box grown by 2 px.
  template <typename F>
  void flat(const Box& b, F&& shape, const Colour& c);
  // As flat, with each pixel's colour from paint(column, row).
  template <typename F, typename P>
  void tint(const Box& b, F&& shape, P&& paint);
  // An outline band in line colour around the shape, then the fill; with a
  // shade the fill turns to it along the lower right rim. The box is grown by
  // w + 2 px.
  template <typename F>
  void shape_in(const Box& b, F&& shape, const Colour& line, const Colour& fill,
                std::optional<Colour> shade = std::nullopt);

  // The engine: the culling walk over a pixel box with the pixel distance
  // d(px, py), the shade distance e(px, py) (kNoShade without a shade) and
  // paint(column, row, block shade value, e) giving the colour.
  template <typename D, typename E, typename P>
  void raster(const PixelBox& box, D&& d, E&& e, P&& paint);

  // Pixel box of a face box grown by g pixels on every side.
  PixelBox grown(const Box& b, float g) const {
    return pixel_box(canvas, px(b.l) - g, py(b.t) - g, px(b.r) + g, py(b.b) + g);
  }

 private:
  // The steps of the walk: one tile at (tx, ty), culled or made solid by the
  // distances at its centre; one block at (bx, by) with the distances (db,
  // eb) that decide it; the pixels of that block blended.
  template <typename D, typename E, typename P>
  void raster_tile(const PixelBox& box, std::int64_t tx, std::int64_t ty, D& d, E& e, P& paint);
  template <typename D, typename E, typename P>
  void raster_block(const PixelBox& box, std::int64_t bx, std::int64_t by, float db, float eb, D& d, E& e,
                    P& paint);
};

template <typename D, typename E, typename P>
void Pen::raster(const PixelBox& box, D&& d, E&& e, P&& paint) {
  if (box.empty()) return;
  for (std::int64_t ty = box.y0; ty <= box.y1; ty += kTile)
    for (std::int64_t tx = box.x0; tx <= box.x1; tx += kTile) raster_tile(box, tx, ty, d, e, paint);
}

template <typename D, typename E, typename P>
void Pen::raster_tile(const PixelBox& box, std::int64_t tx, std::int64_t ty, D& d, E& e, P& paint) {
  // The centre of the full tile, also where the box cuts the tile short.
  const float tcx = static_cast<float>(tx + kTile / 2), tcy = static_cast<float>(ty + kTile / 2);
  const float dt = d(tcx, tcy);
  const float et = e(tcx, tcy);
  if (dt > kTileReach) return;
  const bool solid = dt < -kTileReach && std::fabs(et) > kTileReach;
  const std::int64_t bye = std::min(ty + kTile, box.y1 + 1), bxe = std::min(tx + kTile, box.x1 + 1);
  for (std::int64_t by = ty; by < bye; by += kBlock) {
    for (std::int64_t bx = tx; bx < bxe; bx += kBlock) {
      float db = dt, eb = et;
      if (!solid) {
        const float bcx = static_cast<float>(bx + kBlock / 2), bcy = static_cast<float>(by + kBlock / 2);
        db = d(bcx, bcy);
        eb = e(bcx, bcy);
      }
      if (db > kBlockReach) continue;
      raster_block(box, bx, by, db, eb, d, e, paint);
    }
  }
}

template <typename D, typename E, typename P>
void Pen::raster_block(const PixelBox& box, std::int64_t bx, std::int64_t by, float db, float eb, D& d, E& e,
                       P& paint) {
  const bool covered = db < -kBlockReach;
  const std::int64_t W = static_cast<std::int64_t>(canvas.w);
  const std::int64_t ye = std::min(by + kBlock, box.y1 + 1), xe = std::min(bx + kBlock, box.x1 + 1);
  for (std::int64_t y = by; y < ye; ++y) {
    for (std::int64_t x = bx; x < xe; ++x) {
      float k = 1.0f;
      if (!covered) {
        k = clamp_nan_low(0.5f - d(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
        if (!(k > 0.0f)) continue;
      }
      const Colour c = paint(x, y, eb, e);
      canvas.blend(static_cast<std::size_t>(y * W + x), c, k);
    }
  }
}

namespace detail {
inline float no_shade(float, float) { return kNoShade; }
}  // namespace detail

template <typename F>
void Pen::flat(const Box& b, F&& shape, const Colour& c) {
  raster(
      grown(b, 2.0f), [&](float x, float y) { return s * shape((x - cx) / s, (y - cy) / s); }, detail::no_shade,
      [&](std::int64_t, std::int64_t, float, auto&) { return c; });
}

template <typename F, typename P>
void Pen::tint(const Box& b, F&& shape, P&& paint) {
  raster(
      grown(b, 2.0f), [&](float x, float y) { return s * shape((x - cx) / s, (y - cy) / s); }, detail::no_shade,
      [&](std::int64_t i, std::int64_t j, float, auto&) { return paint(i, j); });
}

template <typename F>
void Pen::shape_in(const Box& b, F&& shape, const Colour& line, const Colour& fill, std::optional<Colour> shade) {
  const PixelBox box = grown(b, w + 2.0f);
  if (box.empty()) return;
  auto d = [&](float x, float y) { return s * shape((x - cx) / s, (y - cy) / s); };
  raster(
      box,
      [&](float x, float y) {
        const float v = d(x, y);
        return mx(v - w, -1.5f - v);
      },
      detail::no_shade, [&](std::int64_t, std::int64_t, float, auto&) { return line; });
  if (!shade) {
    raster(box, d, detail::no_shade, [&](std::int64_t, std::int64_t, float, auto&) { return fill; });
    return;
  }
  const float ox = 0.11f * s, oy = 0.08f * s;
  const Colour S = *shade;
  raster(
      box, d, [&](float x, float y) { return d(x + ox, y + oy); },
      [&](std::int64_t i, std::int64_t j, float eb, auto& e) -> Colour {
        if (eb > kBlockReach) return S;
        if (eb <= -kBlockReach) return fill;
        const float t = clamp_nan_low(0.5f + e(static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f), 0.0f, 1.0f);
        return paint::mix4(fill, S, t);
      });
}

}  // namespace bk_core::freeset::face
