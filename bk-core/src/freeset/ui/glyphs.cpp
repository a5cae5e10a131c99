/*
 * Draws the round buttons' vector glyphs and the title logo, and places text lines against a fixed
 * ascent. face_metrics reads the embedded face's units per em and ascender once through FreeType
 * and caches them. place_text uses those two numbers to shift each text call so the baseline lands
 * 0.905 of the pixel size below the given top, and title_logo draws its words through it. glyph
 * maps each figure through a Pen, so its unit-square coordinates scale with s while stroke widths
 * stay in pixels.
 */
#include "freeset/ui/glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <optional>

#include "freeset/embed.h"
#include "freeset/base/util.h"

namespace bk_core::freeset::ui {
namespace {

// The embedded face's own line metrics, as the canvas reads them to place a
// line of text: units per em and ascender, or nothing without horizontal
// metrics (the canvas then takes 0.9 px).
struct Metrics {
  float units = 1000.0f, ascender = 905.0f;
};

// The lambda runs once, on the first call, and its result, nullopt included, is kept for the
// process. It gives nullopt when the library fails to start, the face does not load, or the face
// lacks horizontal metrics. The face and the library are both released before returning, so only
// the two numbers survive.
const std::optional<Metrics>& face_metrics() {
  static const std::optional<Metrics> M = []() -> std::optional<Metrics> {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return std::nullopt;
    std::optional<Metrics> m;
    FT_Face face = nullptr;
    const auto data = embed::canvas_face();
    if (FT_New_Memory_Face(lib, data.data(), static_cast<FT_Long>(data.size()), 0, &face) == 0) {
      if (FT_HAS_HORIZONTAL(face))
        m = Metrics{static_cast<float>(face->units_per_EM), static_cast<float>(face->ascender)};
      FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return m;
  }();
  return M;
}


}  // namespace

void place_text(Canvas& canvas, std::string_view s, float x, float y, float px, const Colour& c, std::uint8_t align) {
  const auto& m = face_metrics();
  // Without metrics the text goes at y unchanged, leaving placement to the canvas.
  if (!m) {
    canvas.text(s, x, y, px, c, align);
    return;
  }
  // The canvas puts the baseline at round(y' + its ascent); asking for the
  // whole row wanted minus that ascent lands exactly on it.
  const float want = std::round(y + px / 1000.0f * 905.0f);
  // Worked case: with px 20, want is round(y + 18.1). For a face of 2048 units and ascender 1900
  // the ascent is 18.55, so the canvas gets want - 18.55 and puts the baseline at round(want -
  // 18.55 + 18.55), which is want.
  const float ascent = px / m->units * m->ascender;
  canvas.text(s, x, want - ascent, px, c, align);
}

void glyph(Canvas& canvas, std::uint8_t kind, const Colour& C, float cx, float cy, float s) {
  const Pen p{canvas, cx, cy, s};
  // Stroke width in pixels: 22% of the size, but never under 1.5 px. At s = 4 the strokes stay 1.5
  // px rather than 0.88.
  const float L = std::max(0.22f * s, 1.5f);
  switch (kind) {
    case 0:
      p.ellipse(0.0f, 0.6f, 0.8f, 0.28f, rgb(120.0f, 200.0f, 110.0f));
      p.line(0.0f, 0.6f, 0.0f, -0.8f, 0.6f * L, C);
      p.poly(std::array<Pt, 3>{{{0.0f, -0.8f}, {0.7f, -0.55f}, {0.0f, -0.3f}}}, rgb(220.0f, 60.0f, 60.0f));
      break;
    case 1:
      p.poly(std::array<Pt, 3>{{{-0.8f, 0.0f}, {0.0f, -0.8f}, {0.8f, 0.0f}}}, C);
      p.rect(-0.55f, 0.0f, 1.1f, 0.75f, C);
      p.rect(-0.15f, 0.3f, 0.3f, 0.45f, rgb(37.8f, 77.0f, 123.2f));
      break;
    case 2:
      p.ellipse(-0.4f, -0.35f, 0.28f, 0.28f, C);
      p.round_rect(-0.72f, 0.0f, 0.64f, 0.75f, 0.25f * s, C);
      p.ellipse(0.4f, -0.35f, 0.28f, 0.28f, C);
      p.round_rect(0.08f, 0.0f, 0.64f, 0.75f, 0.25f * s, C);
      break;
    case 3:
      p.line(-0.7f, 0.0f, 0.7f, 0.0f, L, C);
      p.line(0.0f, -0.7f, 0.0f, 0.7f, L, C);
      break;
    case 4:
      p.line(-0.7f, 0.0f, 0.7f, 0.0f, L, C);
      break;
    case 5:
    case 6: {
      // m mirrors x, so kinds 5 and 6 are the same figure flipped left to right. The ten dots
      // start at 216° and step by 21.6° to 410.4° on a radius-0.6 circle; with y growing downward,
      // a negative sine is above centre. The dots go straight to the canvas because their radius
      // 0.5·L is already in pixels.
      const float m = kind == 5 ? 1.0f : -1.0f;
      for (int i = 0; i < 10; ++i) {
        const float th = (216.0f + 21.6f * static_cast<float>(i)) * kDeg;
        canvas.ellipse(p.X(m * (0.6f * std::cos(th))), p.Y(0.6f * std::sin(th)), 0.5f * L, 0.5f * L, C);
      }
      p.poly(std::array<Pt, 3>{{{m * 0.6f, -0.1f}, {m * 0.95f, -0.5f}, {m * 0.25f, -0.5f}}}, C);
      break;
    }
    case 7:
      // The dot's radius 0.7·L is in pixels, so it bypasses the Pen, which would scale radii by s.
      canvas.ellipse(p.X(0.0f), p.Y(-0.55f), 0.7f * L, 0.7f * L, C);
      p.line(0.0f, -0.15f, 0.0f, 0.7f, L, C);
      break;
    case 8:
      p.line(-0.3f, -0.6f, -0.3f, 0.6f, L, C);
      p.line(0.3f, -0.6f, 0.3f, 0.6f, L, C);
      break;
    case 9:
      for (int k = 0; k < 8; ++k) {
        const float a = 45.0f * static_cast<float>(k) * kDeg;
        p.line(0.0f, 0.0f, 0.8f * std::cos(a), 0.8f * std::sin(a), L, C);
      }
      p.ellipse(0.0f, 0.0f, 0.5f, 0.5f, C);
      p.ellipse(0.0f, 0.0f, 0.2f, 0.2f, rgb(43.2f, 88.0f, 140.8f));
      break;
    case 10:
      // Corner radii 2 and 3 are pixels, not units, so these corners keep the same size whatever s
      // is.
      p.round_rect(-0.8f, -0.45f, 0.7f, 0.3f, 2.0f, C);
      p.round_rect(-0.8f, -0.3f, 1.6f, 1.0f, 3.0f, C);
      break;
    case 11:
      p.ellipse(0.0f, -0.25f, 0.5f, 0.5f, C);
      p.poly(std::array<Pt, 4>{{{-0.25f, 0.3f}, {0.25f, 0.3f}, {0.05f, 0.9f}, {-0.05f, 0.9f}}}, C);
      break;
    case 12:
      p.line(-0.6f, -0.6f, 0.2f, 0.2f, L, C);
      p.poly(std::array<Pt, 4>{{{0.05f, 0.2f}, {0.45f, -0.1f}, {0.85f, 0.6f}, {0.5f, 0.85f}}}, C);
      break;
    case 13:
      p.round_rect(-0.75f, -0.6f, 0.9f, 0.9f, 3.0f, C);
      p.round_rect(-0.15f, -0.2f, 0.9f, 0.9f, 3.0f, mul(C, 0.8f));
      break;
    case 14: {
      // The ellipse's distance is combined by max with py - ecy, which is positive below the
      // ellipse's centre row. Only the upper half fills: a dome 1.2 s wide and 0.5 s tall, sitting
      // on the row cy - 0.45 s.
      const float ecy = cy - 0.45f * s, rx = 0.6f * s, ry = 0.5f * s;
      canvas.fill(cx - s, cy - s, cx + s, cy + s,
                  [&](float px, float py) { return 0.5f - std::max(sd_ellipse(cx, ecy, rx, ry, px, py), py - ecy); },
                  [&](float, float) { return C; });
      p.line(0.0f, -0.4f, 0.0f, 0.4f, L, C);
      p.rect(-0.45f, 0.4f, 0.9f, 0.3f, C);
      break;
    }
    case 15:
      p.rect(-0.6f, -0.7f, 0.6f, 1.4f, C);
      p.line(-0.1f, 0.0f, 0.8f, 0.0f, L, C);
      p.poly(std::array<Pt, 3>{{{0.8f, -0.35f}, {0.8f, 0.35f}, {1.05f, 0.0f}}}, C);
      break;
    case 16:
      p.line(-0.5f, 0.0f, 0.7f, 0.0f, 1.4f * L, C);
      p.poly(std::array<Pt, 3>{{{-0.85f, 0.0f}, {-0.3f, -0.5f}, {-0.3f, 0.5f}}}, C);
      break;
    default:
      break;
  }
}

void title_logo(Canvas& c, float cx, float cy) {
  // A 3-pixel rim: the blue oval has radii 234 x 76, and the cream one inside it 231 x 73.
  c.ellipse(cx, cy, 234.0f, 76.0f, rgb(43.2f, 88.0f, 140.8f));
  c.ellipse(cx, cy, 231.0f, 73.0f, kSlotCream);
  c.ellipse(cx - 170.0f, cy - 6.0f, 26.0f, 26.0f, rgb(250.0f, 250.0f, 250.0f));
  c.ellipse(cx - 178.0f, cy - 14.0f, 8.0f, 8.0f, rgb(255.0f, 255.0f, 255.0f, 0.9f));
  // Six grey dots 12 px from the ball's centre, spaced 1.7 rad apart.
  for (int i = 0; i < 6; ++i) {
    const float a = 1.7f * static_cast<float>(i);
    c.ellipse(cx - 170.0f + 12.0f * std::cos(a), cy - 6.0f + 12.0f * std::sin(a), 2.5f, 2.5f,
              rgb(214.0f, 218.0f, 224.0f));
  }
  const Pt tee[] = {{cx - 178.0f, cy + 20.0f}, {cx - 162.0f, cy + 20.0f}, {cx - 168.0f, cy + 46.0f},
                    {cx - 172.0f, cy + 46.0f}};
  c.poly(tee, rgb(200.0f, 160.0f, 90.0f));
  // Both words are measured so the pair is centred as one run, 20 px right of cx. Each is drawn
  // with align 0, the second starting where the first ends, so the two can take different colours.
  const float w1 = Canvas::text_width("Bracken", 52.0f), w2 = Canvas::text_width("fold", 52.0f);
  const float x0 = cx + 20.0f - (w1 + w2) / 2.0f;
  place_text(c, "Bracken", x0, cy - 46.0f, 52.0f, rgb(40.0f, 120.0f, 70.0f), 0);
  place_text(c, "fold", x0 + w1, cy - 46.0f, 52.0f, rgb(40.0f, 90.0f, 150.0f), 0);
  place_text(c, "free golf course designer", cx + 30.0f, cy + 22.0f, 18.0f, rgb(90.0f, 100.0f, 110.0f), 1);
}

}  // namespace bk_core::freeset::ui
