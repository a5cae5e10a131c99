// The free asset set's producer and pack writer: turns a pack path into the
// bytes of that file (copied, cut from a baked sheet, drawn, synthesised or
// written from built-in text), writes the whole free pack to a folder, and
// tells the kit and the pack checker what each classic file measures.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "freeset/manifest.h"
#include "result.h"

namespace bk_core::freeset {

// The fixed pack manifest written first into the free pack.
inline constexpr std::string_view PACK_TOML =
    "[pack]\n"
    "id = \"brackenfold-free\"\n"
    "name = \"Brackenfold free graphics\"\n"
    "version = \"0.1.0\"\n"
    "kind = \"base\"\n"
    "authors = [\"The Brackenfold contributors\"]\n"
    "description = \"The art, sounds and text are all drawn by the port itself, so that the game runs without the "
    "classic files; files placed in this folder replace the drawn copies.\"\n"
    "requires = []\n"
    "conflicts = []\n";

// The palette of every sprite shadow animation: three greens on white, magenta last.
const std::array<std::uint8_t, 768>& shadow_palette();

// 32-bit FNV-1a of the bytes with A..Z folded to lower case.
std::uint32_t name_seed(std::string_view text);

// Course theme of a (lower-case) path: 0 parkland, 1 desert, 2 tropical, 3 links.
std::uint32_t theme_of(std::string_view path);

// The bytes of one file of the free pack (path in any letter case), or why
// there are none: "{} is not in the free pack", or "cannot make {}" when
// nothing can make the file (a story or record name the texts do not know,
// a picture its producer cannot draw).
Result<Bytes> read(std::string_view path);

struct Written {
  std::size_t files = 0;
  std::uint64_t bytes = 0;
};

// Writes pack.toml and every file of the free pack under dir; the first
// failure ends the run ("cannot make {}" or "cannot write {}").
Result<Written> write_all(const std::filesystem::path& dir);

// What the classic file at a path should be, by its manifest entry.
struct Expected {
  enum class Kind : std::uint32_t { Picture = 0, Alpha = 1, Palette = 2, Sprite = 3, Texture = 4, Overlay = 5 };
  Kind kind = Kind::Picture;
  std::uint32_t w = 0, h = 0;            // Picture, Alpha, Overlay, Sprite
  std::uint32_t views = 0, frames = 0;   // Sprite, each at least 1
  std::int32_t ax = 0, ay = 0;           // Sprite anchor
  std::uint32_t ms = 0;                  // Sprite
  bool operator==(const Expected&) const = default;
};
std::optional<Expected> reference(std::string_view classic_path);

}  // namespace bk_core::freeset
