#include "kit.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "codecs/picture_formats.h"
#include "codecs/png.h"
#include "codecs/scale.h"
#include "codecs/sprites.h"
#include "commands.h"
#include "files/fsutil.h"
#include "freeset/mod.h"
#include "input_limits.h"
#include "kit_text.h"
#include "overlay/packs.h"
#include "overlay/vfs.h"
#include "text.h"

namespace bktool::kit {

namespace fs = std::filesystem;
using bk_core::Bytes;
using bk_core::ByteSpan;
using bk_core::err;
using bk_core::Result;
using bk_core::Status;
using bk_core::assets::Rgba;
using bk_core::freeset::Expected;

namespace {

std::string lower(std::string_view s) { return bk_core::text::to_lower(s); }

// The format of a classic file by the ending of its lower-cased key, or
// nothing for a file of any other kind.
const bk_core::pictures::Format* classic_format(std::string_view lower_key) {
  const auto* format = bk_core::pictures::by_name(lower_key);
  return format && format->classic ? format : nullptr;
}

// The path of a file below a folder relative to it ("/"-joined, bytes as
// they are), or nothing when it does not lie below it.
std::optional<std::string> raw_key_of(const fs::path& folder, const fs::path& path) {
  auto f = folder.begin(), p = path.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator of the folder
    if (p == path.end() || *p != *f) return std::nullopt;
  }
  std::string key;
  for (; p != path.end(); ++p) {
    if (p->empty()) continue;
    if (!key.empty()) key.push_back('/');
    key += p->native();
  }
  if (key.empty()) return std::nullopt;
  return key;
}

// The stem of a "/"-joined path: all before the last ".". Invalid bytes are
// never a "." or a "/", so a raw path and its key split alike.
std::string stem_of(const std::string& key) { return key.substr(0, std::min(key.size(), key.rfind('.'))); }

bool is_regular(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file's bytes as they are; nothing when it cannot be read.
std::optional<std::string> read_string(const fs::path& p, std::uint64_t cap) {
  auto b = bk_core::fsutil::imp::read_regular(p, cap);
  if (!b) return std::nullopt;
  return std::string(b->begin(), b->end());
}

// Why the pack's manifest cannot be taken: what stands at its name when that
// is no file of text one could mean (a FIFO, a device, a folder, a file too
// large to hold), otherwise that there is none.
std::string no_manifest(const fs::path& pack, const Result<Bytes>& read) {
  const fs::path p = pack / "pack.toml";
  if (auto kind = bk_core::fsutil::special_kind(p))
    return fmt::format("pack.toml in {} is a {}, not a regular file: every pack needs one (see docs/MODDING.md)",
                       pack.string(), *kind);
  // Too large to hold: past a manifest's cap or the budget, whether the
  // stated size or the bytes read tell.
  struct stat st {};
  if (!read && ::stat(p.c_str(), &st) == 0 &&
      (read.error() == std::strerror(ENOMEM) || read.error() == std::strerror(EFBIG) ||
       static_cast<std::uint64_t>(st.st_size) > bk_core::limits::kMaxTomlFile))
    return fmt::format("pack.toml in {} is too large ({} bytes): a pack's manifest is a short text", pack.string(),
                       static_cast<std::uint64_t>(st.st_size));
  return fmt::format("no pack.toml in {}: every pack needs one (see docs/MODDING.md)", pack.string());
}

// True when the text holds nothing but white space and control characters
// (a file of zero bytes, say): no licence can be read in it.
bool holds_no_text(std::string_view t) {
  return bk_core::text::trim_if(t, [](char32_t c) -> bool {
           return c < 0x20 || (c >= 0x7f && c <= 0x9f) || u_isUWhiteSpace(static_cast<UChar32>(c));
         }).empty();
}

// The licence text, from the head of the file that limits::kLicenceHead
// allows; empty when the file cannot be read or its start is not UTF-8 text.
std::string licence_text(const fs::path& p) {
  using bk_core::limits::kLicenceHead;
  auto b = bk_core::fsutil::imp::read_head(p, kLicenceHead);
  if (!b) return {};
  std::string s(b->begin(), b->end());
  // The cut may fall inside a character: its bytes go.
  if (s.size() == kLicenceHead)
    if (std::size_t bad = bk_core::text::first_invalid_utf8(s); bad + 4 > s.size()) s.resize(bad);
  if (!bk_core::text::is_utf8(s)) return {};
  return s;
}

}  // namespace

std::vector<Listed> listing(const fs::path& folder, bk_core::fsutil::Links links, std::vector<std::string>* left_out) {
  std::vector<fs::path> out;
  std::vector<Listed> files;
  for (fs::path& p : bk_core::fsutil::walk(folder, links, left_out ? &out : nullptr))
    if (auto raw = raw_key_of(folder, p)) {
      std::string key = bk_core::text::utf8_lossy(*raw);
      files.push_back(Listed{std::move(key), std::move(*raw), std::move(p)});
    }
  std::sort(files.begin(), files.end(),
            [](const Listed& a, const Listed& b) { return a.key != b.key ? a.key < b.key : a.raw < b.raw; });
  for (const fs::path& p : out)
    if (auto raw = raw_key_of(folder, p)) left_out->push_back(bk_core::text::utf8_lossy(*raw));
  if (left_out) std::sort(left_out->begin(), left_out->end());
  return files;
}

std::vector<std::string> list(const fs::path& folder) {
  std::vector<std::string> keys;
  for (Listed& f : listing(folder)) keys.push_back(std::move(f.key));
  return keys;
}

std::optional<Original> original(const fs::path& path, std::string_view key) {
  if (auto f = bk_core::freeset::reference(key);
      f && (f->kind == Expected::Kind::Alpha || f->kind == Expected::Kind::Palette))
    return std::nullopt;
  std::string lk = lower(key);
  if (lk.starts_with("bodies/") || lk.starts_with("heads/")) return std::nullopt;
  if (const auto* format = classic_format(lk); format && format->animation) {
    // Only a regular file: the loader would block on a FIFO and read a
    // device to its (missing) end.
    if (!bk_core::vfs::read_override(path) && !is_regular(path)) return std::nullopt;
    auto sprite = bk_core::sprites::load_sprite(path, lk.ends_with("shadow.flc"), std::nullopt);
    if (!sprite) return std::nullopt;
    return Original{Original::Sprite{bk_core::hires::Grid::of(*sprite)}};
  }
  if (lk.starts_with("flics/")) return std::nullopt;
  auto bytes = bk_core::vfs::read_override(path);
  if (!bytes) bytes = bk_core::fsutil::imp::read_regular(path, bk_core::limits::kMaxPictureFile);
  if (!bytes) return std::nullopt;
  auto size = bk_core::hires::picture_size(*bytes);
  if (!size) return std::nullopt;
  return Original{Original::Picture{size->first, size->second}};
}

Status write_png(const fs::path& path, const Rgba& picture, bool reference) {
  auto png = bk_core::png::encode_png(picture);
  if (!png && png.error() == bk_core::memory::kNoMemory)
    return err(fmt::format("cannot write {}: {}", path.string(), png.error()));
  if (!png) return err("empty picture");
  if (reference) return write(path, with_marker(*png));
  return write(path, *png);
}

// ---------------------------------------------------------------- pack-check

namespace {

// A link of the pack, to a file or a folder, whose target lies elsewhere.
std::string led_out(std::string_view key) {
  return fmt::format("{}: a link out of the pack: a pack is read only inside its own folder, so put the file or "
                     "folder itself there",
                     key);
}

struct Classic {
  bool sheet = false;
  std::uint32_t width = 0, height = 0;  // a picture
  std::uint32_t views = 1, frames = 1;  // a sheet, with width and height as the frame size
  std::string candidate;                // the name that decided
};

// The free set's answer for a name, as the checker measures it: a picture,
// a sheet, decisively nothing (alpha and palette sheets), or no answer.
std::optional<std::optional<Classic>> from_free_set(const std::string& candidate) {
  auto f = bk_core::freeset::reference(candidate);
  if (!f) return std::nullopt;
  Classic c;
  c.candidate = candidate;
  switch (f->kind) {
    case Expected::Kind::Picture:
    case Expected::Kind::Overlay: c.width = f->w, c.height = f->h; return std::optional<Classic>(c);
    case Expected::Kind::Texture: c.width = c.height = 64; return std::optional<Classic>(c);
    case Expected::Kind::Sprite:
      c.sheet = true, c.width = f->w, c.height = f->h, c.views = f->views, c.frames = f->frames;
      return std::optional<Classic>(c);
    default: return std::optional<Classic>();
  }
}

std::optional<Classic> find_classic(const std::string& base, const std::optional<fs::path>& game) {
  for (const bk_core::pictures::Format& format : bk_core::pictures::all()) {
    if (format.extension.empty()) continue;
    std::string candidate = base + std::string(format.extension);
    if (game) {
      fs::path p = bk_core::fsutil::resolve(*game, candidate);
      if (bk_core::fsutil::imp::exists(p)) {
        auto o = original(p, candidate);
        if (!o) return std::nullopt;
        Classic c;
        c.candidate = candidate;
        if (auto* pic = std::get_if<Original::Picture>(&o->value)) {
          c.width = pic->width, c.height = pic->height;
        } else {
          const auto& g = std::get<Original::Sprite>(o->value).grid;
          c.sheet = true, c.views = g.rows, c.frames = g.cols, c.width = g.cell_w, c.height = g.cell_h;
        }
        return c;
      }
    }
    if (auto answer = from_free_set(candidate)) return *answer;
  }
  return std::nullopt;
}

enum class Role { Plain, Mask, Variant };

void check_png(Report& r, const fs::path& pack, const std::optional<fs::path>& game, const Listed& file,
               std::uint64_t scale, const std::set<std::string>& lower_keys) {
  const std::string& key = file.key;
  const std::string rel = key.substr(4), lrel = lower(rel);
  auto bytes = bk_core::fsutil::imp::read_regular(file.path, bk_core::limits::kMaxPictureFile);
  if (!bytes) return r.errors.push_back(fmt::format("{}: cannot read it", key));
  if (is_reference(*bytes))
    return r.errors.push_back(
        fmt::format("{}: a reference picture of QX's art from the starter kit: it must not be in the pack", key));
  auto picture = bk_core::png::decode_png(*bytes);
  if (!picture && picture.error() == bk_core::memory::kNoMemory)
    return r.errors.push_back(fmt::format("{}: {}", key, picture.error()));
  if (!picture)
    return r.errors.push_back(
        fmt::format("{}: not a PNG the game reads: save it as PNG, 8 bits per channel, RGBA, not interlaced", key));
  if (bytes->size() < 26 || (*bytes)[25] != 6)
    r.warnings.push_back(
        fmt::format("{}: not RGBA (the game reads it, but RGBA with an alpha channel is recommended)", key));
  if ((lrel.starts_with("bodies/") || lrel.starts_with("heads/")) && scale > 1)
    return r.errors.push_back(fmt::format(
        "{}: pictures under Bodies/ and Heads/ are recoloured from their palette indices and cannot be in a "
        "high-resolution pack",
        key));

  // The sheet's name; the same cut of the raw path names its file.
  auto sheet_of = [](const std::string& rel_path, std::string* palette, Role* role) {
    std::string stem = stem_of(rel_path);
    if (stem.ends_with(".mask")) {
      if (role) *role = Role::Mask;
      return stem.substr(0, stem.size() - 5);
    }
    if (auto tilde = stem.find('~'); tilde != std::string::npos) {
      if (role) *role = Role::Variant;
      if (palette) *palette = stem.substr(tilde + 1);
      return stem.substr(0, tilde);
    }
    return stem;
  };
  std::string palette;
  Role role = Role::Plain;
  const std::string base = sheet_of(rel, &palette, &role);
  const std::string raw_base = sheet_of(file.raw.substr(4), nullptr, nullptr);
  if (role != Role::Plain && !lower_keys.count(lower("gfx/" + base + ".png")))
    return r.errors.push_back(fmt::format("{}: there is no sheet gfx/{}.png for it", key, base));

  auto classic = find_classic(base, game);
  if (!classic)
    return r.warnings.push_back(fmt::format(
        "{}: no original picture or sprite is called {} (check the folder and the spelling; the game will not use it)",
        key, base));

  const std::uint64_t w = picture->width, h = picture->height;
  if (!classic->sheet) {
    if (role != Role::Plain)
      r.warnings.push_back(
          fmt::format("{}: masks and variants are for sprite sheets; {} is a picture", key, classic->candidate));
    else if (w != classic->width * scale || h != classic->height * scale)
      r.errors.push_back(fmt::format("{} is {}x{}: it replaces {} ({}x{}), so at {}x it must be {}x{}", key, w, h,
                                     classic->candidate, classic->width, classic->height, scale,
                                     classic->width * scale, classic->height * scale));
    return;
  }

  std::uint64_t fw = classic->width, fh = classic->height, views = classic->views, frames = classic->frames;
  // A description that leads out of the pack is none of the pack's (and has
  // been reported as a link out); one that is not UTF-8 goes to the reader,
  // which says where.
  const fs::path description = pack / (file.raw.substr(0, 4) + raw_base + ".json");
  if (auto json = bk_core::fsutil::leads_out(pack, description)
                      ? std::nullopt
                      : read_string(description, bk_core::limits::kMaxJsonFile)) {
    auto d = bk_core::hires::SheetJson::parse(*json);
    if (!d) {
      r.errors.push_back(fmt::format("gfx/{}.json: {}", base, d.error()));
    } else {
      if (d->frame) fw = d->frame->first, fh = d->frame->second;
      if (d->views) views = *d->views;
      if (d->frames) frames = *d->frames;
    }
  }
  const std::uint64_t need_w = frames * fw * scale, need_h = views * fh * scale;
  if (w != need_w || h != need_h)
    r.errors.push_back(fmt::format(
        "{} is {}x{}: {} has {} views of {} frames of {}x{}, so at {}x the sheet must be {}x{} ({} frames across, {} "
        "views down, each {}x{})",
        key, w, h, classic->candidate, views, frames, fw, fh, scale, need_w, need_h, frames, views, fw * scale,
        fh * scale));

  if (role == Role::Variant) {
    std::size_t slash = base.rfind('/');
    std::string file = (slash == std::string::npos || slash == 0) ? palette + ".pcx"
                                                                   : base.substr(0, slash) + "/" + palette + ".pcx";
    auto f = bk_core::freeset::reference(file);
    if (!f || f->kind != Expected::Kind::Palette)
      r.warnings.push_back(fmt::format("{}: there is no palette file {} for this variant", key, file));
  }
}

}  // namespace

Report pack_check(const fs::path& pack, const std::optional<fs::path>& game) {
  Report r;
  // A pack comes from someone else: it is read only inside its folder, and
  // no file that a link of it leads to elsewhere on this machine is read or
  // quoted.
  if (bk_core::fsutil::leads_out(pack, pack / "pack.toml")) {
    r.errors.push_back(led_out("pack.toml"));
    return r;
  }
  auto bytes = bk_core::fsutil::imp::read_regular_or_error(pack / "pack.toml", bk_core::limits::kMaxTomlFile);
  std::optional<std::string> text;
  if (bytes) text.emplace(bytes->begin(), bytes->end());
  if (!text || !bk_core::text::is_utf8(*text)) {
    r.errors.push_back(no_manifest(pack, bytes));
    return r;
  }
  auto manifest = bk_core::packs::Manifest::parse(*text);
  if (!manifest) {
    r.errors.push_back(manifest.error());
    return r;
  }
  const std::uint64_t scale = manifest->scale;
  if (bk_core::text::trim(manifest->license).empty())
    r.errors.push_back(
        "pack.toml has no `license`: put the SPDX id of your licence there, e.g. license = \"CC-BY-SA-4.0\"");

  std::vector<std::string> out;
  const std::vector<Listed> files = listing(pack, bk_core::fsutil::Links::Inside, &out);
  for (const std::string& key : out) r.errors.push_back(led_out(key));
  static constexpr std::array<std::string_view, 7> kLicence = {"license",     "licence",     "license.md", "licence.md",
                                                               "license.txt", "licence.txt", "copying"};
  auto licence = std::find_if(files.begin(), files.end(), [](const Listed& f) {
    return std::find(kLicence.begin(), kLicence.end(), lower(f.key)) != kLicence.end();
  });
  if (licence == files.end()) {
    r.errors.push_back("no LICENSE file: add the full text of your art's licence as LICENSE");
  } else if (auto kind = bk_core::fsutil::special_kind(licence->path)) {
    r.errors.push_back(fmt::format("{} is a {}, not a regular file: replace it with the text of your licence",
                                   licence->key, *kind));
  } else {
    std::string t = licence_text(licence->path);
    if (t.find("REPLACE THIS FILE") != std::string::npos || bk_core::text::trim(t).empty())
      r.errors.push_back("LICENSE is still the kit's placeholder: replace it with the text of your licence");
    else if (holds_no_text(t))
      r.errors.push_back(fmt::format("{} holds no text: replace it with the text of your licence", licence->key));
  }
  if (manifest->kind == bk_core::packs::Kind::Base && scale > 1)
    r.errors.push_back("a base set cannot have scale > 1 (the engine reads its sizes from it): make it a mod");

  std::set<std::string> lower_keys;
  for (const auto& f : files) lower_keys.insert(lower(f.key));

  for (const Listed& file : files) {
    const std::string& key = file.key;
    std::string lk = lower(key);
    if (!lk.starts_with("gfx/")) {
      if (lk.ends_with(".png")) {
        auto b = bk_core::fsutil::imp::read_regular(file.path, bk_core::limits::kMaxPictureFile);
        if (b && is_reference(*b))
          r.errors.push_back(fmt::format(
              "{}: a reference picture of QX's art from the starter kit: it must not be in the pack", key));
      }
      continue;
    }
    ++r.files;
    std::string rel = key.substr(4);
    std::string lrel = lower(rel);
    if (lrel.ends_with(".guide.png")) {
      r.errors.push_back(fmt::format("{}: a guide layer from the starter kit: leave it out of the pack", key));
    } else if (lrel.ends_with(".json")) {
      std::string sheet = lower("gfx/" + rel.substr(0, rel.rfind('.')) + ".png");
      if (!lower_keys.count(sheet)) r.warnings.push_back(fmt::format("{}: there is no sheet {} for it", key, sheet));
    } else if (!lrel.ends_with(".png")) {
      if (scale > 1 && classic_format(lrel))
        r.errors.push_back(fmt::format(
            "{}: a pack with scale = {} takes its pictures and sprites as PNG only (this file would be ignored)", key,
            scale));
    } else {
      check_png(r, pack, game, file, scale, lower_keys);
    }
  }
  if (r.files == 0) r.warnings.push_back("no files under gfx/: put your pictures there (gfx/<path of the original>.png)");
  return r;
}

// ------------------------------------------------------------------- hd-kit

namespace {

// What is too large for a PNG and in which file; a smaller scale is
// suggested only where there is one.
std::optional<std::string> too_big(const std::string& key, std::string_view what, std::uint64_t w, std::uint64_t h,
                                   std::uint32_t scale) {
  using bk_core::limits::kMaxSide;
  if (w <= kMaxSide && h <= kMaxSide) return std::nullopt;
  return fmt::format("{}: {} would be {}x{}, more than the {} pixels a side a PNG may have here{}", key, what, w, h,
                     kMaxSide, scale > 1 ? " (try a smaller --scale)" : "");
}

// "{}: not enough memory" (the key) when `need` more bytes do not fit the
// memory budget.
std::optional<std::string> short_of(const std::string& key, std::uint64_t need) {
  if (bk_core::memory::Budget().fits(need)) return std::nullopt;
  return fmt::format("{}: {}", key, bk_core::memory::kNoMemory);
}

void put(Rgba& p, std::int64_t x, std::int64_t y, const std::array<std::uint8_t, 4>& c) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  std::size_t at = (static_cast<std::size_t>(y) * p.width + static_cast<std::size_t>(x)) * 4;
  std::copy(c.begin(), c.end(), p.pixels.begin() + static_cast<std::ptrdiff_t>(at));
}

// The frame grid in blue and each frame's ground point as a red cross.
Rgba guide(const bk_core::hires::Grid& g, std::int64_t s) {
  const std::int64_t cw = std::int64_t{g.cell_w} * s, ch = std::int64_t{g.cell_h} * s, half = s / 2;
  Rgba p = Rgba::make(static_cast<std::uint32_t>(g.cols * cw), static_cast<std::uint32_t>(g.rows * ch));
  constexpr std::array<std::uint8_t, 4> kBlue = {40, 120, 255, 200}, kRed = {255, 30, 30, 255};
  const std::int64_t ax = g.anchor_x, ay = g.anchor_y;
  for (std::int64_t r = 0; r < g.rows; ++r)
    for (std::int64_t c = 0; c < g.cols; ++c) {
      const std::int64_t x0 = c * cw, y0 = r * ch;
      for (std::int64_t x = x0; x < x0 + cw; ++x) put(p, x, y0, kBlue), put(p, x, y0 + ch - 1, kBlue);
      for (std::int64_t y = y0; y < y0 + ch; ++y) put(p, x0, y, kBlue), put(p, x0 + cw - 1, y, kBlue);
      for (std::int64_t k = 0; k <= 6 * s; ++k) {
        put(p, x0 + (ax - 3) * s + half + k, y0 + ay * s + half, kRed);
        put(p, x0 + ax * s + half, y0 + (ay - 3) * s + half + k, kRed);
      }
    }
  return p;
}

// The classic sprite laid out on one sheet by its own grid, cells without a
// frame left transparent, transparent pixels black.
Result<Rgba> reference_sheet(const bk_core::sprites::Sprite& sprite, const std::string& key, std::uint32_t scale) {
  const auto g = bk_core::hires::Grid::of(sprite);
  if (auto big = too_big(key, scale > 1 ? "the enlarged picture" : "the sprite sheet", std::uint64_t{g.cols} * g.cell_w * scale,
                         std::uint64_t{g.rows} * g.cell_h * scale, scale))
    return err(*big);
  // The sheet, and a frame with the copy its colours bleed from.
  if (auto s = short_of(key, 4 * (std::uint64_t{g.cols} * g.cell_w * g.rows * g.cell_h +
                                  2 * std::uint64_t{sprite.width} * sprite.height)))
    return err(*s);
  Rgba sheet = Rgba::make(g.cols * g.cell_w, g.rows * g.cell_h);
  const std::uint64_t cells = std::uint64_t{g.rows} * g.cols;
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(sprite.frames.size(), cells));
  for (std::size_t i = 0; i < count; ++i) {
    const Rgba f = sprite.frame(i);
    const std::size_t row = i / g.cols, col = i % g.cols;
    const std::size_t rows = std::min(g.cell_h, f.height), width = std::min(g.cell_w, f.width);
    for (std::size_t y = 0; y < rows; ++y) {
      const std::uint8_t* from = &f.pixels[y * f.width * 4];
      std::uint8_t* to = &sheet.pixels[((row * g.cell_h + y) * sheet.width + col * g.cell_w) * 4];
      std::copy(from, from + width * 4, to);
    }
  }
  for (std::size_t i = 0; i < sheet.pixels.size(); i += 4)
    if (sheet.pixels[i + 3] == 0) sheet.pixels[i] = sheet.pixels[i + 1] = sheet.pixels[i + 2] = 0;
  return sheet;
}

}  // namespace

