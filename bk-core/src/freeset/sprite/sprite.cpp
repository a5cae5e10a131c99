/*
 * Turns a sprite entry into FLC bytes. flc builds a Cel from the path and the Anim: its stem,
 * seed, anchor, view and frame counts, and its size. It then picks a drawer from the path and
 * stem, draws every frame of every view into a fresh index image, and encodes the frames with a
 * palette. Files ending in shadow.flc are drawn only once by the ground-shadow drawer; that first
 * picture is copied into every other frame and encoded with the shadow palette. set_view must run
 * before each view is drawn, because it sets the cel's angle and its cosine and sine. drawer_of
 * reports the name of the drawer that flc would use for a path.
 */
#include "freeset/sprite/sprite.h"

#include <algorithm>
#include <cmath>

#include "freeset/enc.h"
#include "freeset/mod.h"
#include "freeset/sprite/drawers.h"
#include "freeset/sprite/palette.h"
#include "freeset/base/util.h"

namespace bk_core::freeset::sprite {
namespace {

using Drawer = void (*)(Ix&, const Cel&);

// The name is what drawer_of returns; draw is the function flc calls.
struct Named {
  std::string_view name;
  Drawer draw;
};

// The drawer of a path: the first rule that matches decides.
Named choose(std::string_view path, std::string_view name) {
  // Rules are tried in order and the first match returns, so a person folder wins over any keyword
  // in the name.
  if (any(path, {"flics/male/", "flics/female/", "flics/celebs/", "flics/employee/"})) return {"person", person};
  if (has(path, "flics/animals/") || any(name, {"eagle", "hawk", "pelican", "vulture", "ghog", "dolphin", "grouse"}))
    return {"animal", animal};
  if (has(path, "flics/trees/") ||
      any(name, {"tree", "pine", "palm", "cactus", "joshua", "maple", "elm", "aspen", "cypress", "dogwood", "plum",
                 "peach", "mangrove", "mesquite", "bamboo", "bougainvillea", "rhody", "willow", "oak", "cerc", "drac",
                 "birch"}))
    return {"tree", tree};
  if (has(name, "waterfall")) return {"waterfall", waterfall};
  if (any(name, {"anim", "status", "elev", "wheel", "lites", "underwater", "reflect", "ripple", "wave", "spray",
                 "splash", "fountain"}))
    return {"water_fx", water_fx};
  if (has(name, "flag") || has(path, "flics/tees/")) return {"flag", flag};
  if (has(path, "flics/flowers/")) return {"flowers", flowers};
  if (has(path, "flics/bridges/") || has(name, "bridge")) return {"bridge", bridge};
  // "car" counts only when the name does not also contain "cart".
  if (has(path, "flics/homes/cars") || (has(name, "car") && !has(name, "cart"))) return {"car", car};
  if (any(name, {"base", "dirt", "plat"})) return {"slab", slab};
  // Signs are names containing "sign" or "00dr", names containing both "drivingr" and "00", or
  // names containing _100 to _400.
  if (any(name, {"sign", "00dr"}) || (has(name, "drivingr") && has(name, "00")) ||
      any(name, {"_100", "_200", "_300", "_400"}))
    return {"sign", sign};
  if (any(name, {"wall", "fence", "rockwall"})) return {"wall", wall};
  // Coral, sand and uw-prefixed pieces count only inside flics/water/; other water files fall to
  // landmark below.
  if (has(path, "flics/water/") && (any(name, {"coral", "sand"}) || name.starts_with("uw")))
    return {"water_piece", water_piece};
  if (any(path, {"flics/landmarks/", "flics/scenic/", "flics/water/"})) return {"landmark", landmark};
  // Anything unmatched is drawn as a building.
  return {"building", building};
}

// The soft ground shadow under the anchor, the same in every frame.
void shadow(Ix& ix, const Cel& cel) {
  // Flags, reflections, ripples and anim overlays get no shadow.
  const ShadowKind kind = shadow_kind(cel.path);
  if (kind == ShadowKind::None) return;
  float rx, ry;
  // Figures get a small fixed-height ellipse: a sprite 12 wide gives rx = 4 and ry = 2.2.
  if (kind == ShadowKind::Figure) {
    rx = std::min(cel.w / 3.0f, 5.0f);
    ry = 2.2f;
  } else {
    // The radius follows the distance from the anchor to the nearer side edge. With w = 40 and ax
    // = 10, half is 10, rx = 8.5 and ry = 3.825. An anchor outside the frame makes half negative,
    // and rx then becomes 2.
    const float half = std::min(cel.ax, cel.w - cel.ax);
    rx = std::max(0.85f * half, 2.0f);
    ry = 0.45f * rx;
  }
  // The centre is nudged right of and below the anchor.
  const float cx = cel.ax + 0.35f * rx, cy = cel.ay + 0.2f * ry;
  // Bounds are clamped to the image in 64-bit signed values, so an ellipse off the left or top
  // edge starts at 0 instead of wrapping.
  const auto lo = [](float v) { return std::max<std::int64_t>(0, util::sat<std::int64_t>(std::floor(v))); };
  const auto hi = [](float v, std::uint32_t n) {
    return std::min<std::int64_t>(static_cast<std::int64_t>(n) - 1, util::sat<std::int64_t>(std::ceil(v)));
  };
  for (std::int64_t y = lo(cy - ry); y <= hi(cy + ry, ix.h); ++y)
    for (std::int64_t x = lo(cx - rx); x <= hi(cx + rx, ix.w); ++x) {
      // Pixel centres are measured in units of the radii, so d <= 1 means inside the ellipse.
      const float nx = ((static_cast<float>(x) + 0.5f) - cx) / rx;
      const float ny = ((static_cast<float>(y) + 0.5f) - cy) / ry;
      const float d = nx * nx + ny * ny;
      // Three bands from the middle outwards: index 3 inside 0.35, 2 inside 0.7, and 1 out to the
      // rim. Pixels outside the ellipse keep their value.
      if (d <= 1.0f) ix.set(x, y, d < 0.35f ? 3 : d < 0.7f ? 2 : 1);
    }
}

bool is_shadow(std::string_view path) { return path.size() >= 10 && path.ends_with("shadow.flc"); }

}  // namespace

void view_turn(std::uint32_t view, bool eight, float& c, float& s) {
  const float step = eight ? 45.0f : 90.0f;
  // View 0 faces 135 degrees and each view turns back one step. With four views this gives 135,
  // 45, -45 and -135 degrees.
  const float theta = (135.0f - static_cast<float>(view) * step) * kDeg;
  c = std::cos(theta);
  s = std::sin(theta);
}

// Takes the part after the last slash and strips ".flc" as many times as it repeats.
std::string_view stem_of(std::string_view path) {
  const auto slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  while (name.ends_with(".flc")) name.remove_suffix(4);
  return name;
}

ShadowKind shadow_kind(std::string_view path) {
  // Checks only the stem, so a folder named like one of these words does not count.
  if (any(stem_of(path), {"anim", "flag", "reflect", "ripple"})) return ShadowKind::None;  // overlays, flags and rings
  if (any(path, {"/male/", "/female/", "/celebs/", "/employee/", "/animals/"})) return ShadowKind::Figure;
  return ShadowKind::Ground;
}

std::string_view drawer_of(std::string_view path) {
  if (is_shadow(path)) return "shadow";
  return choose(path, stem_of(path)).name;
}

Cel cel_for(std::string_view path, const Anim& a) {
  Cel cel;
  cel.path = path;
  cel.name = stem_of(path);
  cel.seed = name_seed(path);
  // The anchor is measured from a centre at 240. A cx of 250 gives ax = -10, hence the signed
  // subtraction.
  if (a.views != 0) {  // signed: an anchor may lie outside the frame
    cel.ax = static_cast<float>(240 - static_cast<std::int64_t>(a.cx));
    cel.ay = static_cast<float>(240 - static_cast<std::int64_t>(a.cy));
  } else {
    // With no views, the anchor sits at the bottom centre, 2 pixels above the last row.
    cel.ax = static_cast<float>(a.w) * 0.5f;
    cel.ay = static_cast<float>(a.h) - 2.0f;
  }
  // Zero counts become 1, so every sprite has at least one frame.
  cel.views = std::max<std::uint32_t>(a.views, 1);
  cel.frames = std::max<std::uint32_t>(a.frames, 1);
  cel.w = static_cast<float>(a.w);
  cel.h = static_cast<float>(a.h);
  cel.eight = a.views >= 8;
  set_view(cel, 0);
  return cel;
}

void set_view(Cel& cel, std::uint32_t view) {
  cel.view = view;
  // Each view adds a quarter turn, or an eighth for eight-view sprites.
  cel.angle = static_cast<float>(view) * kPi / (cel.eight ? 4.0f : 2.0f);
  view_turn(view, cel.eight, cel.c, cel.s);
}

std::optional<Bytes> flc(std::string_view path, const Anim& a) {
  const bool shadow_file = is_shadow(path);
  Cel cel = cel_for(path, a);
  // The drawer is chosen once for all views and frames.
  const Drawer draw = shadow_file ? shadow : choose(path, cel.name).draw;
  std::vector<Bytes> frames;
  frames.reserve(static_cast<std::size_t>(cel.views) * cel.frames);
  for (std::uint32_t view = 0; view < cel.views; ++view) {
    set_view(cel, view);
    for (std::uint32_t frame = 0; frame < cel.frames; ++frame) {
      cel.frame = frame;
      // Every frame starts from a fresh image of the full frame size.
      Ix ix = Ix::make(a.w, a.h);
      // A shadow is the same picture in every frame: draw it once.
      if (shadow_file && !frames.empty())
        ix.px = frames.front();
      else
        draw(ix, cel);
      // Frames are stored view by view, each view's frames in order.
      frames.push_back(std::move(ix.px));
    }
  }
  if (shadow_file) return enc::flc(a, shadow_palette(), frames);
  // "female" anywhere in the path selects the female palette; the seed modulo 36 gives the third
  // argument, 0 to 35.
  const Pal pal = palette(0, has(path, "female"), cel.seed % 36);
  return enc::flc(a, pal, frames);
}

}  // namespace bk_core::freeset::sprite
