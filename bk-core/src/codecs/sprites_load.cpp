// Loading a sprite: the overlay first, then the disk; the FLC decoded, its
// geometry read and its frames tagged.
#include <algorithm>

#include <fmt/format.h>

#include "codecs/flc.h"
#include "files/fsutil.h"
#include "codecs/sprites.h"
#include "input_limits.h"
#include "text.h"
#include "overlay/vfs.h"

namespace bk_core::sprites {

namespace {

// Sprites and palettes are files of a game folder or a pack, not named by
// the user: regular files within the cap of their kind and the memory
// budget only, so that a FIFO cannot block the load and a device cannot
// fill memory.
std::optional<Bytes> bytes_of(const std::filesystem::path& path, std::uint64_t cap) {
  if (auto o = vfs::read_override(path)) return o;
  return fsutil::imp::read_regular(path, cap);
}

std::string shown(const std::filesystem::path& path) { return text::utf8_lossy(path.native()); }

}  // namespace

Result<Sprite> load_sprite(const std::filesystem::path& path, bool shadow,
                           const std::optional<std::filesystem::path>& palette_file) {
  auto bytes = bytes_of(path, limits::kMaxFlcFile);
  if (!bytes) return err(fmt::format("cannot read {} ({})", shown(path), fsutil::why_unreadable(path)));
  auto flc = flc::decode_flc(*bytes);
  if (!flc) return err(fmt::format("{}: {}", shown(path), flc.error()));
  bytes->clear();
  bytes->shrink_to_fit();

  std::optional<assets::Palette> override;
  if (palette_file)
    if (auto pal = bytes_of(*palette_file, limits::kMaxPictureFile);
        pal && pal->size() >= 769 && (*pal)[pal->size() - 769] == 0x0C) {
      override.emplace();
      std::copy(pal->end() - 768, pal->end(), override->begin());
    }

  Sprite s;
  if (flc->has_views) {
    s.views = flc->views;
    s.frames_per_view = flc->frames_per_view;
    s.anchor.x = static_cast<std::int32_t>(flc->canvas[0] / 2 - flc->anchor[0]);
    s.anchor.y = static_cast<std::int32_t>(flc->canvas[1] / 2 - flc->anchor[1]);
  } else {
    s.views = 1;
    s.frames_per_view = static_cast<std::uint32_t>(flc->frames.size());
    s.anchor.x = static_cast<std::int32_t>(flc->width / 2);
    s.anchor.y = static_cast<std::int32_t>(flc->height);
  }
  s.width = flc->width;
  s.height = flc->height;
  s.ms = flc->ms;
  s.mask = flc->mask;
  s.shadow = shadow;

  std::uint8_t kind = kOther;
  if (shadow) {
    kind = kShadow;
  } else {
    std::string p = text::to_lower(path.native());
    std::replace(p.begin(), p.end(), '\\', '/');
    for (std::string_view folder : {"/male/", "/female/", "/celebs/"})
      if (p.find(folder) != std::string::npos) kind = kPerson;
  }

  // The sprite's frames, and at worst a palette of each, taken while the
  // animation's frames are still held.
  if (!memory::Budget().fits(flc->frames.size() * (sizeof(Frame) + sizeof(assets::Palette) + 64)))
    return err(fmt::format("{}: {}", shown(path), memory::kNoMemory));
  std::shared_ptr<const assets::Palette> last;
  s.frames.reserve(flc->frames.size());
  for (assets::Indexed& f : flc->frames) {
    const assets::Palette& pal = override ? *override : f.palette;
    if (!last || *last != pal) last = std::make_shared<const assets::Palette>(pal);
    s.frames.emplace_back(Paletted{std::move(f.pixels), last, f.width, f.height, kind});
  }
  if (s.frames.empty()) return err(fmt::format("{}: no frames", shown(path)));
  return s;
}

}  // namespace bk_core::sprites