namespace {

// A classic file to redraw: its key, its path relative to the game folder
// with the bytes as they are (the kit's own files are named from it, so that
// two names differing only in invalid bytes never share one), its full path.
using GameFile = Listed;

// The only-list as lower-cased prefixes without leading and trailing "/".
std::vector<std::string> prefixes_of(const std::vector<std::string>& only) {
  std::vector<std::string> prefixes;
  for (const std::string& o : only) {
    std::string p = lower(o);
    std::replace(p.begin(), p.end(), '\\', '/');
    std::size_t a = p.find_first_not_of('/');
    std::size_t b = p.find_last_not_of('/');
    prefixes.push_back(a == std::string::npos ? std::string() : p.substr(a, b - a + 1));
  }
  return prefixes;
}

// The game's pictures and animations that the only-list keeps, by key.
std::vector<GameFile> game_files(const fs::path& game, const std::vector<std::string>& prefixes) {
  std::vector<GameFile> files;
  for (GameFile& f : listing(game)) {
    const std::string lk = lower(f.key);
    if (!classic_format(lk)) continue;
    const bool kept = prefixes.empty() || std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& pre) {
                        return lk == pre || (lk.starts_with(pre) && lk.size() > pre.size() && lk[pre.size()] == '/');
                      });
    if (kept) files.push_back(std::move(f));
  }
  return files;
}

