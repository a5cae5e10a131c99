// Placeholders of the hair, hat and remaining feature layers, so that the
// builder links until they are drawn; each is replaced by its own file.
#include "freeset/portrait/layers.h"

namespace bk_core::freeset::face {

void back_hair_layer(Pen&, const FaceLook&, float) {}
void front_hair(Pen&, const FaceLook&, HeadOutline, float, float, float) {}
void teeth_extras(Pen&, std::uint8_t, float, float) {}
void tache(Pen&, std::uint8_t, std::uint8_t, Mood, const Colour&, const Colour&, float, float) {}
void nose(Pen&, std::uint8_t, const Colour&, const Colour&, float) {}
void specs(Pen&, const FaceLook&, float, float) {}
void hat(Pen&, const FaceLook&, HeadOutline, float, float) {}
void earrings(Pen&, const FaceLook&, float, float) {}
void mood_mark(Pen&, float, float) {}

}  // namespace bk_core::freeset::face
