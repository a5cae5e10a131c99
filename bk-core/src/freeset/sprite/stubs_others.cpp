// Drawers not made yet: they leave the frame transparent.
#include "freeset/sprite/drawers.h"

namespace bk_core::freeset::sprite {

void animal(Ix&, const Cel&) {}
void tree(Ix&, const Cel&) {}
void waterfall(Ix&, const Cel&) {}
void water_fx(Ix&, const Cel&) {}
void water_piece(Ix&, const Cel&) {}
void building(Ix&, const Cel&) {}
void landmark(Ix&, const Cel&) {}
void bridge(Ix&, const Cel&) {}
void slab(Ix&, const Cel&) {}
void sign(Ix&, const Cel&) {}
void wall(Ix&, const Cel&) {}
void flag(Ix&, const Cel&) {}
void flowers(Ix&, const Cel&) {}
void car(Ix&, const Cel&) {}

}  // namespace bk_core::freeset::sprite