// What the kit has made so far.
struct Kit {
  fs::path reference;
  std::uint32_t scale = 1;
  std::string checklist = "file,original,kind,width,height,frame_width,frame_height,frames,views,anchor_x,anchor_y\n";
  std::int32_t pictures = 0, sprites = 0;
  std::set<std::string> folders;  // raw, relative to the game folder
};

// The reference picture and its checklist row; nothing when the file does
// not decode (it is skipped), an error that ends the run otherwise.
Result<bool> add_picture(Kit& kit, const GameFile& f, const Original::Picture& pic) {
  const std::string lk = lower(f.key);
  auto bytes = bk_core::fsutil::imp::read_regular_or_error(f.path, bk_core::limits::kMaxPictureFile);
  if (!bytes) return err(fmt::format("{}: {}", f.key, bytes.error()));
  const auto* format = classic_format(lk);  // a still: the animations are sprites
  if (!format) return false;
  auto decoded = format->decode(*bytes, {});
  // A picture that does not decode is skipped; one that memory cannot hold
  // ends the run, rather than leave a kit without it unsaid.
  if (!decoded && decoded.error() == bk_core::memory::kNoMemory)
    return err(fmt::format("{}: {}", f.key, decoded.error()));
  if (!decoded) return false;
  bytes = Bytes();
  const std::uint64_t w = std::uint64_t{decoded->width} * kit.scale, h = std::uint64_t{decoded->height} * kit.scale;
  if (auto big = too_big(f.key, "the enlarged picture", w, h, kit.scale)) return err(*big);
  if (auto s = short_of(f.key, 4 * w * h)) return err(*s);
  if (auto w = write_png(kit.reference / (stem_of(f.raw) + ".png"), bk_core::hires::upscale_nearest(*decoded, kit.scale),
                         true);
      !w)
    return w.take_error();
  kit.checklist += fmt::format("{},{},{},{},{},,,,,,\n", csv_field("gfx/" + stem_of(f.key) + ".png"), csv_field(f.key),
                               lk.starts_with("data/textures/") ? "texture" : "picture",
                               std::uint64_t{pic.width} * kit.scale, std::uint64_t{pic.height} * kit.scale);
  ++kit.pictures;
  return true;
}

