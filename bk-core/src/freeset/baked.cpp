/*
 * Builds FLC animations from PNG sprite sheets found by path in a table of named byte spans. flc()
 * looks up the sheet named after the entry and hands it to flc_from_sheet(). That function decodes
 * the sheet as indexed colour, lets an optional "frame" text chunk override the frame geometry,
 * and cuts the sheet into one tile per view and frame. The tiles are then encoded with the sheet's
 * palette, or with the shadow palette for shadow files.
 */
#include "freeset/baked.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "freeset/enc.h"
#include "freeset/mod.h"
#include "codecs/png.h"
#include "reader.h"
#include "text.h"

#include "freeset/base/util.h"

namespace bk_core::freeset::baked {

std::span<const File> table() { return {}; }

// The binary search needs `files` sorted by name in std::string order. The key is normalised by
// path_key() and has backslashes turned into slashes, so only an exact match of that form is
// found.
std::optional<std::span<const std::uint8_t>> find(std::span<const File> files, std::string_view path) {
  std::string key = path_key(path);
  std::replace(key.begin(), key.end(), '\\', '/');
  auto it = std::lower_bound(files.begin(), files.end(), key,
                             [](const File& f, const std::string& k) { return f.name < k; });
  if (it == files.end() || it->name != key) return std::nullopt;
  return it->bytes;
}

std::optional<std::span<const std::uint8_t>> get(std::string_view path) { return find(table(), path); }

}  // namespace bk_core::freeset::baked

namespace bk_core::freeset::baked {
namespace {

// The cast relies on the parse being bounded by UINT32_MAX.
std::optional<std::uint32_t> strict_u32(std::string_view w) {
  auto v = bk_core::text::parse_unsigned(w, UINT32_MAX);
  if (!v) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

// Applies a "frame" text chunk (frame width, height and anchor) to the
// animation; the walk stops at the first text chunk.
void apply_frame_chunk(std::span<const std::uint8_t> png, Anim& a) {
  if (png.size() < 20) return;
  png::walk_chunks(png, [&a](std::string_view type, ByteSpan data) {
    // Chunks that are not text, and empty text chunks, are passed over. Returning false from the
    // callback ends the walk.
    if (type != "tEXt" || data.empty()) return true;
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data.data(), 0, data.size()));
    // The keyword must be exactly "frame", with its NUL at index 5. Any other text chunk ends the
    // walk, so a frame chunk placed after one is never seen.
    if (zero != data.data() + 5 || std::memcmp(data.data(), "frame", 5) != 0) return false;
    std::string text = bk_core::text::utf8_lossy(
        std::string_view(reinterpret_cast<const char*>(data.data() + 6), data.size() - 6));
    // Words that do not parse are dropped rather than failing the chunk; only the count of those
    // that parse is checked.
    std::vector<std::uint32_t> nums;
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      std::size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      if (i > start)
        if (auto v = strict_u32(std::string_view(text).substr(start, i - start))) nums.push_back(*v);
    }
    // For example, "32 48 200 180" gives w 32, h 48, cx 40 and cy 60. With any other count of
    // numbers, an anchor above 240 or no views, the geometry is left as it was.
    if (nums.size() == 4 && nums[2] <= 240 && nums[3] <= 240 && a.views != 0) {
      a.w = nums[0];
      a.h = nums[1];
      a.cx = 240 - nums[2];
      a.cy = 240 - nums[3];
    }
    return false;
  });
}

}  // namespace

std::optional<Bytes> flc_from_sheet(std::span<const std::uint8_t> sheet, std::string_view lname, const Anim& anim) {
  auto pic = png::decode_png_indexed(sheet);
  if (!pic) return std::nullopt;
  Anim a = anim;
  apply_frame_chunk(sheet, a);
  // A count of zero frames or views is taken as one. Being 64-bit, F and V keep a.w * F and a.h *
  // V from overflowing.
  const std::uint64_t F = std::max<std::uint32_t>(a.frames, 1), V = std::max<std::uint32_t>(a.views, 1);
  if (pic->width != a.w * F || pic->height != a.h * V || a.w == 0 || a.h == 0) return std::nullopt;
  std::vector<Bytes> tiles;
  tiles.reserve(V * F);
  for (std::uint64_t v = 0; v < V; ++v)
    for (std::uint64_t f = 0; f < F; ++f) {
      Bytes tile(static_cast<std::size_t>(a.w) * a.h);
      for (std::uint32_t y = 0; y < a.h; ++y) {
        // Views run down the sheet and frames across it. Tiles are pushed view by view, so all
        // frames of view 0 come first.
        const std::uint8_t* src = pic->pixels.data() + (v * a.h + y) * pic->width + f * a.w;
        std::copy(src, src + a.w, tile.begin() + static_cast<std::size_t>(y) * a.w);
      }
      tiles.push_back(std::move(tile));
    }
  if (lname.ends_with("shadow.flc")) return enc::flc(a, shadow_palette(), tiles);
  return enc::flc(a, pic->palette, tiles);
}

std::optional<Bytes> flc(const Entry& entry, std::string_view lname) {
  const auto* anim = std::get_if<Anim>(&entry.item);
  if (!anim) return std::nullopt;
  const auto dot = entry.name.rfind('.');
  const std::string stem = dot == std::string::npos ? entry.name : entry.name.substr(0, dot);
  // "walk.flc" looks for "walk.png"; a name with no dot gets ".png" appended.
  auto sheet = get(stem + ".png");
  if (!sheet) return std::nullopt;
  return flc_from_sheet(*sheet, lname, *anim);
}

}  // namespace bk_core::freeset::baked
