// The layout manifest of the free asset set: one entry per file of the classic
// game folder with its kind and geometry, the sorted list of every pack path
// and the map from a lower-case pack path to what produces it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace bk_core::freeset {

using Rgb = std::array<std::uint8_t, 3>;

// One component of an interface picture.
struct Comp {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  std::uint8_t shape = 0;  // letter of the shape word
  std::uint8_t style = 0;  // first letter of the style word
  std::uint8_t level = 1;  // second character of the style word minus '0'; 1 without one
};

// Geometry of a sprite animation, in the order of its manifest line.
struct Anim {
  std::uint32_t cx = 0, cy = 0;  // anchor as stored in the FLC header: (240 - cx, 240 - cy) in the frame
  std::uint32_t w = 0, h = 0;
  std::uint32_t views = 0;   // 0: a plain animation without views
  std::uint32_t frames = 1;  // per view, at least 1
  std::uint32_t ms = 0;
  std::uint32_t mask = 0;    // carried into the header unchanged
  std::uint32_t speed = 1;   // at least 1
};

struct Picture {  // P
  bool full = false;
  std::uint32_t w = 0, h = 0;
  std::optional<Rgb> key;
  std::vector<Comp> comps;
};
struct AlphaSheet {  // A
  std::uint32_t w = 0, h = 0;
  std::optional<std::size_t> base;  // index of the picture it belongs to
};
struct PaletteSheet {  // L
  std::uint32_t w = 0, h = 0;
};
struct Texture {};  // T
struct Overlay {    // G
  std::uint32_t w = 0, h = 0;
};
struct Sound {  // W
  float secs = 1.0f;
};
struct KeyText {  // K
  std::vector<std::string> keys;
};

// The variant's index is the kind's one-byte tag: P A L F T G W K.
using Item = std::variant<Picture, AlphaSheet, PaletteSheet, Anim, Texture, Overlay, Sound, KeyText>;
inline constexpr std::string_view kKindLetters = "PALFTGWK";

struct Entry {
  std::string name;  // the classic path as the manifest writes it
  Item item;
  char kind() const { return kKindLetters[item.index()]; }
};

// What a pack path resolves to: a manifest entry or a row of TEXT_FILES.
struct Source {
  enum class Kind : std::uint8_t { Entry, Text } kind = Kind::Entry;
  std::size_t index = 0;
  bool operator==(const Source&) const = default;
};

// The fixed text and font files that are not in the manifest.
inline constexpr std::array<std::string_view, 34> TEXT_FILES = {
    "KLEPTO__.TTF",
    "manu3_.TTF",
    "credits.txt",
    "ParklandLighting.txt",
    "DesertLighting.txt",
    "TropicalLighting.txt",
    "LinksLighting.txt",
    "top10.sve",
    "Themes/Standard/progolfers.dta",
    "Themes/Standard/celebrities.dta",
    "Themes/Standard/GxxxxxxxOpeningDay.txt",
    "Themes/Standard/CxxxxxxxClubhouseRumours.txt",
    "Themes/Standard/PxxxxxxxRainCheck.txt",
    "Themes/Standard/LxxxxxxxSecondChances.txt",
    "Themes/Standard/MxxxxxxxTheLostBall.txt",
    "Themes/Standard/SxxxxxxxBirdWatchers.txt",
    "Themes/Standard/HxxxxxxxGardenParty.txt",
    "Themes/Standard/AxxxxxxxTheMulligan.txt",
    "Themes/Standard/FxxxYxxxTheApprentice.txt",
    "Themes/Standard/RxxxxOxxFirstDate.txt",
    "Themes/Standard/XxxxxxxxTimeCapsule.txt",
    "Themes/Standard/CxxxxxxxTheGadget.txt",
    "Themes/Standard/PxxxxxxxThePodcast.txt",
    "Themes/Standard/Joe Pro.glf",
    "Themes/Standard/I.M.Picky.glf",
    "Themes/Standard/Ivana Richman.glf",
    "Themes/Standard/J.P.Bigdome.glf",
    "Themes/Standard/Ada Birdie.chr",
    "Themes/Standard/Bruno Sandwedge.chr",
    "Themes/Standard/Cora Fairweather.chr",
    "Themes/Standard/Dev Longdrive.chr",
    "Themes/Standard/Elsa Greenway.chr",
    "Themes/Standard/Felix Puttnam.chr",
    "Themes/Championship/Robin Fairway.pro",
};

struct Manifest {
  std::vector<Entry> entries;                      // in manifest order
  std::vector<std::string> files;                  // every pack path, sorted by bytes
  std::unordered_map<std::string, Source> map;     // path_key(pack path) -> source

  // Reads a manifest text; malformed lines are skipped, so there is no failure.
  static Manifest parse(std::string_view text);
};

// The embedded manifest text and the process-wide parsed value (parsed once on
// first use, then only read).
std::string_view manifest_text();
const Manifest& manifest();

// Splits a line at every single space; with n words, nothing when n < k + 2,
// else the words between the kind word and the last k joined with single
// spaces, and the last k words.
std::optional<std::pair<std::string, std::vector<std::string>>> split_tail(std::string_view line, std::size_t k);

// An unsigned decimal (optional leading '+'); 0 when it does not read or fit.
std::uint32_t num(std::string_view word);

// Six hexadecimal digits as an RGB triple.
std::optional<Rgb> parse_key(std::string_view word);

// The entry's path inside the free pack.
std::string pack_path(const Entry& entry);

// The key under which the free set files a path and finds it again: the full
// Unicode lower case, the rule every path of the system follows. Pack paths
// and classic names are ASCII, so a key is their ASCII lower case; a caller's
// path goes through the same rule before it is looked up.
std::string path_key(std::string_view path);

}  // namespace bk_core::freeset
