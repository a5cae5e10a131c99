#include "codecs/picture_formats.h"

#include <array>
#include <cstring>

#include "codecs/bmp.h"
#include "codecs/flc.h"
#include "codecs/pcx.h"
#include "codecs/png.h"
#include "codecs/tga.h"

namespace bk_core::pictures {
namespace {

// Two numbers of a header at a fixed offset, or nothing when they are cut off.
template <typename Read>
std::optional<Size> pair_at(ByteSpan bytes, std::uint64_t offset, Read read) {
  Reader r(bytes);
  r.seek(offset);
  const std::uint32_t first = read(r), second = read(r);
  if (!r.ok()) return std::nullopt;
  return Size{first, second};
}
std::uint32_t u16le(Reader& r) { return r.u16le(); }
std::uint32_t u32le(Reader& r) { return r.u32le(); }
std::uint32_t u32be(Reader& r) { return r.u32be(); }

bool is_pcx(ByteSpan b) { return b.size() >= 128 && b[0] == 0x0A; }
// The picture's window.
std::optional<Size> pcx_size(ByteSpan b) {
  const auto low = pair_at(b, 4, u16le), high = pair_at(b, 8, u16le);
  if (!low || !high || high->first < low->first || high->second < low->second) return std::nullopt;
  return Size{high->first - low->first + 1, high->second - low->second + 1};
}

// No colour map, true colour raw or run-length coded.
bool is_tga(ByteSpan b) { return b.size() >= 18 && b[1] == 0 && (b[2] == 2 || b[2] == 10); }
std::optional<Size> tga_size(ByteSpan b) { return pair_at(b, 12, u16le); }

bool is_bmp(ByteSpan b) { return b.size() >= 26 && b[0] == 'B' && b[1] == 'M'; }
// A negative height marks a top-down bitmap. The magnitude in 64 bits:
// -2^31 has no 32-bit absolute value.
std::optional<Size> bmp_size(ByteSpan b) {
  auto magnitude = [](std::uint32_t v) {
    const std::int64_t s = static_cast<std::int32_t>(v);
    return static_cast<std::uint32_t>(s < 0 ? -s : s);
  };
  const auto size = pair_at(b, 18, u32le);
  if (!size) return std::nullopt;
  return Size{magnitude(size->first), magnitude(size->second)};
}

// IHDR's width and height; the chunk's type and values are not examined.
std::optional<Size> png_size(ByteSpan b) { return pair_at(b, 16, u32be); }

// A WebP picture is decoded whole.
std::optional<Size> webp_size(ByteSpan b) {
  auto picture = png::decode_webp(b);
  if (!picture) return std::nullopt;
  return Size{picture->width, picture->height};
}

Result<assets::Rgba> flc_first_frame(ByteSpan b, memory::Budget budget) {
  auto anim = flc::decode_flc(b, budget);
  if (!anim) return anim.take_error();
  return assets::to_rgba(anim->frames.front(), false, 0);
}

// PCX is sniffed before TGA: a PCX header can look like a Targa one.
constexpr std::array<Format, 6> kFormats = {{
    {"FLC", ".flc", true, true, nullptr, nullptr, flc_first_frame},
    {"PCX", ".pcx", true, false, is_pcx, pcx_size, assets::decode_pcx},
    {"TGA", ".tga", true, false, is_tga, tga_size, assets::decode_tga},
    {"BMP", ".bmp", true, false, is_bmp, bmp_size, assets::decode_bmp},
    {"PNG", ".png", false, false, png::has_signature, png_size, png::decode_png},
    {"WebP", "", false, false, png::is_webp, webp_size, png::decode_webp},
}};

}  // namespace

std::span<const Format> all() { return kFormats; }

const Format* by_extension(std::string_view extension) {
  if (extension.empty()) return nullptr;
  for (const Format& f : kFormats)
    if (f.extension == extension) return &f;
  return nullptr;
}

const Format* by_name(std::string_view lower_name) {
  for (const Format& f : kFormats)
    if (!f.extension.empty() && lower_name.ends_with(f.extension)) return &f;
  return nullptr;
}

const Format& png() { return *by_extension(".png"); }

}  // namespace bk_core::pictures
