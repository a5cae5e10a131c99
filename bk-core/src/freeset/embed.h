// Data files carried inside the program: the layout manifest text and the two
// font faces of the free set. The bytes live as long as the process.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace bk_core::freeset::embed {

std::string_view manifest();
// Fredoka SemiBold: the canvas face, served as the first pack font.
std::span<const std::uint8_t> canvas_face();
// Nunito ExtraBold: the second pack font.
std::span<const std::uint8_t> second_face();

}  // namespace bk_core::freeset::embed
