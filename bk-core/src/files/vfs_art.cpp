// Classic-art mode: high-resolution pictures of a layer are shrunk back to
// the classic size, checked against the classic picture they replace, and
// cached as PNG bytes.
#include <fmt/format.h>

#include <mutex>

#include "files/fsutil.h"
#include "codecs/scale.h"
#include "codecs/png.h"
#include "files/vfs.h"

namespace bk_core::vfs {

// Gives the classic size, the picture's size divided by the layer's scale, or nothing when a side
// is zero or not a multiple of the scale. For example, 128x64 at scale 2 gives 64x32.
std::optional<std::pair<std::uint32_t, std::uint32_t>> art_fits(const Vfs& v, const std::string& p, const fs::path& path,
                                                                std::size_t i, ByteSpan bytes) {
  auto size = hires::picture_size(bytes);
  if (!size) return std::nullopt;
  const std::uint32_t scale = v.layers[i].scale;
  auto [w, h] = *size;
  if (w == 0 || h == 0 || w % scale != 0 || h % scale != 0) return std::nullopt;
  std::pair<std::uint32_t, std::uint32_t> classic{w / scale, h / scale};
  // A classic picture from a lower layer is preferred, then the file at `path`. When neither can
  // be read, or its size cannot be told, the divided size is accepted unchecked.
  auto below = classic_bytes(v, p, path, i);
  if (!below) below = fsutil::read_raw(path);
  if (!below) return classic;
  auto have = hires::picture_size(*below);
  if (!have) return classic;
  if (*have != classic) return std::nullopt;
  return classic;
}

std::optional<Bytes> classic_bytes(const Vfs& v, const std::string& p, const fs::path& path, std::size_t below) {
  // Walks down from the layer just below `below`. The first layer whose picture passes decides;
  // one rejected at any step lets the search go on lower.
  for (std::size_t i = below; i-- > 0;) {
    const Layer& layer = v.layers[i];
    auto hit = layer_hit(layer, p);
    if (!hit || hit->kind == 2) continue;
    // A hit of kind 0 is returned as read, without shrinking or caching.
    if (hit->kind == 0) return read_source(v, *layer.source, hit->name);

    // The layer index is part of the key, so one path is cached separately per layer.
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
    // art_fits() searches only the layers below i, so the recursion ends by layer 0.
    if (!art_fits(v, p, path, i, *bytes)) continue;
    auto picture = png::decode_image(*bytes);
    if (!picture) continue;
    auto small = hires::downscale(*picture, layer.scale);
    auto encoded = png::encode_png(small);
    if (!encoded) continue;
    // Two threads may both build the same key; the later store replaces the earlier.
    auto shared = std::make_shared<const Bytes>(std::move(*encoded));
    {
      std::unique_lock c(SCALED.lock);
      if (!SCALED.map) SCALED.map.emplace();
      (*SCALED.map)[key] = shared;
    }
    return *shared;
  }
  return std::nullopt;
}

}  // namespace bk_core::vfs
