// Classic sprite animations: an 8-bit FLC with the game's view extension
// becomes frames with the geometry the game places them by.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "assets.h"
#include "result.h"

namespace bk_core::sprites {

enum FrameKind : std::uint8_t { kOther = 0, kPerson = 1, kShadow = 2 };

struct Paletted {
  Bytes pixels;  // width * height palette indices, top row first
  std::shared_ptr<const assets::Palette> palette;  // shared by equal neighbouring frames
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t kind = kOther;
};

// A ready full-colour frame.
struct Full {
  assets::Rgba picture;
};

using Frame = std::variant<Paletted, Full>;

struct Anchor {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct Sprite {
  std::vector<Frame> frames;
  std::uint32_t views = 1;
  std::uint32_t frames_per_view = 1;
  Anchor anchor;  // the ground point inside each frame
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t ms = 0;
  std::uint32_t mask = 0;
  bool shadow = false;

  // The frame as RGBA: index 255 transparent, transparent pixels next to
  // opaque ones take an opaque neighbour's colour (alpha stays 0), shadow
  // frames black with an alpha from the index. `index` < frames.size().
  assets::Rgba frame(std::size_t index) const;
};

// Loads the sprite, asking the overlay before the disk. A palette file (the
// last 768 bytes after a 0x0C marker, as at the end of a PCX) replaces every
// frame's palette; one that is missing or is no palette file is ignored.
Result<Sprite> load_sprite(const std::filesystem::path& path, bool shadow,
                           const std::optional<std::filesystem::path>& palette_file);

// A frame of indices rendered as the game shows it (exposed for the kit and
// the tests).
assets::Rgba render(const Paletted& frame);

}  // namespace bk_core::sprites
