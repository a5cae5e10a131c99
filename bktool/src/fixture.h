// The placeholder game folder: the classic game's layout, names and formats
// filled with simple generated shapes and tones, so that the readers and the
// folder commands can be tried without the game itself. Everything written is
// a function of the built-in tables (apart from a copied font), so two runs
// give identical bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "assets.h"
#include "reader.h"
#include "result.h"

namespace bktool::fixture {

using bk_core::Bytes;
using bk_core::assets::Palette;

// Pixel of a sprite frame: (x, y, view, frame) -> palette index.
using SpritePixel = std::function<std::uint8_t(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)>;
// Pixel of a still picture: (x, y) -> palette index.
using PicturePixel = std::function<std::uint8_t(std::uint32_t, std::uint32_t)>;

// An 8-bit FLC with the view extension (480 x 480 canvas, frame time 83 ms).
// Frames go view after view, each view ending with a repeat of its last frame;
// the first frame carries the palette, every frame one literal BYTE_RUN chunk.
Bytes flc(std::uint32_t width, std::uint32_t height, std::uint32_t views, std::uint32_t frames_per_view,
          std::uint32_t left, std::uint32_t top, std::uint16_t mask, const Palette& palette,
          const SpritePixel& pixel);

// An 8-bit single-plane run-length PCX with the palette at its end.
Bytes pcx8(std::uint32_t width, std::uint32_t height, const Palette& palette, const PicturePixel& pixel);

// Writes `bytes` as root/relative (parent folders created); a failure reads
// "cannot write {}: {}" with the joined path and the system's error text.
bk_core::Status put(const std::filesystem::path& root, std::string_view relative, bk_core::ByteSpan bytes);

// Writes the whole placeholder folder under `root`; with `font`, that file is
// copied as KLEPTO__.TTF (an unreadable font is reported on standard error
// and skipped). Stops at the first file that cannot be written.
bk_core::Status write_fixture(const std::filesystem::path& root, const std::optional<std::filesystem::path>& font);

}  // namespace bktool::fixture
