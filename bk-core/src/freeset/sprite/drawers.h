// The drawers of the sprite generator. Each draws one frame of one view into
// the frame's canvas from that frame's context, paints back to front, keeps
// no state and never fails.
#pragma once

#include <cstdint>
#include <string_view>

#include "freeset/base/util.h"
#include "freeset/base/words.h"
#include "freeset/manifest.h"
#include "freeset/sprite/canvas.h"

namespace bk_core::freeset::sprite {

using util::kDeg;
using util::kPi;
// The word rules of the drawers test the lower-case name and path.
using words::any;
using words::has;

// What a drawer knows about the frame it draws.
struct Cel {
  std::string_view name;  // file stem: after the last '/', every trailing ".flc" removed
  std::string_view path;  // the lower-cased entry name
  float ax = 0.0f, ay = 0.0f;  // anchor of the figure in the frame
  float angle = 0.0f;          // view * pi/2, or view * pi/4 with 8 or more views
  std::uint32_t view = 0;
  std::uint32_t views = 1;   // at least 1
  std::uint32_t frame = 0;
  std::uint32_t frames = 1;  // at least 1
  float w = 0.0f, h = 0.0f;
  std::uint32_t seed = 0;  // name seed of the path
  float scale = 1.0f;      // other than 1 only for the still body pictures
  bool still = false;      // the still body pictures
  bool eight = false;      // the entry has 8 or more views
  // The turn of the view as figures and animals see it, computed once per
  // view: theta = (135 - view * step) degrees with step 45 when the entry
  // has 8 or more views, else 90; c = cos theta, s = sin theta.
  float c = 0.0f, s = 0.0f;
};

// The view turn (c, s) of a view; `eight`: the entry has 8 or more views.
void view_turn(std::uint32_t view, bool eight, float& c, float& s);

// The context of frame 0 of view 0 of an entry (path lower-cased).
Cel cel_for(std::string_view path, const Anim& a);
// Moves a context to another view.
void set_view(Cel& cel, std::uint32_t view);
// The name the word rules read: the path's file without its ".flc" endings.
std::string_view stem_of(std::string_view path);
// The name of the drawer that draws a path ("shadow" for shadow files).
std::string_view drawer_of(std::string_view path);
// What the shadow file of a path shows: nothing (overlays, flags and rings),
// the small round shadow of a figure or an animal, or one as wide as the
// frame's room beside the anchor.
enum class ShadowKind : std::uint8_t { None, Figure, Ground };
ShadowKind shadow_kind(std::string_view path);

// People figures.
void person(Ix& ix, const Cel& cel);
// Animals and trees.
void animal(Ix& ix, const Cel& cel);
void tree(Ix& ix, const Cel& cel);
// Water pieces.
void waterfall(Ix& ix, const Cel& cel);
void water_fx(Ix& ix, const Cel& cel);
void water_piece(Ix& ix, const Cel& cel);
// Buildings and landmarks.
void building(Ix& ix, const Cel& cel);
void landmark(Ix& ix, const Cel& cel);
// Bridges, walls, slabs and signs.
void bridge(Ix& ix, const Cel& cel);
void slab(Ix& ix, const Cel& cel);
void sign(Ix& ix, const Cel& cel);
void wall(Ix& ix, const Cel& cel);
// Flags, cars and flower beds.
void flag(Ix& ix, const Cel& cel);
void flowers(Ix& ix, const Cel& cel);
void car(Ix& ix, const Cel& cel);

}  // namespace bk_core::freeset::sprite
