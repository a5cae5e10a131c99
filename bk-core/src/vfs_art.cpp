// Classic-art mode: high-resolution pictures of a layer are shrunk back to
// the classic size, checked against the classic picture they replace, and
// cached as PNG bytes.
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "fsutil.h"
#include "assets.h"
#include "png.h"
#include "vfs.h"

namespace bk_core::vfs {
namespace hires {

// The picture's size from its header (PNG, WebP, PCX, BMP, TGA).
std::optional<std::pair<std::uint32_t, std::uint32_t>> picture_size(ByteSpan b) {
  // Eight bytes, the PNG signature, are the least any branch reads.
  if (b.size() < 8) return std::nullopt;
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::equal(kPng, kPng + 8, b.begin())) {
    if (b.size() < 24) return std::nullopt;
    // After the 8-byte signature, the IHDR chunk's length and type take 8 more, so width and
    // height sit big-endian at 16 and 20.
    return std::pair{load_u32be(b.data() + 16), load_u32be(b.data() + 20)};
  }
  if (b.size() < 12) return std::nullopt;
  if (std::memcmp(b.data(), "RIFF", 4) == 0) {
    if (std::memcmp(b.data() + 8, "WEBP", 4) != 0) return std::nullopt;
    // WebP's size comes from a full decode rather than a header field.
    auto pic = png::decode_image(b);
    if (!pic) return std::nullopt;
    return std::pair{pic->width, pic->height};
  }
  if (b.size() >= 128 && b[0] == 0x0A) {
    unsigned x0 = load_u16le(b.data() + 4), y0 = load_u16le(b.data() + 6), x1 = load_u16le(b.data() + 8),
             y1 = load_u16le(b.data() + 10);
    if (x1 < x0 || y1 < y0) return std::nullopt;
    // PCX stores an inclusive window, so x0 0 and x1 319 give width 320.
    return std::pair{x1 - x0 + 1, y1 - y0 + 1};
  }
  if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
    // A negative BMP height marks a top-down picture; its magnitude is taken, so 0xFFFFFF10 (-240)
    // gives 240.
    auto mag = [](std::uint32_t v) { return v & 0x80000000u ? 0u - v : v; };
    return std::pair{mag(load_u32le(b.data() + 18)), mag(load_u32le(b.data() + 22))};
  }
  // TGA has no signature: a zero colour-map type with image type 2 or 10 is taken as one, with
  // width and height little-endian at 12 and 14.
  if (b.size() >= 18 && b[1] == 0 && (b[2] == 2 || b[2] == 10)) return std::pair{load_u16le(b.data() + 12), load_u16le(b.data() + 14)};
  return std::nullopt;
}

// The alpha-weighted box shrink by f.
assets::Rgba downscale(const assets::Rgba& src, std::uint32_t f) {
  if (f <= 1) return src;
  // Pixels past a whole multiple of f at the right and bottom edges are dropped.
  assets::Rgba out = assets::Rgba::make(src.width / f, src.height / f);
  const std::uint32_t area = f * f;
  for (std::uint32_t y = 0; y < out.height; ++y)
    for (std::uint32_t x = 0; x < out.width; ++x) {
      std::uint32_t s = 0, r = 0, g = 0, bl = 0;
      for (std::uint32_t dy = 0; dy < f; ++dy) {
        const std::uint8_t* px = &src.pixels[(std::size_t{y * f + dy} * src.width + std::size_t{x} * f) * 4];
        for (std::uint32_t dx = 0; dx < f; ++dx, px += 4) {
          s += px[3];
          // Colours are weighted by alpha, so transparent pixels add nothing and do not darken
          // edges: with f 2, alphas 255,255,0,0 and reds 200,200,0,0 give s 510, red
          // (102000+255)/510 = 200 and alpha (510+2)/4 = 128.
          r += px[0] * px[3];
          g += px[1] * px[3];
          bl += px[2] * px[3];
        }
      }
      std::uint8_t* o = &out.pixels[(std::size_t{y} * out.width + x) * 4];
      o[0] = static_cast<std::uint8_t>(s ? (r + s / 2) / s : 0);
      o[1] = static_cast<std::uint8_t>(s ? (g + s / 2) / s : 0);
      o[2] = static_cast<std::uint8_t>(s ? (bl + s / 2) / s : 0);
      o[3] = static_cast<std::uint8_t>((s + area / 2) / area);
    }
  return out;
}

}  // namespace hires

std::optional<std::pair<std::uint32_t, std::uint32_t>> art_fits(const Vfs& v, const std::string& p, const fs::path& path,
                                                                std::size_t i, ByteSpan bytes) {
  auto size = hires::picture_size(bytes);
  if (!size) return std::nullopt;
  const std::uint32_t scale = v.layers[i].scale;
  auto [w, h] = *size;
  // Only sides that are whole multiples of the layer's scale shrink exactly; scale 4 and 1280x960
  // give the classic 320x240.
  if (w == 0 || h == 0 || w % scale != 0 || h % scale != 0) return std::nullopt;
  std::pair<std::uint32_t, std::uint32_t> classic{w / scale, h / scale};
  // The picture being replaced is what the layers below i give, else the file on disk; when
  // neither yields a readable size, the shrunk size is accepted as is.
  auto below = classic_bytes(v, p, path, i);
  if (!below) below = fsutil::read_raw(path);
  if (!below) return classic;
  auto have = hires::picture_size(*below);
  if (!have) return classic;
  if (*have != classic) return std::nullopt;
  return classic;
}

std::optional<Bytes> classic_bytes(const Vfs& v, const std::string& p, const fs::path& path, std::size_t below) {
  // Walks the layers from just below `below` downward; any failure (unreadable, misfit,
  // undecodable, unencodable) falls through to the next lower layer.
  for (std::size_t i = below; i-- > 0;) {
    const Layer& layer = v.layers[i];
    auto hit = layer_hit(layer, p);
    if (!hit || hit->kind == 2) continue;
    // A kind 0 hit is returned as stored, with no shrink.
    if (hit->kind == 0) return read_source(v, *layer.source, hit->name);

    // The key holds the layer index as well as the path, so one path shrunk from different layers
    // is cached separately.
    std::string key = fmt::format("{}:{}", i, p);
    {
      std::shared_lock c(SCALED.lock);
      if (SCALED.map) {
        auto it = SCALED.map->find(key);
        if (it != SCALED.map->end()) return *it->second;
      }
    }
    auto bytes = read_source(v, *layer.source, hit->name);
    if (!bytes) continue;
    // art_fits calls back into classic_bytes for the layers under i, so the size check works down
    // the stack.
    if (!art_fits(v, p, path, i, *bytes)) continue;
    auto picture = png::decode_image(*bytes);
    if (!picture) continue;
    auto small = hires::downscale(*picture, layer.scale);
    auto encoded = png::encode_png(small);
    if (!encoded) continue;
    auto shared = std::make_shared<const Bytes>(std::move(*encoded));
    {
      // The map is made on the first insert; readers holding only the shared lock treat a missing
      // map as a miss.
      std::unique_lock c(SCALED.lock);
      if (!SCALED.map) SCALED.map.emplace();
      (*SCALED.map)[key] = shared;
    }
    return *shared;
  }
  return std::nullopt;
}

}  // namespace bk_core::vfs
