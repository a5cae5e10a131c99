#include "freeset/terrain/terrain.h"

namespace bk_core::freeset::tex {

// Not drawn yet: the pack writer reports such files as "cannot make".
std::optional<Bytes> texture(std::string_view) { return std::nullopt; }
std::optional<Bytes> overlay(std::string_view, std::uint32_t, std::uint32_t) { return std::nullopt; }
std::optional<Bytes> bank_rocks(std::string_view, std::uint32_t, std::uint32_t) { return std::nullopt; }

}  // namespace bk_core::freeset::tex
