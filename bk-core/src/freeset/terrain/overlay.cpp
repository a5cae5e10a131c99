// Path overlays: the pieces of a path (cross, inside, curve, cap) as gravel
// with a frayed edge or, for the X pieces, as square slabs, and the thin red
// ring; 32-bit TGA with alpha.
#include <cmath>

#include "freeset/enc.h"
#include "freeset/mod.h"
#include "freeset/base/paint.h"
#include "freeset/terrain/noise.h"
#include "freeset/terrain/palette.h"
#include "freeset/terrain/terrain.h"

namespace bk_core::freeset::tex {
namespace {

// A rectangle at (x, y) of size w by h with rounded corners. sd gives its signed distance in
// texels: negative inside, 0 on the border, positive outside.
struct Box {
  float x, y, w, h, radius;
  float sd(float px, float py) const {
    const float hw = w / 2.0f, hh = h / 2.0f;
    // The radius is clamped to half the shorter side and to at least 0. Example: w = h = 10 with
    // radius 7 gives rad 5, which is a disc.
    const float rad = std::max(std::min(std::min(radius, hw), hh), 0.0f);
    // qx and qy measure how far past the straight part of each side the point lies. Example: with
    // centre 32, hw 10 and rad 0, px 45.0 gives qx = 3.
    const float qx = std::fabs(px - (x + hw)) - (hw - rad);
    const float qy = std::fabs(py - (y + hh)) - (hh - rad);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // Outside, this is the Euclidean distance to the shrunk box; inside, it is the larger of qx
    // and qy, which is negative. Both are then reduced by rad.
    return std::min(std::max(qx, qy), 0.0f) + std::sqrt(ox * ox + oy * oy) - rad;
  }
};

enum class Piece { cross, inside, curve, cap };

// An antialiased ring centred on the canvas with radius 0.92 of half the width. Example: w = 64
// gives R = 29.44.
void red_ring(paint::Canvas& c) {
  const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  const float R = 0.92f * (w * 0.5f);
  const paint::Colour red{200.0f, 60.0f, 60.0f, 1.0f};
  for (std::size_t y = 0; y < c.h; ++y)
    for (std::size_t x = 0; x < c.w; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - w * 0.5f, dy = static_cast<float>(y) + 0.5f - h * 0.5f;
      const float dist = std::sqrt(dx * dx + dy * dy);
      // This reduces to 2.1 - |dist - R|. Coverage is full within 1.1 texels of R and falls to 0
      // at 2.1 texels.
      const float cov = clamp01(0.5f - (std::fabs(dist - R) - 1.6f));
      if (cov > 0.0f) c.blend(y * c.w + x, red, cov);
    }
}

// stem is taken by value because trailing 'x' letters are stripped from it. A stem ending in x,
// such as pathcrossx, draws 8-texel slabs in a fixed light grey. Any other stem draws gravel in
// theme sand mixed toward earth. Unrecognised stems draw the cross.
void path_piece(paint::Canvas& c, std::string_view path, std::string stem) {
  const ThemePalette p = theme(theme_of(path));
  const bool xp = !stem.empty() && stem.back() == 'x';
  while (!stem.empty() && stem.back() == 'x') stem.pop_back();
  const Colour colour = xp ? Colour{206.0f, 200.0f, 186.0f, 1.0f} : mix4(p[SAND], p[EARTH], 0.35f);
  const std::uint32_t seed = name_seed(path);
  const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  // r is the half-width of a band, for example 10.88 on a 64-wide canvas.
  const float r = 0.17f * w;
  // Each band reaches one texel past the canvas on both ends, so the border texels measure against
  // the band's long sides and not its end.
  const Box hband{-1.0f, h / 2.0f - r, w + 2.0f, 2.0f * r, 0.0f};
  const Box vband{w / 2.0f - r, -1.0f, 2.0f * r, h + 2.0f, 0.0f};
  const Box square{w / 2.0f - 1.8f * r, h / 2.0f - 1.8f * r, 3.6f * r, 3.6f * r, 0.9f * r};
  const Box cap{w / 2.0f - 0.8f * r, h / 2.0f - 0.8f * r, 1.6f * r, 1.6f * r, 3.0f};
  const Piece piece = stem == "pathinside" ? Piece::inside
                      : stem == "pathcurve" ? Piece::curve
                      : stem == "pathcap"   ? Piece::cap
                                            : Piece::cross;
  for (std::size_t y = 0; y < c.h; ++y)
    for (std::size_t x = 0; x < c.w; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      float d = 0.0f;
      switch (piece) {
        case Piece::inside:
          // The union of shapes is the minimum of their signed distances, so inside is the cross
          // plus a rounded centre square.
          d = std::min(std::min(hband.sd(px, py), vband.sd(px, py)), square.sd(px, py));
          break;
        case Piece::curve: {
          const float dx = px - w / 2.0f, dy = py - h / 2.0f;
          d = std::sqrt(dx * dx + dy * dy) - 1.15f * r;
          break;
        }
        case Piece::cap:
          d = cap.sd(px, py);
          break;
        case Piece::cross:
          d = std::min(hband.sd(px, py), vband.sd(px, py));
          break;
      }
      float e = 0.0f;
      if (!xp) {
        // e moves the edge by noise measured in texels. The coordinates are folded into 0..64, the
        // period of perlin.
        const float X = std::fmod(px, 64.0f), Y = std::fmod(py, 64.0f);
        e = 1.2f * (perlin(16, 16, seed, X, Y) + 0.5f * perlin(32, 32, seed + 7919u, X, Y)) / 1.5f;
      }
      // A texel centre lying on the frayed edge gets coverage 0.5; coverage reaches 1 half a texel
      // further inside.
      const float cov = clamp01(0.5f - (d + e));
      if (cov <= 0.0f) continue;
      float v = 0.0f;
      if (xp) {
        // g is the distance to the nearest slab joint. s rises from 0 at 0.3 texels to 1 at 1.0
        // texel, so joints darken by up to 0.18.
        const float mx = std::fmod(px, 8.0f), my = std::fmod(py, 8.0f);
        const float gx = std::min(mx, 8.0f - mx), gy = std::min(my, 8.0f - my);
        const float g = std::min(gx, gy);
        const float s = smooth(clamp01((g - 0.3f) / 0.7f));
        // Each 8-texel slab takes one of five tones from the hash of its slab index. Away from
        // joints v = slab * 0.015 - 0.03, so slab 4 gives +0.03.
        const std::uint32_t slab = cell_id(lattice_hash(trunc_u(px * 0.125f), trunc_u(py * 0.125f), seed)) % 5u;
        v = (static_cast<float>(slab) * 0.015f + (1.0f - s) * (-0.18f)) + (-0.03f);
      } else {
        const float u = texel_hash(px, py, seed ^ 5u);
        // Gravel gets a per-texel jitter of ±0.03. Texels whose hash is above 0.86 become bright
        // pebbles (+0.12), and those below 0.12 become dark ones (-0.14).
        v = (u - 0.5f) * 0.06f + (u > 0.86f ? 0.12f : u < 0.12f ? -0.14f : 0.0f);
      }
      Colour C = shade(colour, v);
      // t runs from 0 at d = -2.5 to 1 at d = -0.5, so the last two texels inside the edge darken
      // by up to 0.22.
      const float t = clamp01((d + 2.5f) * 0.5f);
      C = shade(C, smooth(t) * (-0.22f));
      c.blend(y * c.w + x, C, cov);
    }
}

}  // namespace

// The stem is the name after the last '/', with every trailing ".tga" removed. A stem starting
// with redring draws the ring; otherwise the full path goes to path_piece for the theme and seed.
// The scope lives through all drawing, so perlin's gradients are cached for it.
std::optional<Bytes> overlay(std::string_view path, std::uint32_t w, std::uint32_t h) {
  auto c = paint::Canvas::make(w, h);
  const NoiseScope scope;
  const auto slash = path.rfind('/');
  std::string_view stem = slash == std::string_view::npos ? path : path.substr(slash + 1);
  while (stem.ends_with(".tga")) stem.remove_suffix(4);
  if (stem.size() >= 7 && stem.starts_with("redring"))
    red_ring(c);
  else
    path_piece(c, path, std::string(stem));
  // A pixel the edge of a shape touched by less than half a step of alpha
  // rounds to alpha 0; it is written transparent black like the pixels no
  // shape reached, so that no colour hides under full transparency.
  auto rgba = c.to_rgba();
  // The i + 3 bound skips a trailing partial pixel if the buffer length is not a multiple of 4.
  for (std::size_t i = 0; i + 3 < rgba.pixels.size(); i += 4)
    if (rgba.pixels[i + 3] == 0) rgba.pixels[i] = rgba.pixels[i + 1] = rgba.pixels[i + 2] = 0;
  return enc::tga32(rgba);
}

}  // namespace bk_core::freeset::tex
