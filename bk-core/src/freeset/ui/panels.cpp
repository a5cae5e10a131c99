/*
 * Draws the three people panels onto a canvas from fixed coordinates. drawer_of maps a sheet name
 * to member, player or employee, and sheet makes a canvas of the requested size and runs that
 * drawer on it. Each drawer starts with tray, which lays the glass tray and three tab discs with
 * the panel's own tab in gold. It then places discs, fields, pads, arrows and other widgets at
 * hard-coded positions, often repeating one widget in each of its four states along a row so every
 * state appears on the sheet. shot_button and score_card build larger pieces out of several fills.
 */
#include "freeset/ui/panels.h"

#include <array>
#include <cmath>

#include "freeset/ui/widgets.h"

namespace bk_core::freeset::people {

namespace {

// The tray and the three tab buttons every panel begins with; `own` is the
// pictogram of the panel's own tab, drawn gold.
void tray(Canvas& c, std::uint8_t own) {
  ui::glass_tray(c, 215.0f, 488.0f, 620.0f, 140.0f, 40.0f, ui::Box{215.0f, 488.0f, 800.0f, 600.0f});
  struct Tab {
    std::uint8_t pictogram;
    float x, y;
  };
  // The tabs step down and left along the tray. Tab 0 is gold for member, tab 1 for player and tab
  // 2 for employee.
  for (const Tab& t : {Tab{0, 286.5f, 491.5f}, Tab{1, 256.5f, 510.5f}, Tab{2, 233.5f, 538.5f}})
    disc(c, t.pictogram == own ? kGold : kButtonBlue, t.pictogram, 0, t.x, t.y, 14.5f);
}

// An oval button centred (m, A) showing a ball-flight curve of kind k.
void shot_button(Canvas& c, float m, float A, std::uint8_t s, std::size_t k) {
  // s follows the state codes of state_colour: 0 plain, 1 lit, 2 gold, 3 greyed.
  const Colour K = state_colour(kButtonBlue, s);
  // This fill is the drop shadow: the ellipse is offset by (1.5, 2.5) and grown by 1.5 px, and its
  // alpha rises from 0 at the edge to 0.42 three pixels inside. The bounds reach m + 42 and A + 26
  // so the offset shadow fits inside them.
  c.fill(
      m - 37.0f, A - 21.0f, m + 42.0f, A + 26.0f,
      [&](float px, float py) { return 0.5f - (sd_ellipse(m + 1.5f, A + 2.5f, 37.0f, 21.0f, px, py) - 1.5f); },
      [&](float px, float py) {
        const float d = sd_ellipse(m + 1.5f, A + 2.5f, 37.0f, 21.0f, px, py) - 1.5f;
        return rgb(0.0f, 0.0f, 0.0f, clamp01(-d / 3.0f) * 0.42f);
      });
  // A dark rim at 0.55 of the face colour. The face drawn next is 2.5 px smaller (34.5 x 18.5), so
  // a band of this rim stays visible.
  c.ellipse(m, A, 37.0f, 21.0f, mul(K, 0.55f));
  const Colour light = shade(K, 0.3f), deep = mul(K, 0.8f);
  // Vertical gradient: py = A - 21 gets light, py = A + 21 gets deep, and at py = A the mix is
  // 0.5.
  c.fill(
      m - 37.0f, A - 21.0f, m + 37.0f, A + 21.0f,
      [&](float px, float py) { return 0.5f - sd_ellipse(m, A, 34.5f, 18.5f, px, py); },
      [&](float, float py) { return mix(light, deep, clamp01((py - (A - 21.0f)) / 42.0f)); });
  // The gloss is a flatter ellipse centred 9.45 px above the middle, drawn as white at 20% alpha
  // over the upper half.
  c.fill(
      m - 37.0f, A - 21.0f, m + 37.0f, A + 21.0f,
      [&](float px, float py) { return 0.5f - sd_ellipse(m, A - 9.45f, 26.64f, 7.56f, px, py); },
      [&](float, float) { return rgb(255.0f, 255.0f, 255.0f, 0.2f); });
  // The lit state keeps cream ink. Other states use cream on faces with luma below 150 and dark
  // ink on lighter ones. The greyed state then moves the ink 35% toward the face so the curve
  // fades.
  Colour ink = kCreamInk;
  if (s != 1) {
    if (!(ui::luma(K) < 150.0f)) ink = kDarkInk;
    if (s == 3) ink = with_alpha(mix(ink, K, 0.35f), 1.0f);
  }
  // The curve is drawn twice: first a 30% black copy offset by (0.6, 0.9) as its shadow, then the
  // ink copy on top.
  shot_path(c, k, rgb(0.0f, 0.0f, 0.0f, 0.3f), m + 0.6f, A + 0.9f);
  shot_path(c, k, ink, m, A);
  // Only the lit state gets a glow ring. Taking the absolute signed distance minus 1.1 gives a
  // band about 2.2 px wide that straddles an ellipse slightly outside the rim.
  if (s == 1) {
    c.fill(
        m - 39.0f, A - 23.0f, m + 39.0f, A + 23.0f,
        [&](float px, float py) { return 0.5f - (std::fabs(sd_ellipse(m, A, 37.6f, 21.6f, px, py)) - 1.1f); },
        [&](float, float) { return with_alpha(kGlow, 0.85f); });
  }
}

// A score card fixed at 300..800 x 303..423: a dark header strip ruled into columns, then two
// rows, each with a name field, 18 cream cells and a wider cell at the right.
void score_card(Canvas& c) {
  c.round_rect(300.0f, 303.0f, 500.0f, 120.0f, 14.0f, rgb(79.0f, 93.0f, 109.0f));
  const Colour card = rgb(182.25f, 203.25f, 227.25f);
  // The face is lightened by 0.1 at the top and falls to -0.05 at py = 407. The clamp holds it at
  // -0.05 over the last 16 px.
  c.fill(
      300.0f, 303.0f, 800.0f, 423.0f,
      [&](float px, float py) { return 0.5f - box_sd(301.5f, 304.5f, 497.0f, 117.0f, 12.5f, px, py); },
      [&](float, float py) { return shade(card, 0.1f - 0.15f * clamp01((py - 303.0f) / 104.0f)); });
  c.round_rect(403.0f, 319.0f, 395.0f, 35.0f, 7.0f, rgb(22.68f, 46.2f, 73.92f));
  c.round_rect(404.0f, 320.0f, 393.0f, 33.0f, 6.0f, rgb(37.8f, 77.0f, 123.2f));
  const Colour rule = rgb(102.96f, 130.4f, 162.74f, 0.6f);
  c.line(440.0f, 336.5f, 794.0f, 336.5f, 1.0f, rule);
  // The 18 rules sit at x = 435, 453, ..., 741. One more rule at 760.5 marks off the last column.
  for (int j = 0; j < 18; ++j) {
    const float x = 435.0f + 18.0f * static_cast<float>(j);
    c.line(x, 322.0f, x, 351.0f, 1.0f, rule);
  }
  c.line(760.5f, 322.0f, 760.5f, 351.0f, 1.0f, rule);
  const Colour edge = rgb(102.7f, 120.9f, 141.7f);
  for (float y : {356.0f, 377.0f}) {
    field(c, kSlotCream, 316.0f, y, 114.0f, 19.0f, 9.5f);
    // Cells j = 1..18 start at a = 435.5, 453.5, ..., 741.5. Each is 17 px wide, leaving a 1 px
    // gap. An edge-coloured box with a cream box 1 px inside it gives each cell a 1 px border.
    for (int j = 1; j <= 18; ++j) {
      const float a = 417.5f + 18.0f * static_cast<float>(j);
      c.fill(
          a, y, a + 17.0f, y + 19.0f, [&](float px, float py) { return 0.5f - box_sd(a, y, 17.0f, 19.0f, 2.5f, px, py); },
          [&](float, float) { return edge; });
      c.fill(
          a + 1.0f, y + 1.0f, a + 16.0f, y + 18.0f,
          [&](float px, float py) { return 0.5f - box_sd(a + 1.0f, y + 1.0f, 15.0f, 17.0f, 2.0f, px, py); },
          [&](float, float) { return kSlotCream; });
    }
    c.round_rect(761.0f, y, 36.0f, 19.0f, 3.0f, edge);
    c.round_rect(762.0f, y + 1.0f, 34.0f, 17.0f, 2.5f, kSlotCream);
  }
}

}  // namespace

// A null result is what screen_of tests to choose Screen::People, and draw_cut calls the drawer
// only in that case.
Drawer drawer_of(std::string_view name) {
  if (name == "memberpanel.pcx") return member;
  if (name == "revuvirpanel.pcx") return player;
  if (name == "employeepanel.pcx") return employee;
  return nullptr;
}

// The canvas is made only after the name is known to have a drawer. The drawers' coordinates are
// not scaled to w and h.
std::optional<Canvas> sheet(std::string_view name, std::size_t w, std::size_t h) {
  const Drawer draw = drawer_of(name);
  if (!draw) return std::nullopt;
  Canvas c = Canvas::make(w, h);
  draw(c);
  return c;
}

// Along the bottom: a message field with a scroll track and arrows. Elsewhere on the sheet: lit
// tab discs, glowing scroll arrows, two cream fields, a gold coin, a row of ten faces and two
// hearts.
void member(Canvas& c) {
  tray(c, 0);
  field(c, kMessageBlue, 304.0f, 493.0f, 493.0f, 91.0f, 10.0f);
  c.round_rect(347.0f, 587.5f, 408.0f, 11.0f, 5.5f, rgb(21.6f, 44.0f, 70.4f));
  c.round_rect(348.5f, 589.0f, 405.0f, 8.0f, 4.0f, rgb(35.1f, 71.5f, 114.4f));
  scroll_arrows(c, kArrowBlue, 309.0f, 587.0f, -1.0f);
  scroll_arrows(c, kArrowBlue, 756.0f, 587.0f, 1.0f);
  disc(c, kButtonBlue, 1, 1, 16.5f, 416.5f, 14.5f);
  disc(c, kButtonBlue, 2, 1, 16.5f, 466.5f, 14.5f);
  scroll_arrows(c, kGlow, 0.0f, 150.0f, -1.0f);
  scroll_arrows(c, kGlow, 0.0f, 250.0f, 1.0f);
  field(c, kSlotCream, 13.0f, 1.0f, 107.0f, 19.0f, 9.5f);
  field(c, kSlotCream, 13.0f, 22.0f, 107.0f, 19.0f, 9.5f);
  // The coin is a dark brown disc of radius 10 under a gold disc of radius 8.6, lit from (8, 17),
  // up and left of its centre (11, 21).
  c.ellipse(11.0f, 21.0f, 10.0f, 10.0f, rgb(121.0f, 90.0f, 24.0f));
  const Colour coin_light = shade(kGold, 0.6f), coin_deep = shade(kGold, 0.1f);
  c.fill(
      1.0f, 11.0f, 21.0f, 31.0f, [](float px, float py) { return 8.6f - dist(px, py, 11.0f, 21.0f) + 0.5f; },
      [&](float px, float py) { return mix(coin_light, coin_deep, clamp01(dist(px, py, 8.0f, 17.0f) / 14.0f)); });
  const Colour ink = kDarkInk;
  // The faces run right to left: i = 1 at x = 602, i = 10 at x = 458, with e going from 0 to 1.
  // The colour moves from (200, 74, 62) at e = 0 through (242, 180, 48) at e = 0.5 to (78, 172,
  // 88) at e = 1.
  for (int i = 1; i <= 10; ++i) {
    const float e = static_cast<float>(i - 1) / 9.0f;
    const float x = 602.0f - 16.0f * static_cast<float>(i - 1);
    Colour col;
    if (e < 0.5f) {
      const float f = 2.0f * e;
      col = rgb(200.0f + 42.0f * f, 74.0f + 106.0f * f, 62.0f - 14.0f * f);
    } else {
      const float f = clamp01(2.0f * e - 1.0f);
      col = rgb(242.0f - 164.0f * f, 180.0f - 8.0f * f, 48.0f + 40.0f * f);
    }
    c.ellipse(x, 108.0f, 7.6f, 7.6f, mul(col, 0.45f));
    const Colour light = shade(col, 0.35f), deep = mul(col, 0.85f);
    c.fill(
        x - 8.0f, 100.0f, x + 8.0f, 116.0f, [&](float px, float py) { return 6.7f - dist(px, py, x, 108.0f) + 0.5f; },
        [&](float px, float py) { return mix(light, deep, clamp01(dist(px, py, x - 2.0f, 105.5f) / 10.0f)); });
    c.ellipse(x - 2.3f, 106.4f, 0.9f, 1.2f, ink);
    c.ellipse(x + 2.3f, 106.4f, 0.9f, 1.2f, ink);
    // v = 3.6(e - 0.5) runs from -1.8 to 1.8. At e = 1 the middle mouth point lands at y = 111.5
    // and the ends at 109.7, a smile. At e = 0 the signs flip and the mouth frowns.
    const float v = 3.6f * (e - 0.5f);
    std::array<ui::Pt, 9> Q;
    for (int j = 0; j <= 8; ++j) {
      const float q = (static_cast<float>(j) - 4.0f) / 4.0f;
      Q[j] = {x - 3.2f + 0.8f * static_cast<float>(j), 110.6f - 0.5f * v + v * (1.0f - q * q)};
    }
    for (int j = 0; j < 8; ++j) c.line(Q[j].x, Q[j].y, Q[j + 1].x, Q[j + 1].y, 1.1f, ink);
  }
  heart(c, true, 220.0f);
  heart(c, false, 230.0f);
}

void player(Canvas& c) {
  tray(c, 1);
  disc(c, kParchment, 3, 0, 276.0f, 564.0f, 18.0f);
  disc(c, kFlagBlue, 5, 0, 317.0f, 516.0f, 14.0f);
  disc(c, kFlagBlue, 6, 0, 317.0f, 550.0f, 14.0f);
  disc(c, kFlagBlue, 7, 0, 317.0f, 581.0f, 14.0f);
  field(c, kMessageBlue, 336.0f, 538.0f, 146.0f, 61.0f, 10.0f);
  // Each column shows one state, in the order lit, gold, greyed, plain. Discs are 50 px apart and
  // shot buttons 100 px apart.
  constexpr std::uint8_t kStates[4] = {1, 2, 3, 0};
  for (int col = 0; col < 4; ++col) {
    const std::uint8_t s = kStates[col];
    const float cf = static_cast<float>(col);
    disc(c, kParchment, 3, s, 50.0f * cf + 21.0f, 322.0f, 18.0f);
    disc(c, kFlagBlue, 5, s, 50.0f * cf + 19.0f, 516.0f, 14.0f);
    disc(c, kFlagBlue, 6, s, 50.0f * cf + 19.0f, 550.0f, 14.0f);
    disc(c, kFlagBlue, 7, s, 50.0f * cf + 19.0f, 581.0f, 14.0f);
    for (std::size_t k = 0; k <= 4; ++k) {
      // The five shot kinds sit at A = 24, 74, ..., 224. Column 0 sits one pixel lower.
      const float A = 50.0f * static_cast<float>(k) + 24.0f + (col == 0 ? 1.0f : 0.0f);
      shot_button(c, 100.0f * cf + 40.0f, A, s, k);
    }
  }
  // Lit copies of the two tabs that are not the player's own.
  disc(c, kButtonBlue, 0, 1, 16.5f, 416.5f, 14.5f);
  disc(c, kButtonBlue, 2, 1, 16.5f, 466.5f, 14.5f);
  score_card(c);
}

void employee(Canvas& c) {
  tray(c, 2);
  disc(c, kParchment, 4, 0, 275.0f, 563.0f, 18.0f);
  // A 4 x 2 grid of plain pads on the tray, flanked by greyed tall arrows pointing outward.
  for (float x : {336.0f, 399.0f, 462.0f, 525.0f}) {
    pad(c, 0, x, 507.0f);
    pad(c, 0, x, 550.0f);
  }
  tall_arrow(c, 3, 313.0f, 519.0f, -1.0f);
  tall_arrow(c, 3, 596.0f, 519.0f, 1.0f);
  field(c, kMessageBlue, 614.0f, 527.0f, 182.0f, 72.0f, 12.0f);
  // The state sheet starts here: pads in states 1 to 3 in two rows, then tall arrows in states 1,
  // 3 and 0 for each direction.
  pad(c, 1, 0.0f, 0.0f);
  pad(c, 2, 100.0f, 0.0f);
  pad(c, 3, 200.0f, 0.0f);
  pad(c, 1, 0.0f, 50.0f);
  pad(c, 2, 100.0f, 50.0f);
  pad(c, 3, 200.0f, 50.0f);
  for (float dir : {-1.0f, 1.0f}) {
    // Left-pointing arrows go in the row at y = 200, right-pointing ones at y = 300.
    const float y = dir < 0.0f ? 200.0f : 300.0f;
    tall_arrow(c, 1, 0.0f, y, dir);
    tall_arrow(c, 3, 50.0f, y, dir);
    tall_arrow(c, 0, 100.0f, y, dir);
  }
  disc(c, kParchment, 4, 1, 21.0f, 521.0f, 18.0f);
  disc(c, kParchment, 4, 2, 71.0f, 521.0f, 18.0f);
  disc(c, kParchment, 4, 3, 121.0f, 521.0f, 18.0f);
  struct Row {
    float y;
    std::uint8_t pictogram;
    Colour colour;
  };
  constexpr std::uint8_t kStates[4] = {1, 2, 3, 0};
  // Pictograms 8, 9 and 10 each get a row of four states at x = 426, 526, 626, 726. Row 9 uses
  // kAlarmRed.
  for (const Row& r : {Row{24.0f, 8, kButtonBlue}, Row{74.0f, 9, kAlarmRed}, Row{124.0f, 10, kButtonBlue}})
    for (int i = 0; i < 4; ++i) disc(c, r.colour, r.pictogram, kStates[i], 426.0f + 100.0f * static_cast<float>(i), r.y, 17.0f);
  disc(c, kButtonBlue, 0, 1, 16.5f, 416.5f, 14.5f);
  disc(c, kButtonBlue, 1, 1, 16.5f, 466.5f, 14.5f);
}

}  // namespace bk_core::freeset::people
