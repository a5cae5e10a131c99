// The kit's view of the rest of the library.
#include "kit_deps.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "bmp.h"
#include "freeset/mod.h"
#include "fsutil.h"
#include "pcx.h"
#include "png.h"
#include "text.h"
#include "tga.h"

namespace bktool::kit::deps {

namespace fs = std::filesystem;

// Looks the path up in the free set and copies the answer's kind, size, views and frame count into
// the kit's own type; a path the free set has no reference for gives nothing.
std::optional<Free> free_answer(std::string_view path) {
  auto e = bk_core::freeset::reference(path);
  if (!e) return std::nullopt;
  using K = bk_core::freeset::Expected::Kind;
  Free f;
  switch (e->kind) {
    case K::Picture: f.kind = Free::Picture; break;
    case K::Alpha: f.kind = Free::Alpha; break;
    case K::Palette: f.kind = Free::Palette; break;
    case K::Sprite: f.kind = Free::Sprite; break;
    case K::Texture: f.kind = Free::Texture; break;
    case K::Overlay: f.kind = Free::Overlay; break;
  }
  f.width = e->w;
  f.height = e->h;
  f.views = e->views;
  f.frames = e->frames;
  return f;
}

// Interim: until the shared folder walk lands. Files below the folder,
// sorted component by component; a folder already on the way down (a link
// loop) is not entered again.
std::vector<fs::path> walk(const fs::path& folder) {
  std::vector<fs::path> files;
  // Each pending folder carries the device and inode of every folder on its own way down, so only
  // a true loop is cut; a folder reached by two different routes is walked once per route.
  std::vector<std::pair<fs::path, std::vector<std::pair<dev_t, ino_t>>>> stack;
  stack.push_back({folder, {}});
  while (!stack.empty()) {
    auto [dir, above] = std::move(stack.back());
    stack.pop_back();
    struct stat st {};
    // stat follows links, so a folder that cannot be stat'ed is skipped without a word, and a link
    // to a folder is entered like the folder itself.
    if (::stat(dir.c_str(), &st) != 0) continue;
    std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    if (std::find(above.begin(), above.end(), id) != above.end()) continue;
    above.push_back(id);
    for (fs::path& e : bk_core::fsutil::imp::list(dir)) {
      struct stat es {};
      // A child whose stat fails, such as a broken link, is kept as a file rather than dropped.
      if (::stat(e.c_str(), &es) == 0 && S_ISDIR(es.st_mode))
        stack.push_back({std::move(e), above});
      else
        files.push_back(std::move(e));
    }
  }
  // Comparing paths part by part puts "a/b" before "a-b", although the plain strings would order
  // them the other way because '-' sorts before '/'.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](const fs::path& x, const fs::path& y) { return x.native() < y.native(); });
  });
  return files;
}

// Interim: until the shared loose lookup lands. Each part keeps its exact
// form when it exists, else takes the first entry whose lower-cased name
// (spaces as "_") matches; no match gives the plainly joined path.
fs::path resolve(const fs::path& base, const std::string& key) {
  std::vector<std::string> parts;
  // Splits on "/" and drops empty parts, so "gfx//a.pcx" and "/gfx/a.pcx" both give ["gfx",
  // "a.pcx"], and an empty key gives no parts and so resolves to the base itself.
  for (std::size_t a = 0; a <= key.size();) {
    std::size_t b = key.find('/', a);
    if (b == std::string::npos) b = key.size();
    if (b > a) parts.push_back(key.substr(a, b - a));
    a = b + 1;
  }
  fs::path direct = base;
  for (const auto& p : parts) direct /= p;
  // When the exact path exists, it is used without any folder listing.
  if (bk_core::fsutil::imp::exists(direct)) return direct;
  auto loose = [](std::string_view n) {
    std::string l = bk_core::text::to_lower(n);
    std::replace(l.begin(), l.end(), ' ', '_');
    return l;
  };
  fs::path cur = base;
  for (const auto& p : parts) {
    if (bk_core::fsutil::imp::exists(cur / p)) {
      cur /= p;
      continue;
    }
    const std::string want = loose(p);
    bool found = false;
    // The first listed entry that matches wins; for example, "Big Sky.PCX" on disk matches the
    // part "big_sky.pcx".
    for (const fs::path& e : bk_core::fsutil::imp::list(cur))
      if (loose(bk_core::text::utf8_lossy(e.filename().native())) == want) {
        cur = e;
        found = true;
        break;
      }
    // A single unmatched part makes the whole lookup give the plain joined path, not the part
    // found so far.
    if (!found) return direct;
  }
  return cur;
}

