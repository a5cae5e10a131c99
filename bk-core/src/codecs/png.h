// PNG reading and writing, and the WebP-or-PNG picture entry.
//
// The readers take the subset of PNG that game pictures and packs use (8-bit,
// not interlaced, colour types 0, 2, 3, 4 and 6, 1 to 16384 pixels each way)
// and answer with a picture or with why they refuse it; the commands word
// their own messages. CRCs are written but never checked on reading.
//
// Readers and writer are held to a memory budget: what they would hold
// (every buffer of picture size at once) is compared with it before any of
// it is taken, and a picture that does not fit gives "not enough memory".
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "assets.h"
#include "files/memory.h"
#include "reader.h"
#include "result.h"

namespace bk_core::png {

// The 8-bit picture as RGBA, or what refuses it or is damaged.
Result<assets::Rgba> decode_png(ByteSpan bytes, memory::Budget budget = {});

// An 8-bit palette PNG as indices; the palette keeps its first 256 whole
// entries, zero-padded; transparency is dropped.
Result<assets::Indexed> decode_png_indexed(ByteSpan bytes, memory::Budget budget = {});

// The complete PNG file (8-bit RGBA, one IDAT at zlib level 6); "empty
// picture" when the picture has no pixels, another reason when its pixel
// buffer is short or it cannot be compressed.
Result<Bytes> encode_png(const assets::Rgba& picture, memory::Budget budget = {});

// encode_png, then a whole-file write that creates missing parent folders:
// the encoder's reason, or "cannot write {}: {}" with the system's text.
Status write_png(const std::filesystem::path& path, const assets::Rgba& picture);

// True for RIFF data of the WEBP form.
bool is_webp(ByteSpan bytes);

// A WebP picture through libwebp, as RGBA (opaque without an alpha channel).
Result<assets::Rgba> decode_webp(ByteSpan bytes, memory::Budget budget = {});

// WebP (RIFF/WEBP data) through decode_webp, anything else through decode_png.
Result<assets::Rgba> decode_image(ByteSpan bytes, memory::Budget budget = {});

// Appends one chunk: the data's length, the four-letter type, the data and
// the CRC-32 over type and data.
void append_chunk(Bytes& out, std::string_view type, ByteSpan data);

// Walks the chunks that follow the signature, calling visit(type, data) with
// the four-letter type and the chunk's data until visit returns false or the
// bytes end. False when a chunk's data runs past the end of the bytes; a tail
// too short for a chunk header, or a chunk without its CRC, ends the walk
// quietly. CRCs are not checked.
template <typename Visit>
bool walk_chunks(ByteSpan png, Visit&& visit) {
  Reader r(png);
  r.seek(8);
  while (r.has(8)) {
    const std::uint32_t length = r.u32be();
    const ByteSpan type = r.take(4);
    if (!r.has(length)) return false;
    const ByteSpan data = r.take(length);
    if (!visit(std::string_view(reinterpret_cast<const char*>(type.data()), 4), data)) return true;
    if (!r.skip(4)) break;
  }
  return true;
}

// True when the bytes begin with the 8-byte PNG signature.
bool has_signature(ByteSpan bytes);

// For the classic picture readers, whose files may hold PNG data under the
// classic name: the picture, or the one message they all give when refused
// ("not enough memory" for a picture too large for the budget).
Result<assets::Rgba> decode_for_classic(ByteSpan bytes, memory::Budget budget);

}  // namespace bk_core::png