// The reference sheet, its guide and its checklist row.
Status add_sprite(Kit& kit, const GameFile& f, const bk_core::hires::Grid& g) {
  const std::string lk = lower(f.key);
  const std::uint32_t scale = kit.scale;
  auto sprite = bk_core::sprites::load_sprite(f.path, lk.ends_with("shadow.flc"), std::nullopt);
  if (!sprite) return err(fmt::format("{}: {}", f.key, sprite.error()));
  auto sheet = reference_sheet(*sprite, f.key, scale);
  if (!sheet) return sheet.take_error();
  if (auto big = too_big(f.key, scale > 1 ? "the enlarged picture" : "the sprite sheet",
                         std::uint64_t{g.cols} * g.cell_w * scale, std::uint64_t{g.rows} * g.cell_h * scale, scale))
    return err(*big);
  const std::uint64_t enlarged = 4 * std::uint64_t{sheet->width} * scale * sheet->height * scale;
  if (auto s = short_of(f.key, enlarged)) return err(*s);
  const std::string stem = stem_of(f.raw);
  if (auto w = write_png(kit.reference / (stem + ".png"), bk_core::hires::upscale_nearest(*sheet, scale), true); !w)
    return w;
  if (auto s = short_of(f.key, enlarged)) return err(*s);  // the guide, as large
  const std::int64_t s = scale;
  if (auto w = write_png(kit.reference / (stem + ".guide.png"), guide(g, s), false); !w) return w;
  const std::int64_t cw = std::int64_t{g.cell_w} * s, ch = std::int64_t{g.cell_h} * s;
  kit.checklist += fmt::format("{},{},{},{},{},{},{},{},{},{},{}\n", csv_field("gfx/" + stem_of(f.key) + ".png"),
                               csv_field(f.key), lk.ends_with("shadow.flc") ? "shadow" : "sprite", g.cols * cw,
                               g.rows * ch, cw, ch, g.cols, g.rows, g.anchor_x * s + s / 2, g.anchor_y * s + s / 2);
  ++kit.sprites;
  return {};
}

