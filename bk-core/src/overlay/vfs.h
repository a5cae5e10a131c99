// The read-only overlay of content packs over the classic game folder.
// A host mounts layers (folders, ZIP archives, the free asset set), bottom
// first; the overlay then answers which files and folders the layers add and
// the bytes to use for a path under the game folder. Nothing in this program
// mounts it: every query first tests `MOUNTED` and answers "nothing" without
// taking a lock.
//
// Locks: `VFS` is taken for reading by the queries and for writing only by
// mount/unmount; `SCALED` (the cache of shrunk pictures) is only ever taken
// after `VFS` and never while calling out. A query never takes `VFS` again
// while its thread holds it: code that runs under the lock gets the locked
// state passed down (a `View`) instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "files/overlay_view.h"
#include "files/zip.h"
#include "result.h"

namespace bk_core::vfs {

namespace fs = std::filesystem;

// Where a layer's bytes come from.
struct Folder {
  fs::path path;
};
struct Archive {
  std::string prefix;  // put before every name
  std::shared_ptr<const zip::Zip> zip;
};
// What the free asset set makes (`freeset::read`). `read`, when set, stands
// in for the free set's reader (tests use it to avoid drawing real art).
struct FreeSet {
  std::function<std::optional<Bytes>(const std::string&)> read;
};
struct Source {
  std::variant<Folder, Archive, FreeSet> kind;
};

struct Layer {
  std::shared_ptr<const Source> source;
  // Game-relative path (lower case, "/") -> name under which the source holds it.
  std::unordered_map<std::string, std::string> files;
  std::unordered_map<std::string, std::string> hires_files;
  std::uint32_t scale = 1;  // never 0
  std::string name;         // the pack's name, for the host's own use
};

struct Vfs {
  fs::path root;
  std::vector<Layer> layers;  // bottom first
  // Folder key -> (entry key -> (entry name, is a folder)).
  std::unordered_map<std::string, std::unordered_map<std::string, std::pair<std::string, bool>>> dirs;
};

// Process-wide state.
extern std::atomic<bool> MOUNTED;
extern std::atomic<bool> ART;
struct Locked {
  std::shared_mutex lock;
  std::optional<Vfs> value;
};
extern Locked VFS;
struct Cache {
  std::shared_mutex lock;
  std::optional<std::unordered_map<std::string, std::shared_ptr<const Bytes>>> map;
};
extern Cache SCALED;

// Public queries (the folder queries are in files/overlay_view.h).
std::optional<Bytes> read_override(const fs::path& path);

// Pieces of the queries; those taking a Vfs run under its read lock.
std::optional<std::string> game_rel(const Vfs& v, const fs::path& path);
std::vector<std::string> candidates(const std::string& p);
struct Hit {
  const Layer* layer;
  std::string name;
};
std::optional<Hit> find(const std::vector<Layer>& layers, const std::string& p);
struct LayerHit {
  std::uint8_t kind;  // 0 a plain file, 1 a high-resolution picture, 2 a sheet for an animation
  std::string name;
};
std::optional<LayerHit> layer_hit(const Layer& layer, const std::string& p);
std::optional<Bytes> read_source(const Vfs& v, const Source& source, const std::string& name);
std::optional<Bytes> classic_bytes(const Vfs& v, const std::string& p, const fs::path& path, std::size_t below);
std::optional<std::pair<std::uint32_t, std::uint32_t>> art_fits(const Vfs& v, const std::string& p, const fs::path& path,
                                                                std::size_t i, ByteSpan bytes);

// Mounting, for a host (nothing in this program calls it).
struct Pack {
  std::shared_ptr<const Source> source;
  std::uint32_t scale = 1;
  std::string name;
  // The pack paths a free-set layer holds (a folder or archive layer lists
  // its own files).
  std::vector<std::string> free_names;
};
// Builds the overlay from packs, bottom first, and installs it. In every
// pack a file's game-relative path is its name lower-cased with "/"
// separators; with a scale above 1 its PNG pictures are high-resolution
// pictures. Names with a ".." component, absolute names and names holding
// a NUL are left out. Empties the cache of shrunk pictures.
Status mount(const fs::path& root, const std::vector<Pack>& packs, bool classic_art);
void unmount();

}  // namespace bk_core::vfs
