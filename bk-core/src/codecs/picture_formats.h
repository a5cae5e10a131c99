// The picture formats the library reads, in one table: each with its name,
// the extension its files bear, how its header is recognised and measured,
// and its decoder. The commands, the kit, the overlay and the size probe ask
// the table, so that a format is known in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "assets.h"
#include "files/memory.h"
#include "reader.h"
#include "result.h"

namespace bk_core::pictures {

using Size = std::pair<std::uint32_t, std::uint32_t>;

struct Format {
  std::string_view name;
  // Lower case with its dot; empty for a format known by its content alone.
  std::string_view extension;
  // One of the classic game's own kinds: the commands convert and check
  // them, the kit redraws them, and a pack's PNG may stand in for them.
  bool classic = false;
  // An animation: measured by its frame grid, never by sniffing its header.
  bool animation = false;
  // Whether the bytes carry this format's header; size is asked only then
  // and may still find none (a header cut short). Both absent for an
  // animation.
  bool (*sniff)(ByteSpan) = nullptr;
  std::optional<Size> (*size)(ByteSpan) = nullptr;
  // The picture; an animation's first frame. Held to the budget as the
  // decoders are ("not enough memory").
  Result<assets::Rgba> (*decode)(ByteSpan, memory::Budget) = nullptr;

  // A classic still picture, which a PNG of the same name may replace.
  bool classic_still() const { return classic && !animation; }
};

// Every format, in the order names are tried (FLC, PCX, TGA, BMP, PNG,
// WebP); headers are sniffed in the same order.
std::span<const Format> all();

// The format of a lower-case extension with its dot (".pcx"), or nothing.
const Format* by_extension(std::string_view extension);
// The format whose extension a lower-case name ends with, or nothing.
const Format* by_name(std::string_view lower_name);

// PNG: what a pack draws in place of a classic picture or animation.
const Format& png();

}  // namespace bk_core::pictures
