// What the file layer asks of the overlay of content packs: whether a path
// is one of its files or folders, and what it adds to a folder. Loose lookup,
// listing and walking consult these; the overlay (overlay/vfs.h) answers
// them, and answers "nothing" while nothing is mounted, which in this
// program is always.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace bk_core::vfs {

struct Vfs;

// The overlay as a caller sees it: either by taking the read lock for each
// query (the default), or through a state whose read lock the caller already
// holds (`held`, possibly null when nothing is installed).
struct View {
  const Vfs* held = nullptr;
  bool locked = false;
  static View of(const Vfs* v) { return View{v, true}; }
  std::uint8_t kind(const std::filesystem::path& path) const;
  std::vector<std::pair<std::string, bool>> entries(const std::filesystem::path& folder) const;
};

// 0 when the overlay knows nothing of the path, 1 for a file, 2 for a folder.
std::uint8_t virtual_kind(const std::filesystem::path& path);
// The names (as stored) the overlay adds to a folder, each with a flag that
// tells a folder.
std::vector<std::pair<std::string, bool>> virtual_entries(const std::filesystem::path& folder);
// The lower-case names of a folder's own files that a name the overlay adds
// (lower case too) stands in for: the classic stills for a PNG, the WAV for
// an Ogg stream. A folder lists such a name once, as its original.
std::vector<std::string> originals(const std::string& name);
// The path's components as text (invalid UTF-8 replaced) joined by "/": the
// form in which the overlay compares paths.
std::string rel_string(const std::filesystem::path& path);

}  // namespace bk_core::vfs
