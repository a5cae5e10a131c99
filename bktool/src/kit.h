// The HD starter kit (hd-kit) and the pack checker (pack-check), with the file
// operations, the classic-art lookup and the reference marker they share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "assets.h"
#include "codecs/hires_sheet.h"
#include "files/fsutil.h"
#include "reader.h"
#include "result.h"
#include "text.h"

namespace bktool::kit {

// What the classic game has under a key.
struct Original {
  struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
  };
  struct Sprite {
    bk_core::hires::Grid grid;
  };
  std::variant<Picture, Sprite> value;
};

// Findings of the pack checker, in the order they were made.
struct Report {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::uint64_t files = 0;  // files under gfx/, whatever their kind
};

// Creates the parent folders, then writes the whole file:
// "cannot make {}: {}" or "cannot write {}: {}" with the system's text.
bk_core::Status write(const std::filesystem::path& path, bk_core::ByteSpan bytes);

// A file below a folder: its key ("/"-joined relative path, invalid UTF-8
// replaced), the same path with its bytes as they are, and its full path,
// which is what gets opened.
struct Listed {
  std::string key;
  std::string raw;
  std::filesystem::path path;
};

// Every file below the folder, sorted by key (then by raw path: two names may
// differ only in invalid bytes), through the links that `links` allows; the
// keys of the links left out for leading out of the folder go to `left_out`,
// when given, sorted.
std::vector<Listed> listing(const std::filesystem::path& folder,
                            bk_core::fsutil::Links links = bk_core::fsutil::Links::Elsewhere,
                            std::vector<std::string>* left_out = nullptr);

// The keys of `listing`.
std::vector<std::string> list(const std::filesystem::path& folder);

// What there is to redraw for a file of the game folder read from `path`
// and named `key`; nothing for files that are no art to redraw.
std::optional<Original> original(const std::filesystem::path& path, std::string_view key);

// Encodes the picture as PNG ("empty picture" when it cannot be) and writes
// it, with the reference marker right after IHDR when `reference` is set.
bk_core::Status write_png(const std::filesystem::path& path, const bk_core::assets::Rgba& picture, bool reference);

// The PNG file with the reference marker chunk inserted right after IHDR.
bk_core::Bytes with_marker(bk_core::ByteSpan png);

// True when a text chunk with the marker's keyword stands before the first
// image data.
bool is_reference(bk_core::ByteSpan bytes);

Report pack_check(const std::filesystem::path& pack, const std::optional<std::filesystem::path>& game);

// Writes the kit; the summary line, or the error that ended the run.
bk_core::Result<std::string> hd_kit(const std::filesystem::path& game, const std::filesystem::path& out,
                                    std::uint32_t scale, const std::vector<std::string>& only);

std::string template_readme(std::uint32_t scale);

// Names from a pack are printed in their printable form, so that they
// cannot drive the terminal or forge a line.
using bk_core::text::printable;

// A checklist field, quoted only when it holds a comma, a quote or a line break.
std::string csv_field(std::string_view field);

}  // namespace bktool::kit
