#include "overlay/vfs.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "codecs/picture_formats.h"
#include "files/fsutil.h"
#include "text.h"

namespace bk_core::vfs {

// Stored with release by mount/unmount and read with acquire here, so a query that sees false can
// skip the lock entirely.
std::atomic<bool> MOUNTED{false};
std::atomic<bool> ART{false};
Locked VFS;
Cache SCALED;

namespace {

// The path's components as the system splits them: repeated separators and
// "." components vanish, a root is "/".
std::vector<std::string> components(const fs::path& p) {
  std::vector<std::string> out;
  for (const auto& c : p) {
    const std::string& s = c.native();
    if (s.empty() || s == ".") continue;
    out.push_back(s);
  }
  return out;
}

// Returns 2 for a folder (the root itself or any key in `dirs`), 1 for a file in some layer's
// plain `files`, and 0 otherwise. `hires_files` is not searched, so a key held only as a
// high-resolution picture answers 0.
std::uint8_t kind_in(const Vfs& v, const fs::path& path) {
  if (components(path) == components(v.root)) return 2;
  auto p = game_rel(v, path);
  if (!p) return 0;
  if (v.dirs.count(*p)) return 2;
  return find(v.layers, *p) ? 1 : 0;
}

// The root maps to the empty key, where mount files the top-level entries. A path outside the root
// or an unknown folder gives an empty list, and the order follows the unordered map.
std::vector<std::pair<std::string, bool>> entries_in(const Vfs& v, const fs::path& folder) {
  std::string key;
  if (components(folder) != components(v.root)) {
    auto p = game_rel(v, folder);
    if (!p) return {};
    key = std::move(*p);
  }
  auto it = v.dirs.find(key);
  if (it == v.dirs.end()) return {};
  std::vector<std::pair<std::string, bool>> out;
  out.reserve(it->second.size());
  for (const auto& [k, e] : it->second) out.push_back(e);
  return out;
}

}  // namespace

std::uint8_t View::kind(const fs::path& path) const {
  // An unlocked view goes through the global state and its lock. A locked view uses the state its
  // holder already locks, and with none held it answers nothing.
  if (!locked) return virtual_kind(path);
  return held ? kind_in(*held, path) : 0;
}

std::vector<std::pair<std::string, bool>> View::entries(const fs::path& folder) const {
  if (!locked) return virtual_entries(folder);
  return held ? entries_in(*held, folder) : std::vector<std::pair<std::string, bool>>{};
}

std::uint8_t virtual_kind(const fs::path& path) {
  if (!MOUNTED.load(std::memory_order_acquire)) return 0;
  std::shared_lock g(VFS.lock);
  return VFS.value ? kind_in(*VFS.value, path) : 0;
}

std::vector<std::pair<std::string, bool>> virtual_entries(const fs::path& folder) {
  if (!MOUNTED.load(std::memory_order_acquire)) return {};
  std::shared_lock g(VFS.lock);
  return VFS.value ? entries_in(*VFS.value, folder) : std::vector<std::pair<std::string, bool>>{};
}

std::string rel_string(const fs::path& path) {
  std::string out;
  bool first = true;
  for (const auto& c : components(path)) {
    if (!first) out += '/';
    out += text::utf8_lossy(c);
    first = false;
  }
  return out;
}

std::optional<std::string> game_rel(const Vfs& v, const fs::path& path) {
  // For example, root "/g" and path "/g//Data/./Pic.PCX" give "data/pic.pcx". A path whose leading
  // components differ from the root's is rejected, and so is the root itself, since its remainder
  // is empty.
  auto root = components(v.root), all = components(path);
  if (all.size() < root.size() || !std::equal(root.begin(), root.end(), all.begin())) return std::nullopt;
  fs::path rest;
  for (std::size_t i = root.size(); i < all.size(); ++i) rest /= all[i];
  std::string s = rel_string(rest);
  std::replace(s.begin(), s.end(), '\\', '/');
  s = text::to_lower(s);
  if (s.empty()) return std::nullopt;
  return s;
}

std::vector<std::string> candidates(const std::string& p) {
  std::vector<std::string> out{p};
  const std::size_t dot = p.rfind('.');
  if (dot == std::string::npos) return out;
  const std::string_view ext = std::string_view(p).substr(dot);
  // A PNG stands in for a classic still picture, an Ogg stream for a WAV.
  if (const auto* format = pictures::by_extension(ext); format && format->classic_still())
    out.push_back(p.substr(0, dot) + std::string(pictures::png().extension));
  else if (ext == ".wav")
    out.push_back(p.substr(0, dot) + ".ogg");
  return out;
}

// The inverse of `candidates`: a PNG name yields one name per classic still extension, ".ogg"
// yields ".wav", and anything else yields nothing.
std::vector<std::string> originals(const std::string& name) {
  std::vector<std::string> out;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return out;
  const std::string_view ext = std::string_view(name).substr(dot);
  const std::string stem = name.substr(0, dot);
  if (ext == pictures::png().extension) {
    for (const auto& format : pictures::all())
      if (format.classic_still()) out.push_back(stem + std::string(format.extension));
  } else if (ext == ".ogg") {
    out.push_back(stem + ".wav");
  }
  return out;
}

std::optional<Hit> find(const std::vector<Layer>& layers, const std::string& p) {
  auto cands = candidates(p);
  // The first match wins, topmost layer first and then in candidate order; only plain `files` are
  // searched.
  for (auto l = layers.rbegin(); l != layers.rend(); ++l) {
    if (l->files.empty()) continue;
    for (const auto& c : cands) {
      auto it = l->files.find(c);
      if (it != l->files.end()) return Hit{&*l, it->second};
    }
  }
  return std::nullopt;
}

std::optional<LayerHit> layer_hit(const Layer& layer, const std::string& p) {
  const pictures::Format* format = pictures::by_name(p);
  // The sheet is tried in the high-resolution files first, then in the plain files, and only then
  // is the animation itself tried. A layer with no plain files stops after the high-resolution
  // check.
  if (format && format->animation) {
    // A sheet of the same name stands in for an animation.
    std::string k = p.substr(0, p.size() - format->extension.size()) + std::string(pictures::png().extension);
    if (auto it = layer.hires_files.find(k); it != layer.hires_files.end()) return LayerHit{2, it->second};
    if (layer.files.empty()) return std::nullopt;
    if (auto it = layer.files.find(k); it != layer.files.end()) return LayerHit{2, it->second};
    if (auto it = layer.files.find(p); it != layer.files.end()) return LayerHit{0, it->second};
    return std::nullopt;
  }
  // Any candidate among the plain files gives kind 0. Only after that may a still picture outside
  // "flics/", "bodies/" and "heads/" take a high-resolution candidate, as kind 1.
  auto cands = candidates(p);
  for (const auto& c : cands)
    if (auto it = layer.files.find(c); it != layer.files.end()) return LayerHit{0, it->second};
  const bool picture = format != nullptr;  // a still: PCX, TGA, BMP or PNG
  bool excluded = p.starts_with("flics/") || p.starts_with("bodies/") || p.starts_with("heads/");
  if (picture && !excluded)
    for (const auto& c : cands)
      if (auto it = layer.hires_files.find(c); it != layer.hires_files.end()) return LayerHit{1, it->second};
  return std::nullopt;
}

}  // namespace bk_core::vfs
