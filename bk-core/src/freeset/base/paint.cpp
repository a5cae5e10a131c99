/*
 * Implements the canvas. Each shape turns a signed distance into a coverage and hands it to fill,
 * which widens the box through scan and mixes each pixel in through blend. Canvases are sized
 * against the memory budget before any pixel is allocated. Text goes through one FreeType face
 * shared by the whole process. It is loaded lazily, guarded by a mutex, and left at 40 pixels
 * between calls. The pixels can then be converted to 8-bit RGBA, and the file also holds the
 * polygon distance and the value noise used by drawers.
 */
#include "freeset/base/paint.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <optional>

#include "files/memory.h"
#include "freeset/embed.h"
#include "freeset/base/util.h"

namespace bk_core::freeset::paint {

using util::clamp01;

namespace {

// floor(v) - 1 and ceil(v) + 1 as 64-bit integers (saturating, NaN gives 0).
std::int64_t lo_of(float v) { return static_cast<std::int64_t>(util::sat<std::int32_t>(std::floor(v))) - 1; }
// Together with lo_of this widens a box by one pixel each way, so the anti-aliased rim just
// outside the shape is visited; x0 = 2.3 and x1 = 5.7 give columns 1 to 7.
std::int64_t hi_of(float v) { return static_cast<std::int64_t>(util::sat<std::int32_t>(std::ceil(v))) + 1; }

// The canvas face, loaded once from the embedded data; absent when it does
// not load. FreeType keeps per-face state (the pixel size), so the users take
// the lock while they set the size and render.
struct Font {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  std::mutex lock;
  ~Font() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

// Any failing step returns nullptr, and the static keeps that null for good, so text and
// text_width then draw and measure nothing. FreeType reads the face from the embedded bytes for
// the face's whole life.
Font* font() {
  static const std::unique_ptr<Font> F = []() -> std::unique_ptr<Font> {
    auto f = std::make_unique<Font>();
    if (FT_Init_FreeType(&f->lib) != 0) return nullptr;
    auto data = embed::canvas_face();
    if (FT_New_Memory_Face(f->lib, data.data(), static_cast<FT_Long>(data.size()), 0, &f->face) != 0) return nullptr;
    if (FT_Set_Pixel_Sizes(f->face, 0, 40) != 0) return nullptr;
    return f;
  }();
  return F.get();
}

// The next character of UTF-8 text (U+FFFD for a malformed sequence).
char32_t next_char(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int n = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
  if (n < 0) return 0xFFFD;
  char32_t c = b & (0x3F >> n);
  for (int k = 0; k < n; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

// FT_LOAD_NO_SCALE gives font units, so the advance scales linearly with px whatever size the face
// is set to. A failed lookup counts as zero width.
float advance(Font& f, FT_UInt glyph, float px) {
  FT_Fixed adv = 0;
  if (FT_Get_Advance(f.face, glyph, FT_LOAD_NO_SCALE, &adv) != 0) return 0.0f;
  return static_cast<float>(adv) * px / static_cast<float>(f.face->units_per_EM);
}

}  // namespace

std::optional<Canvas> Canvas::try_make(std::size_t w, std::size_t h) { return try_make(w, h, memory::budget()); }

std::optional<Canvas> Canvas::try_make(std::size_t w, std::size_t h, std::uint64_t budget) {
  // Both multiplications are checked before they are done, so neither the pixel count nor its byte
  // size can wrap.
  if (w != 0 && h > std::numeric_limits<std::size_t>::max() / w) return std::nullopt;
  const std::size_t n = w * h;
  if (n > std::numeric_limits<std::size_t>::max() / sizeof(Colour)) return std::nullopt;
  // More than the memory budget would only end in the system killing the
  // process while the pixels are cleared (in a container, allocations do
  // not fail); refuse it before allocating.
  if (n * sizeof(Colour) > budget) return std::nullopt;
  Canvas c;
  try {
    // reserve only allocates. The huge-page advice below therefore lands before resize first
    // touches the pages.
    c.px.reserve(n);
#ifdef __linux__
    // A full-screen canvas is several megabytes that are all touched at once:
    // in 4 KiB pages the first touch costs more than the drawing, so its own
    // whole huge pages are asked for where the system offers them on request.
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const std::size_t bytes = n * sizeof(Colour);
    if (bytes >= 2 * kHuge) {
      const auto begin = reinterpret_cast<std::uintptr_t>(c.px.data());
      // The start is rounded up and the end down to 2 MiB, so only whole huge pages inside the
      // buffer are advised. Begin 0x1F0000 with 8 MiB gives 0x200000..0x800000, three pages.
      const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
      const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
      if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    // Transparent black, cleared in one sweep.
    c.px.resize(n);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
  c.w = w;
  c.h = h;
  return c;
}

Canvas Canvas::make(std::size_t w, std::size_t h) {
  auto c = try_make(w, h);
  if (!c) throw std::bad_alloc();
  return std::move(*c);
}

bool Canvas::scan(float x0, float y0, float x1, float y1, Span& s) const {
  std::int64_t i0 = std::max<std::int64_t>(lo_of(y0), 0);
  // On an empty canvas h - 1 is -1, so i1 < i0 and nothing is scanned.
  std::int64_t i1 = std::min<std::int64_t>(hi_of(y1), static_cast<std::int64_t>(h) - 1);
  std::int64_t j0 = std::max<std::int64_t>(lo_of(x0), 0);
  std::int64_t j1 = std::min<std::int64_t>(hi_of(x1), static_cast<std::int64_t>(w) - 1);
  if (i0 > i1 || j0 > j1) return false;
  s = Span{static_cast<std::size_t>(i0), static_cast<std::size_t>(i1), static_cast<std::size_t>(j0),
           static_cast<std::size_t>(j1)};
  return true;
}

// Straight-alpha "over": the new alpha is c + (1 - c) times the old one, and each colour is the
// alpha-weighted sum divided by it. White at coverage 0.5 on an empty pixel gives alpha 0.5 and
// colour 127.5 / 0.5 = 255. The !(x > 0) tests also reject NaN.
void Canvas::blend(std::size_t index, const Colour& col, float coverage) {
  if (!(coverage > 0.0f)) return;
  const float c = clamp01(coverage * col[3]);
  if (!(c > 0.0f)) return;
  Colour& p = px[index];
  const float a = (1.0f - c) * p[3] + c;
  if (!(a > 0.0f)) return;
  // The product is taken as ((1 - c) * old alpha) * old colour; another grouping changes the last
  // bit of the result.
  for (int k = 0; k < 3; ++k) p[k] = ((1.0f - c) * p[3] * p[k] + c * col[k]) / a;
  p[3] = a;
}

void Canvas::round_rect(float x, float y, float rw, float rh, float r, const Colour& c) {
  // 0.5 minus the distance gives full cover from half a pixel inside, half on the outline and none
  // half a pixel outside.
  fill(x, y, x + rw, y + rh, [&](float px_, float py_) { return clamp01(0.5f - box_sd(x, y, rw, rh, r, px_, py_)); },
       [&](float, float) { return c; });
}

void Canvas::rect(float x, float y, float rw, float rh, const Colour& c) { round_rect(x, y, rw, rh, 0.0f, c); }

void Canvas::ellipse(float cx, float cy, float rx, float ry, const Colour& c) {
  fill(cx - rx, cy - ry, cx + rx, cy + ry,
       [&](float px_, float py_) { return clamp01(0.5f - sd_ellipse(cx, cy, rx, ry, px_, py_)); },
       [&](float, float) { return c; });
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, const Colour& c) {
  const float half = width / 2.0f;
  const float dx = x1 - x0, dy = y1 - y0;
  // The floor on L avoids dividing by zero when both ends meet. t is then 0, and the line becomes
  // a disc of the given width.
  const float L = std::max(dx * dx + dy * dy, 0.000001f);
  fill(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
       [&](float px_, float py_) {
         const float qx = px_ - x0, qy = py_ - y0;
         const float t = clamp01((dx * qx + dy * qy) / L);
         const float ey = qy - t * dy, ex = qx - dx * t;
         const float dist = std::sqrt(ey * ey + ex * ex);
         return clamp01(half - dist + 0.5f);
       },
       [&](float, float) { return c; });
}

void Canvas::poly(std::span<const Pt> points, const Colour& c) {
  // NaN coordinates are left out of the box. Without a single point having both x and y non-NaN,
  // nothing is drawn.
  float x0 = std::numeric_limits<float>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  bool any = false;
  for (const Pt& p : points) {
    if (!std::isnan(p.x)) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
    }
    if (!std::isnan(p.y)) {
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    any |= !std::isnan(p.x) && !std::isnan(p.y);
  }
  if (!any) return;
  fill(x0, y0, x1, y1, [&](float px_, float py_) { return clamp01(0.5f - sd_poly(points, px_, py_)); },
       [&](float, float) { return c; });
}

float Canvas::text_width(std::string_view s, float px) {
  Font* f = font();
  if (!f || s.empty()) return 0.0f;
  std::lock_guard<std::mutex> g(f->lock);
  float w = 0.0f;
  for (std::size_t i = 0; i < s.size();) w += advance(*f, FT_Get_Char_Index(f->face, next_char(s, i)), px);
  return w;
}

void Canvas::text(std::string_view s, float x, float y, float px_size, const Colour& c, std::uint8_t align) {
  Font* f = font();
  if (!f || s.empty()) return;
  // Measured before the lock is taken, since text_width takes the same non-recursive mutex.
  const float tw = text_width(s, px_size);
  std::lock_guard<std::mutex> g(f->lock);
  FT_Face face = f->face;
  // Faces without horizontal metrics take 0.9 em as the ascent.
  const float ascent = FT_HAS_HORIZONTAL(face)
                           ? px_size / static_cast<float>(face->units_per_EM) * static_cast<float>(face->ascender)
                           : 0.9f * px_size;
  float pen = align == 2 ? x - tw : align == 1 ? x - 0.5f * tw : x;
  // y is the top of the line, so the baseline lies one ascent below it.
  const std::int64_t baseline = util::round_sat<std::int32_t>(y + ascent);
  // 26.6 fixed point at 72 dpi, so the character size in points equals the pixel size.
  const FT_F26Dot6 size = util::round_sat<std::int32_t>(px_size * 64.0f);
  if (size <= 0 || FT_Set_Char_Size(face, 0, size, 72, 72) != 0) return;
  for (std::size_t i = 0; i < s.size();) {
    const FT_UInt glyph = FT_Get_Char_Index(face, next_char(s, i));
    // A glyph that fails to load is not drawn, but the pen still moves by its advance.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0) {
      const FT_Bitmap& bm = face->glyph->bitmap;
      // Only the position used for drawing is rounded; the pen keeps its fractional advance.
      const std::int64_t left = util::round_sat<std::int32_t>(pen) + face->glyph->bitmap_left;
      const std::int64_t top = baseline - face->glyph->bitmap_top;
      for (unsigned r = 0; r < bm.rows; ++r) {
        const std::int64_t yy = top + r;
        if (yy < 0 || yy >= static_cast<std::int64_t>(h)) continue;
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
          const std::int64_t xx = left + col;
          if (xx < 0 || xx >= static_cast<std::int64_t>(w) || row[col] == 0) continue;
          blend(static_cast<std::size_t>(yy) * w + static_cast<std::size_t>(xx), c,
                static_cast<float>(row[col]) / 255.0f);
        }
      }
    }
    pen += advance(*f, glyph, px_size);
  }
  // Restores the size set at load, so the shared face is left as it was found.
  FT_Set_Pixel_Sizes(face, 0, 40);
}

assets::Rgba Canvas::to_rgba() const {
  auto out = assets::Rgba::make(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
  for (std::size_t i = 0; i < px.size(); ++i) {
    for (int k = 0; k < 3; ++k) out.pixels[4 * i + k] = util::to_byte(px[i][k]);
    // Alpha is scaled from 0..1 to 0..255 before conversion; the colours are already in 0..255.
    out.pixels[4 * i + 3] = util::to_byte(px[i][3] * 255.0f);
  }
  return out;
}

assets::Rgba Canvas::to_rgba_keyed(Rgb key, float threshold) const {
  auto out = assets::Rgba::make(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
  for (std::size_t i = 0; i < px.size(); ++i) {
    std::uint8_t* o = out.pixels.data() + 4 * i;
    // Pixels below the threshold become the key colour with alpha 0. All others become fully
    // opaque, so partial alpha is dropped.
    if (px[i][3] < threshold) {
      o[0] = key[0], o[1] = key[1], o[2] = key[2], o[3] = 0;
    } else {
      for (int k = 0; k < 3; ++k) o[k] = util::to_byte(px[i][k]);
      o[3] = 255;
    }
  }
  return out;
}

assets::Rgba Canvas::alpha_sheet() const {
  auto out = assets::Rgba::make(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
  for (std::size_t i = 0; i < px.size(); ++i) {
    // The alpha as grey, for tools that carry transparency as a separate opaque picture.
    const std::uint8_t g = util::to_byte(px[i][3] * 255.0f);
    std::uint8_t* o = out.pixels.data() + 4 * i;
    o[0] = o[1] = o[2] = g;
    o[3] = 255;
  }
  return out;
}

float sd_poly(std::span<const Pt> points, float x, float y) {
  float best = std::numeric_limits<float>::max();
  const std::size_t n = points.size();
  if (n == 0) return best;
  bool inside = false;
  for (std::size_t k = 0; k < n; ++k) {
    const Pt& A = points[k == 0 ? n - 1 : k - 1];
    const Pt& B = points[k];
    const float dx = B.x - A.x, dy = B.y - A.y;
    const float L = std::max(dx * dx + dy * dy, 0.000001f);
    const float ry = y - A.y, rx = x - A.x;
    // Even-odd ray test to the right of the point. The division runs only when the first test
    // holds, which needs A.y != B.y, so dy is never zero there. A star drawn in one stroke
    // therefore leaves its centre outside.
    if ((y < A.y) != (y < B.y) && x < ry * dx / dy + A.x) inside = !inside;
    // Each edge runs from the previous vertex, the first from the last. A single point is a
    // zero-length edge, and its distance is the distance to that point.
    const float t = clamp01((ry * dy + rx * dx) / L);
    const float ey = ry - t * dy, ex = rx - dx * t;
    const float d = std::sqrt(ey * ey + ex * ex);
    if (d < best) best = d;
  }
  return inside ? -best : best;
}

float smooth_noise(std::uint32_t seed, std::int32_t period, float x, float y, float cell) {
  const float fx = x / cell, fy = y / cell;
  const std::int64_t ix0 = util::sat<std::int32_t>(std::floor(fx));
  const std::int64_t iy0 = util::sat<std::int32_t>(std::floor(fy));
  std::int64_t ix1 = ix0 + 1, iy1 = iy0 + 1, wx0 = ix0, wy0 = iy0;
  if (period >= 1) {
    // Keeps negative lattice indices in range: -1 with period 4 gives (-1 + 4) % 4 = 3.
    auto wrap = [&](std::int64_t v) { return ((v % period) + period) % period; };
    wx0 = wrap(wx0), wy0 = wrap(wy0), ix1 = wrap(ix1), iy1 = wrap(iy1);
  }
  const std::uint32_t s = seed * 0x85ebca77u;
  auto v = [&](std::int64_t ix, std::int64_t iy) {
    std::uint32_t h = s ^ (static_cast<std::uint32_t>(ix) * 0x165667b1u) ^ (static_cast<std::uint32_t>(iy) * 0x27d4eb2fu);
    h ^= h >> 13;
    h *= 0x4bf19f61u;
    // The xor of two 16-bit halves is at most 65535, so each corner value lies in 0..1, and so do
    // the interpolated results.
    return static_cast<float>((h >> 16) ^ (h & 0xffffu)) / 65535.0f;
  };
  // The fraction uses the unwrapped ix0 and iy0. The wrapped copies only pick the hashed corners,
  // so x and x + period * cell give the same value.
  const float tx = fx - static_cast<float>(ix0), ty = fy - static_cast<float>(iy0);
  // Smoothstep 3t² - 2t³, so the blend has zero slope at each lattice line.
  const float sx = (3.0f - 2.0f * tx) * (tx * tx), sy = (3.0f - 2.0f * ty) * (ty * ty);
  const float a0 = v(wx0, wy0), b0 = v(ix1, wy0);
  const float a1 = v(wx0, iy1), b1 = v(ix1, iy1);
  const float r0 = a0 + sx * (b0 - a0);
  const float r1 = a1 + sx * (b1 - a1);
  return r0 + sy * (r1 - r0);
}

}  // namespace bk_core::freeset::paint
