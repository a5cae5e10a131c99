// What the kit takes from the rest of the library, in the shape the kit
// measures with: pictures, sprites, folders, the overlay and the free set.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets.h"
#include "hires_sheet.h"
#include "reader.h"
#include "result.h"

namespace bktool::kit::deps {

// The free set's answer for an original game path.
struct Free {
  enum Kind { Picture, Alpha, Palette, Sprite, Texture, Overlay } kind = Picture;
  std::uint32_t width = 0, height = 0;  // a picture, alpha sheet or overlay; a sprite's frame
  std::uint32_t views = 1, frames = 1;  // a sprite
};
std::optional<Free> free_answer(std::string_view path);

std::vector<std::filesystem::path> walk(const std::filesystem::path& folder);
std::filesystem::path resolve(const std::filesystem::path& base, const std::string& key);
std::optional<bk_core::Bytes> overlay_read(const std::filesystem::path& path);

std::optional<std::pair<std::uint32_t, std::uint32_t>> picture_size(bk_core::ByteSpan bytes);
std::optional<bk_core::assets::Rgba> decode_png(bk_core::ByteSpan bytes);
std::optional<bk_core::Bytes> encode_png(const bk_core::assets::Rgba& picture);
bk_core::assets::Rgba upscale(const bk_core::assets::Rgba& picture, std::uint32_t factor);
// A classic picture by the ending of its lower-cased key (TGA, BMP, else PCX).
bk_core::Result<bk_core::assets::Rgba> decode_classic(bk_core::ByteSpan bytes, std::string_view lower_key);

}  // namespace bktool::kit::deps