// The fixed texts and the empty folders of the pack template.
Status write_texts(const Kit& kit, const fs::path& out) {
  auto bytes = [](const std::string& t) { return ByteSpan(reinterpret_cast<const std::uint8_t*>(t.data()), t.size()); };
  const std::pair<fs::path, std::string> texts[] = {
      {out / "CHECKLIST.csv", kit.checklist},
      {out / "README.md", kit_readme(kit.scale)},
      {kit.reference / "DO-NOT-SHARE.txt", std::string(kDoNotShare)},
      {out / "template" / "pack.toml", template_manifest(kit.scale)},
      {out / "template" / "README.md", template_readme(kit.scale)},
      {out / "template" / "LICENSE", std::string(kTemplateLicense)},
  };
  for (const auto& [p, t] : texts)
    if (auto w = write(p, bytes(t)); !w) return w;
  for (const std::string& f : kit.folders) {
    fs::path dir = out / "template" / "gfx" / f;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return err(fmt::format("cannot make {}: {}", dir.string(), ec.message()));
  }
  return {};
}

}  // namespace

Result<std::string> hd_kit(const fs::path& game, const fs::path& out, std::uint32_t scale,
                           const std::vector<std::string>& only) {
  if (scale != 1 && scale != 2 && scale != 4) return err(fmt::format("--scale {}: use 1, 2 or 4", scale));
  std::error_code ec;
  if (!fs::is_directory(game, ec)) return err(fmt::format("{} is not a folder", game.string()));
  Kit kit;
  kit.reference = out / "reference";
  kit.scale = scale;
  for (const GameFile& f : game_files(game, prefixes_of(only))) {
    auto o = original(f.path, f.key);
    if (!o) continue;
    if (auto* pic = std::get_if<Original::Picture>(&o->value)) {
      auto added = add_picture(kit, f, *pic);
      if (!added) return added.take_error();
      if (!*added) continue;
    } else if (auto w = add_sprite(kit, f, std::get<Original::Sprite>(o->value).grid); !w) {
      return w.take_error();
    }
    if (auto slash = f.raw.rfind('/'); slash != std::string::npos) kit.folders.insert(f.raw.substr(0, slash));
  }
  if (kit.pictures == 0 && kit.sprites == 0)
    return err(fmt::format("no pictures or sprites found in {} (is it the Larkspin folder?)", game.string()));
  if (auto w = write_texts(kit, out); !w) return w.take_error();
  return fmt::format("{} pictures and {} sprites at {}x -> {} (start with template/ and CHECKLIST.csv)", kit.pictures,
                     kit.sprites, scale, out.string());
}

}  // namespace bktool::kit

