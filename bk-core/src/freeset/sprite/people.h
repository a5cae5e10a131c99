// The people drawer's skeleton, exposed for its tests and for the club rule.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "freeset/sprite/drawers.h"

namespace bk_core::freeset::sprite {

struct V3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// What the words of a name make of a figure.
struct Kind {
  bool female = false, skirted = false, capped = true;
  float height = 26.0f;  // in units: 26 male, 24.5 female, 24 "kls"
  float wf = 1.0f;       // width factor
};
Kind figure_kind(std::string_view path, std::string_view name);

// The joints of one frame in pixels of model space (x forward, y to the
// figure's side, z up); index 0 of a pair is the +y side.
struct Figure {
  V3 hip, neck, head;
  V3 shoulder[2], elbow[2], hand[2], knee[2], foot[2];
  bool club = false;
  V3 club_end;
};
// The pose the words of a name ask for; the first that matches decides.
enum class Pose : std::uint8_t { Walk, Cart, Sit, Swing, Putt, Address, LineUp, Cheer, Slump, Point, LookUp, Lean, Idle };
Pose pose_of(std::string_view name);

// The posed skeleton of a name at body unit u.
Figure figure(std::string_view name, float wf, float u, std::uint32_t frame, std::uint32_t frames);

// One piece of the figure: a rod (drawn with bias 0) or a ball (bias 0.05).
struct BodyPart {
  bool ball = false;
  std::uint8_t base = 0, count = 0;
  float radius = 0.0f;         // rod
  float rx = 0.0f, ry = 0.0f;  // ball
  Pt a, b;                     // rod ends, or the ball's centre in a
  float depth = 0.0f;          // larger is nearer the viewer
};
// The parts of a frame's figure, sorted back to front.
std::vector<BodyPart> body_parts(const Cel& cel);
// Stable insertion sort by ascending depth.
void sort_parts(std::vector<BodyPart>& parts);

// Places the arms and the club of the club poses: hand pivot at height
// `hand_height` units, swing angle alpha, club length in units.
void pose(float u, Figure& f, float hand_height, float alpha, float club);

}  // namespace bk_core::freeset::sprite
