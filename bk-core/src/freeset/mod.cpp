/*
 * Produces the bytes of any free-pack file. read looks up the case-folded pack path in the
 * manifest map, then sends text rows to read_text_file and every other entry to read_entry.
 * read_entry visits the entry's item by kind and tries baked data before drawing, cutting or
 * synthesising the file. write_all writes pack.toml and then each path of manifest().files through
 * read, stopping at the first failure. reference takes the first manifest entry matching a classic
 * path and reports the sizes and sprite facts the pack checker expects.
 */
#include "freeset/mod.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

#include "freeset/baked.h"
#include "freeset/embed.h"
#include "freeset/sound.h"
#include "freeset/texts.h"
#include "freeset/base/util.h"
#include "freeset/base/words.h"
#include "freeset/sprite/sprite.h"
#include "freeset/terrain/terrain.h"
#include "freeset/ui/ui.h"
#include "files/fsutil.h"

namespace bk_core::freeset {
namespace {

// Makes an owned copy so that a caller can keep or move the bytes.
Bytes copy(std::span<const std::uint8_t> s) { return Bytes(s.begin(), s.end()); }

// With no slash, the whole path counts as the last part.
std::string_view last_part(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot: "Sounds/Sail Boat.wav" gives "Sounds/Sail Boat", which read_entry turns
// into the baked key "Sounds/Sail Boat.ogg".
std::string_view stem_of(std::string_view name) {
  auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// row indexes TEXT_FILES. The checks run from most to least general: fonts, lighting, records,
// then fixed file names, then stories. A name that none of them know gives nullopt, which read
// reports as "cannot make".
std::optional<Bytes> read_text_file(std::size_t row) {
  const std::string_view tname = TEXT_FILES[row];
  const std::string ltname = util::lower(tname);
  // A font whose lower-case name starts with "klepto" gets the canvas face; any other font gets
  // the second face.
  if (ltname.ends_with(".ttf")) return copy(ltname.starts_with("klepto") ? embed::canvas_face() : embed::second_face());
  if (ltname.ends_with("lighting.txt")) return text::lighting(theme_of(ltname));
  if (ltname.ends_with(".glf") || ltname.ends_with(".chr") || ltname.ends_with(".pro"))
    return text::record(last_part(ltname));
  // Unlike the checks above, these names are compared with their original letter case.
  const std::string_view file = last_part(tname);
  if (file == "top10.sve") return text::top10();
  if (file == "credits.txt") return text::crlf(text::credits());
  if (file == "progolfers.dta") return text::crlf(text::golfers());
  if (file == "celebrities.dta") return text::crlf(text::celebrities());
  if (auto s = text::story(file)) return text::crlf(*s);
  return std::nullopt;
}

// Merges the lambdas into one visitor, so std::visit calls the lambda taking the item's active
// type. Every type the variant can hold needs a matching lambda for the call to compile.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
// clang 14 does not deduce an aggregate's template arguments by itself.
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// Each kind of entry goes to its producer; a producer that gives nothing
// makes the pack writer stop with "cannot make {}".
std::optional<Bytes> read_entry(const Manifest& m, std::size_t index) {
  const Entry& e = m.entries[index];
  const std::string lname = util::lower(e.name);
  return std::visit(
      Overloaded{
          [&](const Picture& p) -> std::optional<Bytes> {
            // Baked data under the pack path wins. After that comes the rock bank, which needs the
            // picture's size, and finally the UI drawing.
            if (auto b = baked::get(pack_path(e))) return copy(*b);
            if (auto b = tex::bank_rocks(lname, p.w, p.h)) return b;
            return ui::picture(e, lname);
          },
          [&](const AlphaSheet& a) -> std::optional<Bytes> {
            if (auto b = baked::get(pack_path(e))) return copy(*b);
            // An orphan sheet has nothing to draw from, so reading it fails.
            if (!a.base) return std::nullopt;
            return ui::alpha(m.entries[*a.base]);
          },
          [&](const PaletteSheet& l) { return sprite::palette_file(lname, l.w, l.h); },
          [&](const Anim& a) -> std::optional<Bytes> {
            // Baked animations are looked up by entry and lower-case name; if none exists, the
            // sprite is drawn from the entry's animation fields.
            if (auto b = baked::flc(e, lname)) return b;
            return sprite::flc(lname, a);
          },
          [&](const Texture&) { return tex::texture(e.name); },
          [&](const Overlay& g) { return tex::overlay(lname, g.w, g.h); },
          [&](const Sound& w) -> std::optional<Bytes> {
            const std::string_view stem = stem_of(e.name);
            // The baked key is the name without its extension plus ".ogg", in its original case.
            // An alias is tried next, and only then is a sound of the listed length synthesised.
            if (auto b = baked::get(std::string(stem) + ".ogg")) return copy(*b);
            if (auto al = sound::alias(stem))
              if (auto b = baked::get(*al + ".ogg")) return copy(*b);
            return sound::make(lname, w.secs);
          },
          [&](const KeyText& k) -> std::optional<Bytes> { return text::key_text(k.keys, theme_of(lname)); },
      },
      e.item);
}

}  // namespace

// Built once on first call. Colour 0 stays white from the fill, and colours 1 to 3 are the greens,
// so the first green fills bytes 3 to 5. Colour 255 (bytes 765 to 767) is magenta, and the other
// colours remain white.
const std::array<std::uint8_t, 768>& shadow_palette() {
  static const std::array<std::uint8_t, 768> P = [] {
    std::array<std::uint8_t, 768> p;
    p.fill(255);
    const std::uint8_t greens[3][3] = {{170, 230, 170}, {90, 200, 90}, {0, 160, 0}};
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 3; ++c) p[3 * (i + 1) + c] = greens[i][c];
    p[765] = 255;
    p[766] = 0;
    p[767] = 255;
    return p;
  }();
  return P;
}

std::uint32_t name_seed(std::string_view text) {
  // These are the FNV-1a 32-bit offset basis and prime. Folding only A to Z means "LOGO.PCX" and
  // "logo.pcx" give the same seed.
  std::uint32_t h = 0x811c9dc5u;
  for (unsigned char c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    h ^= c;
    h *= 0x01000193u;
  }
  return h;
}

std::uint32_t theme_of(std::string_view p) {
  // Desert is tested first, so a path that matches both desert and tropical gets 1. A path that
  // matches none of the themes is parkland (0).
  if (words::any(p, {"desert", "/des", "/d1", "/d2", "/d3"})) return 1;
  if (words::has(p, "trop")) return 2;
  if (words::has(p, "links")) return 3;
  return 0;
}

Result<Bytes> read(std::string_view path) {
  const Manifest& m = manifest();
  // Callers may pass any letter case.
  auto it = m.map.find(path_key(path));
  if (it == m.map.end()) return err(fmt::format("{} is not in the free pack", path));
  const std::size_t index = it->second.index;
  // For Text sources the index is a row in TEXT_FILES; for any other source it is an entry index
  // into m.entries.
  auto bytes = it->second.kind == Source::Kind::Text ? read_text_file(index) : read_entry(m, index);
  if (!bytes) return err(fmt::format("cannot make {}", path));
  return std::move(*bytes);
}

Result<Written> write_all(const std::filesystem::path& dir) {
  const std::filesystem::path toml = dir / "pack.toml";
  // pack.toml goes first, and its file and size count toward the totals that start below.
  if (!fsutil::imp::write(toml, {reinterpret_cast<const std::uint8_t*>(PACK_TOML.data()), PACK_TOML.size()}))
    return err(fmt::format("cannot write {}", toml.string()));
  Written w{1, PACK_TOML.size()};
  // Files are written in the sorted order of manifest().files. A failure returns at once, leaving
  // the files already written in place.
  for (const auto& path : manifest().files) {
    auto data = read(path);
    if (!data) return data.take_error();
    const std::filesystem::path out = dir / path;
    if (!fsutil::imp::write(out, *data)) return err(fmt::format("cannot write {}", out.string()));
    w.files += 1;
    w.bytes += data->size();
  }
  return w;
}

std::optional<Expected> reference(std::string_view classic_path) {
  std::string key = path_key(classic_path);
  // Classic paths may use backslashes. They are changed to slashes after case folding, so
  // "Flics\Trees\X.flc" and "flics/trees/x.flc" give the same key.
  std::replace(key.begin(), key.end(), '\\', '/');
  // The first entry of each lower-case name, built once.
  static const std::unordered_map<std::string, std::size_t> first = [] {
    std::unordered_map<std::string, std::size_t> f;
    const auto& entries = manifest().entries;
    f.reserve(entries.size());
    // emplace keeps the first index for a repeated key, so any later entry with the same
    // case-folded name is never returned.
    for (std::size_t i = 0; i < entries.size(); ++i) f.emplace(path_key(entries[i].name), i);
    return f;
  }();
  auto found = first.find(key);
  if (found == first.end()) return std::nullopt;
  const Entry& e = manifest().entries[found->second];
  auto sized = [](Expected::Kind kind, std::uint32_t w, std::uint32_t h) {
    Expected x;
    x.kind = kind;
    x.w = w;
    x.h = h;
    return std::optional<Expected>(x);
  };
  return std::visit(
      Overloaded{
          [&](const Picture& p) { return sized(Expected::Kind::Picture, p.w, p.h); },
          [&](const AlphaSheet& a) { return sized(Expected::Kind::Alpha, a.w, a.h); },
          [&](const PaletteSheet&) { return sized(Expected::Kind::Palette, 0, 0); },
          [&](const Anim& a) {
            auto x = sized(Expected::Kind::Sprite, a.w, a.h);
            // A sprite reports at least one view and one frame, even when the manifest lists 0.
            x->views = std::max<std::uint32_t>(a.views, 1);
            x->frames = std::max<std::uint32_t>(a.frames, 1);
            // Subtracting in 64 bits lets a cx above 240 give a negative anchor rather than wrap:
            // cx 250 gives ax -10.
            x->ax = static_cast<std::int32_t>(240 - static_cast<std::int64_t>(a.cx));
            x->ay = static_cast<std::int32_t>(240 - static_cast<std::int64_t>(a.cy));
            x->ms = a.ms;
            return x;
          },
          [&](const Texture&) { return sized(Expected::Kind::Texture, 0, 0); },
          [&](const Overlay& g) { return sized(Expected::Kind::Overlay, g.w, g.h); },
          [](const Sound&) { return std::optional<Expected>(); },
          [](const KeyText&) { return std::optional<Expected>(); },
      },
      e.item);
}

}  // namespace bk_core::freeset
