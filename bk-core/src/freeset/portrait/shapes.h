// Small distance helpers shared by the feature, hair and hat drawers.
#pragma once

#include <array>
#include <cmath>

#include "freeset/portrait/pen.h"

namespace bk_core::freeset::face {

// Box of centre (bx, by) and half extents (hx, hy) whose corners are rounded
// with radius r inside those extents.
inline float rounded_box(float x, float y, float bx, float by, float hx, float hy, float r) {
  const float qx = std::fabs(x - bx) - (hx - r);
  const float qy = std::fabs(y - by) - (hy - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance to the circle of centre (cx, cy) and radius r.
inline float sd_circle(float x, float y, float cx, float cy, float r) { return dist(x, y, cx, cy) - r; }

// A quarter of the circle of radius r about (x0, y0) in seven points, from
// (x0 - a r, y0) to (x0, y0 - b r); a and b are +1 or -1.
std::array<Pt, 7> quarter_arc(float x0, float y0, float a, float b, float r);

}  // namespace bk_core::freeset::face
