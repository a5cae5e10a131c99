// Reads through the overlay, and the mount a host uses to build it.
#include <algorithm>
#include <mutex>

#include "freeset/mod.h"
#include "files/fsutil.h"
#include "input_limits.h"
#include "text.h"
#include "overlay/vfs.h"

namespace bk_core::vfs {
std::optional<Bytes> read_source(const Vfs& v, const Source& source, const std::string& name) {
  if (const auto* f = std::get_if<Folder>(&source.kind)) {
    // The loose lookup asks the overlay again: hand it the state this
    // thread already holds locked. Whatever it finds must still lie inside
    // the pack: a name the mount left out for leading elsewhere may be the
    // loose match of one that has gone since.
    fs::path found = fsutil::resolve(View::of(&v), f->path, name);
    if (fsutil::leads_out(f->path, found)) return std::nullopt;
    return fsutil::read_raw(found, limits::file_cap(text::to_lower(name), limits::kMaxOtherFile));
  }
  if (const auto* a = std::get_if<Archive>(&source.kind)) {
    if (!a->zip) return std::nullopt;
    std::string want = text::to_lower(a->prefix + name);
    for (const auto& [entry, e] : a->zip->entries) {
      (void)e;
      if (text::to_lower(entry) == want) return a->zip->read(entry);
    }
    return std::nullopt;
  }
  const auto& fs = std::get<FreeSet>(source.kind);
  return fs.read ? fs.read(name) : freeset::read(name).as_optional();
}

std::optional<Bytes> read_override(const fs::path& path) {
  if (!MOUNTED.load(std::memory_order_acquire)) return std::nullopt;
  std::shared_lock g(VFS.lock);
  if (!VFS.value) return std::nullopt;
  const Vfs& v = *VFS.value;
  auto p = game_rel(v, path);
  if (!p) return std::nullopt;
  if (ART.load(std::memory_order_acquire)) return classic_bytes(v, *p, path, v.layers.size());
  auto hit = find(v.layers, *p);
  if (!hit) return std::nullopt;
  return read_source(v, *hit->layer->source, hit->name);
}

namespace {

// The names a pack's source holds, relative to the pack.
std::vector<std::string> source_names(const Pack& pack) {
  std::vector<std::string> out;
  if (const auto* f = std::get_if<Folder>(&pack.source->kind)) {
    // The disk alone: an overlay mounted now must not lend the pack files
    // that its own folder does not hold; and a pack is someone else's, so
    // nothing that its links lead to elsewhere is the pack's.
    for (const auto& file : fsutil::walk(View::of(nullptr), f->path, fsutil::Links::Inside)) {
      fs::path rel = file.lexically_relative(f->path);
      out.push_back(text::utf8_lossy(rel.native()));
    }
  } else if (const auto* a = std::get_if<Archive>(&pack.source->kind)) {
    if (!a->zip) return out;
    std::string prefix = text::to_lower(a->prefix);
    for (const auto& [entry, e] : a->zip->entries) {
      (void)e;
      if (entry.empty() || entry.back() == '/') continue;  // a folder entry
      if (entry.size() < a->prefix.size() || text::to_lower(entry.substr(0, a->prefix.size())) != prefix) continue;
      out.push_back(entry.substr(prefix.size()));
    }
  } else {
    out = pack.free_names;
  }
  return out;
}

}  // namespace

Status mount(const fs::path& root, const std::vector<Pack>& packs, bool classic_art) {
  Vfs v;
  v.root = root;
  for (const auto& pack : packs) {
    if (!pack.source) return err(pack.name + ": no source");
    if (pack.scale == 0) return err(pack.name + ": a scale of 0");
    Layer layer;
    layer.source = pack.source;
    layer.scale = pack.scale;
    layer.name = pack.name;
    for (const auto& name : source_names(pack)) {
      if (!zip::safe_name(name)) continue;
      // Parts of the name as stored, and the key made of their lower-cased
      // forms. "." parts vanish as they do in a path ("Data/./x.pcx" is
      // "data/x.pcx"); the stored name stays for reading the source.
      std::vector<std::string> parts;
      bool empty_part = false, dot_last = false;
      std::size_t start = 0;
      while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        empty_part |= part.empty();
        dot_last = part == ".";
        if (!dot_last) parts.push_back(std::move(part));
        start = end + 1;
      }
      if (empty_part || dot_last) continue;  // "Data/." names a folder, as "Data/" does
      std::string key;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string low = text::to_lower(parts[i]);
        v.dirs[key].try_emplace(low, parts[i], i + 1 < parts.size());
        if (!key.empty()) key += '/';
        key += low;
      }
      bool hires = pack.scale > 1 && key.size() > 4 && key.ends_with(".png");
      (hires ? layer.hires_files : layer.files).emplace(key, name);
    }
    v.layers.push_back(std::move(layer));
  }
  {
    std::unique_lock g(VFS.lock);
    VFS.value = std::move(v);
    ART.store(classic_art, std::memory_order_release);
    MOUNTED.store(true, std::memory_order_release);
    // Overlay first, then the cache.
    std::unique_lock c(SCALED.lock);
    SCALED.map.reset();
  }
  return {};
}

void unmount() {
  std::unique_lock g(VFS.lock);
  MOUNTED.store(false, std::memory_order_release);
  ART.store(false, std::memory_order_release);
  VFS.value.reset();
  std::unique_lock c(SCALED.lock);
  SCALED.map.reset();
}

}  // namespace bk_core::vfs
