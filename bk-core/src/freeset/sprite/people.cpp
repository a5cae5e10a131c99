#include "freeset/sprite/drawers.h"
#include "freeset/sprite/sprite.h"

namespace bk_core::freeset::sprite {

void person(Ix&, const Cel&) {}
std::optional<Bytes> body_still(std::string_view, std::uint32_t, std::uint32_t) { return std::nullopt; }

}  // namespace bk_core::freeset::sprite
