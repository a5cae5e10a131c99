// Loose lookup, listing with the overlay's entries, walking and the
// explanation of an unreadable file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "files/fsutil.h"
#include "input_limits.h"
#include "text.h"
#include "files/overlay_view.h"

namespace bk_core::fsutil {
namespace fs = std::filesystem;

namespace {

std::string name_text(const fs::path& p) { return text::utf8_lossy(p.filename().native()); }

bool is_dir_following(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> key_parts(std::string_view key) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find('/', start);
    if (end == std::string_view::npos) end = key.size();
    if (end > start) parts.emplace_back(key.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::vector<std::string_view> components(const std::string& s) {
  std::vector<std::string_view> out;
  std::string_view v(s);
  std::size_t start = 0;
  if (!v.empty() && v[0] == '/') {
    out.push_back("/");
    start = 1;
  }
  while (start < v.size()) {
    std::size_t end = v.find('/', start);
    if (end == std::string_view::npos) end = v.size();
    if (end > start) out.push_back(v.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

bool component_less(const fs::path& a, const fs::path& b) {
  auto ca = components(a.native()), cb = components(b.native());
  return std::lexicographical_compare(ca.begin(), ca.end(), cb.begin(), cb.end());
}

std::string loose_name(std::string_view name) {
  std::string s = text::to_lower(name);
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

fs::path resolve(const vfs::View& view, const fs::path& base, std::string_view key) {
  auto parts = key_parts(key);
  fs::path direct = base;
  for (const auto& p : parts) direct /= p;
  auto known = [&](const fs::path& p) { return imp::exists(p) || view.kind(p) != 0; };
  if (known(direct)) return direct;
  fs::path cur = base;
  for (const auto& part : parts) {
    fs::path cand = cur / part;
    if (known(cand)) {
      cur = std::move(cand);
      continue;
    }
    std::string want = loose_name(part);
    bool found = false;
    for (auto& e : list_dir(view, cur)) {
      if (loose_name(name_text(e)) == want) {
        cur = std::move(e);
        found = true;
        break;
      }
    }
    if (!found) return direct;
  }
  return cur;
}

fs::path resolve(const fs::path& base, std::string_view key) { return resolve(vfs::View{}, base, key); }

std::vector<fs::path> list_dir(const vfs::View& view, const fs::path& folder) {
  std::vector<fs::path> out = imp::list(folder);
  auto extra = view.entries(folder);
  if (extra.empty()) return out;
  std::unordered_set<std::string> names;
  for (const auto& e : out) names.insert(text::to_lower(name_text(e)));
  for (const auto& [name, is_dir] : extra) {
    (void)is_dir;
    std::string n = text::to_lower(name);
    if (names.count(n)) continue;
    const auto originals = vfs::originals(n);
    if (std::any_of(originals.begin(), originals.end(), [&](const std::string& o) { return names.count(o) != 0; }))
      continue;
    out.push_back(folder / name);
  }
  return out;
}

std::vector<fs::path> list_dir(const fs::path& folder) { return list_dir(vfs::View{}, folder); }

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// The folder and every folder above it up to "/", by device and inode. The
// system resolves each "..", so a link on the way to the folder leads up
// from where it points, and no path grows with the depth.
std::set<FolderId> folder_and_above(const fs::path& folder) {
  std::set<FolderId> out;
  int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  while (fd >= 0) {
    struct stat st {};
    const bool fresh = ::fstat(fd, &st) == 0 && out.emplace(st.st_dev, st.st_ino).second;  // "/" is its own ".."
    const int up = fresh ? ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    ::close(fd);
    fd = up;
  }
  return out;
}

bool is_link(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

std::vector<fs::path> walk(const vfs::View& view, const fs::path& folder, Links links) {
  // Each folder is listed once per walk: a real one by device and inode, one
  // that only the overlay has by its lower-cased path. Links that reach a
  // folder again, above or beside, add nothing, so neither a loop nor links
  // that double at every level can make the walk endless or exponential.
  std::set<FolderId> real;
  std::set<std::string> virtual_only;
  auto first_visit = [&](const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return real.emplace(st.st_dev, st.st_ino).second;
    return virtual_only.insert(text::to_lower(vfs::rel_string(p))).second;
  };
  // A folder that is the walked one or lies above it is never entered (a
  // link to "..", to "/" or to /proc/<pid>/root): all beside the walked
  // folder would be walked once. Where links must stay inside, a link that
  // does not lead below the walked folder is not entered either. Such a
  // folder is no file of the walk either.
  const std::set<FolderId> above = folder_and_above(folder);
  std::optional<FolderId> root;
  if (struct stat st {}; ::stat(folder.c_str(), &st) == 0) root = FolderId{st.st_dev, st.st_ino};
  auto enters = [&](const fs::path& p, FolderId id) {
    if (above.count(id)) return false;
    return links == Links::Elsewhere || !is_link(p) || (root && folder_and_above(p).count(*root));
  };
  auto by_name = [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); };
  std::vector<fs::path> files;
  // Entries are taken in sorted order, depth first, so that a folder reached
  // by two paths is listed under the one that sorts first.
  std::vector<fs::path> stack{folder};
  while (!stack.empty()) {
    fs::path cur = std::move(stack.back());
    stack.pop_back();
    if (!first_visit(cur)) continue;
    std::vector<fs::path> entries = list_dir(view, cur);
    std::sort(entries.begin(), entries.end(), by_name);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      struct stat st {};
      if (::stat(e->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (enters(*e, {st.st_dev, st.st_ino})) stack.push_back(std::move(*e));
      } else if (view.kind(*e) == 2) {
        stack.push_back(std::move(*e));
      } else {
        files.push_back(std::move(*e));
      }
    }
  }
  std::sort(files.begin(), files.end(), component_less);
  return files;
}

std::vector<fs::path> walk(const fs::path& folder, Links links) { return walk(vfs::View{}, folder, links); }

std::string why_unreadable(const fs::path& path) {
  std::string reason;
  // Read as the sprite loader reads: a FIFO must not block the explanation.
  if (auto r = imp::read_regular_or_error(path, limits::kMaxFlcFile); r.ok())
    reason = fmt::format("reads now ({} bytes)", r->size());
  else
    reason = r.error();

  std::optional<fs::path> folder;
  for (fs::path p = path.parent_path(); !p.empty(); p = p.parent_path()) {
    if (is_dir_following(p) || vfs::virtual_kind(p) == 2) {
      folder = p;
      break;
    }
    if (p.parent_path() == p) break;
  }
  if (!folder) return reason;

  auto entries = list_dir(*folder);
  std::sort(entries.begin(), entries.end(), component_less);
  std::string list;
  std::size_t shown = std::min<std::size_t>(entries.size(), 16);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i) list += ", ";
    list += name_text(entries[i]);
    struct stat st {};
    if (::stat(entries[i].c_str(), &st) == 0 && S_ISREG(st.st_mode))
      list += fmt::format(" {}", static_cast<std::uint64_t>(st.st_size));
    else
      list += "/";
  }
  if (entries.empty()) list = "nothing";
  std::string more = entries.size() > 16 ? fmt::format(", {} more", entries.size() - 16) : "";
  auto same = [](const fs::path& a, const fs::path& b) { return components(a.native()) == components(b.native()); };
  std::string where = same(*folder, path.parent_path())
                          ? fmt::format("{} holds", name_text(*folder))
                          : fmt::format("missing folder; {} holds", text::utf8_lossy(folder->native()));
  return fmt::format("{}; {}: {}{}", reason, where, list, more);
}

}  // namespace bk_core::fsutil
