#include "freeset/baked.h"

#include <algorithm>

#include "freeset/util.h"

namespace bk_core::freeset::baked {

std::span<const File> table() { return {}; }

std::optional<std::span<const std::uint8_t>> find(std::span<const File> files, std::string_view path) {
  std::string key = util::lower(path);
  std::replace(key.begin(), key.end(), '\\', '/');
  auto it = std::lower_bound(files.begin(), files.end(), key,
                             [](const File& f, const std::string& k) { return f.name < k; });
  if (it == files.end() || it->name != key) return std::nullopt;
  return it->bytes;
}

std::optional<std::span<const std::uint8_t>> get(std::string_view path) { return find(table(), path); }

}  // namespace bk_core::freeset::baked
