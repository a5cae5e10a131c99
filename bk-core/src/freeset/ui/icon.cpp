#include "freeset/ui/icon.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "files/memory.h"
#include "freeset/ui/art.h"

namespace bk_core::freeset::icon {

using ui::Canvas;
using ui::Colour;
using ui::clamp01;
using ui::sd_ellipse;
using ui::rgb;

namespace {

// What drawing the icon holds at its height, per pixel: the float canvas
// (16 bytes) and the 8-bit picture made from it (4 bytes). Measured as the
// largest resident size of `icon` at 4000 and 6000 pixels: 20.0 bytes a
// pixel above the process's own few megabytes. The PNG comes after the
// canvas is gone and holds less (the picture, the filtered rows and the
// compressor's bound: 12 bytes a pixel).
constexpr std::uint64_t kPeakBytesPerPixel = 20;

// The rounded tile, in pixels.
float tile_sd(float k, float px, float py) {
  const float c = 128.0f * k, h = 120.0f * k, r = std::max(std::min(44.0f, 120.0f), 0.0f) * k;
  const float qx = std::fabs(px - c) - h + r, qy = std::fabs(py - c) - h + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void paint_icon(Canvas& c, std::size_t size) {
  const float S = static_cast<float>(size);
  const float k = S / 256.0f;
  auto whole = [&](auto&& sd, auto&& colour) {
    c.fill(0.0f, 0.0f, S, S, [&](float px, float py) { return 0.5f - sd(px, py); }, colour);
  };
  // 1: the tile in a sky gradient.
  whole([&](float px, float py) { return tile_sd(k, px, py); },
        [&](float, float py) {
          const float t = clamp01(std::min(1.0f, py / (170.0f * k)));
          return rgb(70.0f + 100.0f * t, 140.0f + 75.0f * t, 220.0f + 25.0f * t);
        });
  // 2: the hill, clipped to the tile.
  whole([&](float px, float py) {
          return std::max(sd_ellipse(128.0f * k, 250.0f * k, 190.0f * k, 92.0f * k, px, py), tile_sd(k, px, py));
        },
        [&](float, float py) {
          const float t = clamp01((py - 160.0f * k) / (90.0f * k));
          return rgb(77.7f - 34.2f * t, 151.5f - 46.5f * t, 74.1f - 33.6f * t);
        });
  // 3: the putting green.
  whole([&](float px, float py) { return sd_ellipse(128.0f * k, 186.0f * k, 92.0f * k, 30.0f * k, px, py); },
        [&](float px, float) {
          const float t = clamp01((px - 40.0f * k) / (180.0f * k));
          return rgb(119.85f - 23.85f * t, 196.35f - 10.35f * t, 106.25f - 26.25f * t);
        });
  // 4: the hole.
  c.ellipse(150.0f * k, 186.0f * k, 13.0f * k, 5.0f * k, rgb(30.0f, 50.0f, 25.0f));
  // 5: the flag pole, lit on its left half.
  const float pole_x = 150.0f * k, pole_top = 46.0f * k, pole_foot = 184.0f * k, pole_r = 4.0f * k;
  whole(
      [&](float px, float py) {
        // Distance to the vertical segment from the foot up to the top.
        const float L = std::max((pole_top - pole_foot) * (pole_top - pole_foot), 0.000001f);
        const float t = clamp01(((py - pole_foot) * (pole_top - pole_foot)) / L);
        const float dy = (py - pole_foot) - t * (pole_top - pole_foot), dx = px - pole_x;
        return std::sqrt(dx * dx + dy * dy) - pole_r;
      },
      [&](float px, float) { return px < pole_x ? rgb(250.0f, 250.0f, 245.0f) : rgb(200.0f, 200.0f, 195.0f); });
  // 6: the flag.
  const ui::Pt flag[] = {{147.0f * k, 44.0f * k}, {66.0f * k, 70.0f * k}, {147.0f * k, 98.0f * k}};
  whole([&](float px, float py) { return paint::sd_poly(flag, px, py); },
        [&](float, float py) {
          const float t = clamp01((py - 44.0f * k) / (54.0f * k));
          return rgb(235.0f - 50.0f * t, 50.0f - 25.0f * t, 45.0f - 15.0f * t);
        });
  // 7: the ball's shadow.
  whole([&](float px, float py) { return sd_ellipse(102.0f * k, 200.0f * k, 28.6f * k, 7.0f * k, px, py); },
        [&](float, float) { return rgb(20.0f, 60.0f, 20.0f, 0.45f); });
  // 8: the ball, white at its highlight.
  const float R = 26.0f * k, bx = 96.0f * k, by = 176.0f * k;
  const float hx = bx - 0.4f * R, hy = by - 0.45f * R;
  whole([&](float px, float py) { return sd_ellipse(bx, by, R, R, px, py); },
        [&](float px, float py) {
          const float t = clamp01(ui::dist(px, py, hx, hy) / (1.6f * R));
          return rgb(255.0f - 70.0f * t, 255.0f - 60.0f * t, 255.0f - 55.0f * t);
        });
  // 9: dimples, where there are pixels enough to show them.
  if (size > 47) {
    static constexpr float kOffsets[7][2] = {{-0.35f, 0.1f}, {0.05f, 0.3f},  {0.4f, 0.05f}, {0.15f, -0.25f},
                                             {-0.15f, 0.55f}, {0.45f, 0.45f}, {-0.5f, 0.45f}};
    for (const auto& o : kOffsets)
      c.ellipse(bx + R * o[0], by + R * o[1], 0.09f * R, 0.08f * R, rgb(150.0f, 160.0f, 165.0f, 0.6f));
  }
}

}  // namespace

std::optional<assets::Rgba> try_app_icon(std::size_t size) { return try_app_icon(size, memory::budget()); }

std::optional<assets::Rgba> try_app_icon(std::size_t size, std::uint64_t budget) {
  if (size > UINT32_MAX) return std::nullopt;
  if (std::uint64_t{size} * size > budget / kPeakBytesPerPixel) return std::nullopt;
  auto canvas = Canvas::try_make(size, size, budget);
  if (!canvas) return std::nullopt;
  paint_icon(*canvas, size);
  try {
    return canvas->to_rgba();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

assets::Rgba app_icon(std::size_t size) {
  auto r = try_app_icon(size);
  if (!r) throw std::bad_alloc();
  return std::move(*r);
}

}  // namespace bk_core::freeset::icon
