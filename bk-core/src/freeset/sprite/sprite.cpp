#include "freeset/sprite/sprite.h"

namespace bk_core::freeset::sprite {

// Not drawn yet: the pack writer reports such files as "cannot make".
std::optional<Bytes> flc(std::string_view, const Anim&) { return std::nullopt; }
std::optional<Bytes> palette_file(std::string_view, std::uint32_t, std::uint32_t) { return std::nullopt; }
std::optional<Bytes> body_still(std::string_view, std::uint32_t, std::uint32_t) { return std::nullopt; }

}  // namespace bk_core::freeset::sprite
