#include "freeset/sprite/sprite.h"

namespace bk_core::freeset::sprite {

std::optional<Bytes> palette_file(std::string_view, std::uint32_t, std::uint32_t) { return std::nullopt; }

}  // namespace bk_core::freeset::sprite