// Nothing in this program mounts the overlay, so it holds nothing.
std::optional<bk_core::Bytes> overlay_read(const fs::path&) { return std::nullopt; }

// Interim: until the shared header reader lands.
std::optional<std::pair<std::uint32_t, std::uint32_t>> picture_size(bk_core::ByteSpan b) {
  using P = std::pair<std::uint32_t, std::uint32_t>;
  if (b.size() < 8) return std::nullopt;
  if (bk_core::png::has_signature(b)) {
    // The width and height are read from IHDR, big-endian, after the 8-byte signature and the
    // chunk's length and type.
    if (b.size() < 24) return std::nullopt;
    return P{bk_core::load_u32be(b.data() + 16), bk_core::load_u32be(b.data() + 20)};
  }
  if (b.size() < 12) return std::nullopt;
  if (std::memcmp(b.data(), "RIFF", 4) == 0) {
    if (std::memcmp(b.data() + 8, "WEBP", 4) != 0) return std::nullopt;
    auto p = bk_core::png::decode_image(b);
    if (!p) return std::nullopt;
    return P{p->width, p->height};
  }
  // A 128-byte header starting with 0x0A is taken as PCX, with inclusive corners: 0,0 to 319,199
  // gives 320 by 200.
  if (b.size() >= 128 && b[0] == 0x0A) {
    const std::uint32_t x0 = bk_core::load_u16le(b.data() + 4), y0 = bk_core::load_u16le(b.data() + 6);
    const std::uint32_t x1 = bk_core::load_u16le(b.data() + 8), y1 = bk_core::load_u16le(b.data() + 10);
    if (x1 < x0 || y1 < y0) return std::nullopt;
    return P{x1 - x0 + 1, y1 - y0 + 1};
  }
  // BMP stores a negative height for top-down rows: 0xFFFFFF38 is -200 and gives 200; widening to
  // 64 bits keeps the most negative value from overflowing.
  auto abs32 = [](std::uint32_t v) {
    const std::int64_t s = static_cast<std::int32_t>(v);
    return static_cast<std::uint32_t>(s < 0 ? -s : s);
  };
  if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M')
    return P{abs32(bk_core::load_u32le(b.data() + 18)), abs32(bk_core::load_u32le(b.data() + 22))};
  // Tested last because its signature is the weakest: no colour map and image type 2 or 10, with
  // the width at 12 and the height at 14.
  if (b.size() >= 18 && b[1] == 0 && (b[2] == 2 || b[2] == 10))
    return P{bk_core::load_u16le(b.data() + 12), bk_core::load_u16le(b.data() + 14)};
  return std::nullopt;
}

std::optional<bk_core::assets::Rgba> decode_png(bk_core::ByteSpan bytes) { return bk_core::png::decode_png(bytes); }

std::optional<bk_core::Bytes> encode_png(const bk_core::assets::Rgba& picture) {
  return bk_core::png::encode_png(picture);
}

// Interim: until the shared enlarger lands. Each pixel becomes a block of
// factor x factor copies.
bk_core::assets::Rgba upscale(const bk_core::assets::Rgba& p, std::uint32_t factor) {
  // A factor of 0 is treated as 1, so the picture is copied unchanged.
  const std::uint32_t f = factor == 0 ? 1 : factor;
  auto out = bk_core::assets::Rgba::make(p.width * f, p.height * f);
  for (std::size_t y = 0; y < out.height; ++y)
    for (std::size_t x = 0; x < out.width; ++x)
      std::memcpy(&out.pixels[(y * out.width + x) * 4], &p.pixels[((y / f) * p.width + x / f) * 4], 4);
  return out;
}

// Chooses the decoder by the key's ending, which must already be lower-case; any other ending,
// including an empty key, is decoded as PCX.
bk_core::Result<bk_core::assets::Rgba> decode_classic(bk_core::ByteSpan bytes, std::string_view lower_key) {
  auto ends = [&](std::string_view e) {
    return lower_key.size() >= e.size() && lower_key.substr(lower_key.size() - e.size()) == e;
  };
  if (ends(".tga")) return bk_core::assets::decode_tga(bytes);
  if (ends(".bmp")) return bk_core::assets::decode_bmp(bytes);
  return bk_core::assets::decode_pcx(bytes);
}

}  // namespace bktool::kit::deps
