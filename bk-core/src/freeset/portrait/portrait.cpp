#include "freeset/portrait/portrait.h"

namespace bk_core::freeset::face {

// Not drawn yet.
void face(paint::Canvas&, std::uint8_t, std::uint8_t, bool, float, float, float) {}
void faces(paint::Canvas&, std::string_view, bool) {}

}  // namespace bk_core::freeset::face