namespace bktool {

void cmd_pack_check(const Args& args) {
  std::optional<std::filesystem::path> game;
  if (args.size() > 3) {
    if (args.size() == 4 || args[3] != "--game") fail(fmt::format("unknown option {} (--game DIR)", bk_core::text::echo(args[3])));
    game = args[4];
  }
  kit::Report r = kit::pack_check(args[2], game);
  for (const auto& e : r.errors) print("error: {}", kit::printable(e));
  for (const auto& w : r.warnings) print("warning: {}", kit::printable(w));
  print("{} files checked: {} errors, {} warnings", r.files, r.errors.size(), r.warnings.size());
  if (!r.errors.empty()) {
    if (std::fflush(stdout) != 0) fail("cannot write standard output");
    std::exit(1);
  }
  out("the pack looks good");
}

void cmd_hd_kit(const Args& args) {
  std::uint32_t scale = 4;
  std::vector<std::string> only;
  for (std::size_t i = 4; i < args.size(); i += 2) {
    const std::string& word = args[i];
    if (i + 1 >= args.size() || (word != "--scale" && word != "--only"))
      fail(fmt::format("unknown option {} (--scale N, --only DIR)", bk_core::text::echo(word)));
    const std::string& value = args[i + 1];
    if (word == "--scale") {
      auto n = parse_unsigned(value, UINT32_MAX);
      if (!n) fail(fmt::format("--scale {}: a number", bk_core::text::echo(value)));
      scale = static_cast<std::uint32_t>(*n);
    } else {
      std::size_t start = 0;
      while (true) {
        std::size_t comma = value.find(',', start);
        only.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
  }
  auto r = kit::hd_kit(args[2], folder_arg(args, 3), scale, only);
  if (!r) fail(kit::printable(r.error()));
  out(kit::printable(*r));
}

}  // namespace bktool
