// Loose lookup, listing with the overlay's entries, walking and the
// explanation of an unreadable file.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "files/fd.h"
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

// A folder, links followed, as a handle that can only be looked at or
// walked from ("..").
Fd open_folder(int at, const char* path) { return Fd(::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC)); }

std::optional<FolderId> id_of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FolderId{st.st_dev, st.st_ino};
}

bool is_link(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The file systems through which the kernel shows its own state and that of
// every process: /proc, /sys and those it mounts below them. Their folders
// lead everywhere (/proc/<pid>/cwd is another process's working folder,
// /proc/<pid>/root its whole tree) and their files are no one's game or
// pack, so no walk enters them, by any path.
bool on_kernel_fs(const fs::path& folder) {
  struct statfs s {};
  if (::statfs(folder.c_str(), &s) != 0) return false;
  switch (static_cast<unsigned long>(s.f_type)) {
    case PROC_SUPER_MAGIC:
    case BINFMTFS_MAGIC:
    case SYSFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC: return true;
    default: return false;
  }
}

enum class Place { Below, Out, Nowhere };

// Where paths really lead against one folder, the root: below it, out of it
// (the root itself and the folders above it count as out), or nowhere (a
// folder on the way is missing or cannot be opened). What a folder's climb
// towards "/" finds is remembered for every folder on the way, so links
// without number to one deep folder cost one climb, not one each.
class Bounds {
 public:
  explicit Bounds(const fs::path& root) {
    Fd fd = open_folder(AT_FDCWD, root.c_str());
    root_ = fd ? id_of(fd.get()) : std::nullopt;
    if (!root_) return;
    below_.emplace(*root_, true);
    above_.insert(*root_);
    for (Fd up = open_folder(fd.get(), ".."); up; up = open_folder(up.get(), "..")) {
      auto id = id_of(up.get());
      if (!id || !above_.insert(*id).second) break;  // "/" is its own ".."
      below_.emplace(*id, false);
    }
  }

  const std::optional<FolderId>& root() const { return root_; }
  // The root or a folder above it.
  bool above(FolderId id) const { return above_.count(id) != 0; }

  // Where a path leads, links followed.
  Place place(const fs::path& path) {
    if (!root_) return Place::Nowhere;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return folder_place(open_folder(AT_FDCWD, path.c_str()));
    return file_place(path);
  }

  // Where a folder open at `fd` lies.
  Place folder_place(Fd fd) {
    if (!fd) return Place::Nowhere;
    auto id = id_of(fd.get());
    if (!id) return Place::Nowhere;
    if (above(*id)) return Place::Out;
    return at_or_below(std::move(fd)) ? Place::Below : Place::Out;
  }

  // Where a name that is not a folder leads: its links are followed one at
  // a time from the folder that holds it, and the folder in which the chain
  // ends decides, whether or not the last name exists there (a link inside
  // that leads to a missing file stays below and is merely unreadable).
  Place file_place(const fs::path& path) {
    const fs::path parent = path.parent_path();
    Fd dir = open_folder(AT_FDCWD, parent.empty() ? "." : parent.c_str());
    std::string name = path.filename().native();
    // As many links as the system follows in one path.
    for (int hops = 0; dir && hops <= 40; ++hops) {
      struct stat st {};
      if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
        return at_or_below(std::move(dir)) ? Place::Below : Place::Out;
      std::string target(PATH_MAX, '\0');
      const ssize_t n = ::readlinkat(dir.get(), name.c_str(), target.data(), target.size());
      if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return Place::Nowhere;
      target.resize(static_cast<std::size_t>(n));
      const std::size_t slash = target.rfind('/');
      std::string last = slash == std::string::npos ? target : target.substr(slash + 1);
      if (last.empty() || last == "." || last == "..") return folder_place(open_folder(dir.get(), target.c_str()));
      const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
      dir = open_folder(dir.get(), folder.c_str());
      name = std::move(last);
    }
    return Place::Nowhere;
  }

 private:
  // Whether the folder open at `fd` is the root or lies below it: climbs by
  // "..", which the system resolves, so that no path grows with the depth.
  bool at_or_below(Fd fd) {
    std::vector<FolderId> climbed;
    bool answer = false;
    while (fd) {
      auto id = id_of(fd.get());
      if (!id) break;
      if (auto known = below_.find(*id); known != below_.end()) {
        answer = known->second;
        break;
      }
      if (!climbed.empty() && climbed.back() == *id) break;  // "/" without meeting the root
      climbed.push_back(*id);
      fd = open_folder(fd.get(), "..");
    }
    for (const FolderId& id : climbed) below_.emplace(id, answer);
    return answer;
  }

  std::optional<FolderId> root_;
  std::set<FolderId> above_;
  std::map<FolderId, bool> below_;
};

}  // namespace

bool leads_out(const fs::path& root, const fs::path& path) { return Bounds(root).place(path) == Place::Out; }

std::vector<fs::path> walk(const vfs::View& view, const fs::path& folder, Links links, std::vector<fs::path>* left_out) {
  std::vector<fs::path> files;
  Bounds bounds(folder);
  if (bounds.root() && on_kernel_fs(folder)) return files;
  // Each folder is listed once per walk: a real one by device and inode, one
  // that only the overlay has by its lower-cased path. Links that reach a
  // folder again, above or beside, add nothing, so neither a loop nor links
  // that double at every level can make the walk endless or exponential.
  struct Todo {
    fs::path path;
    std::optional<FolderId> id;  // known for a real folder met in a listing
  };
  std::set<FolderId> real;
  std::set<std::string> virtual_only;
  auto first_visit = [&](const Todo& t) {
    if (t.id) return real.insert(*t.id).second;
    struct stat st {};
    if (::stat(t.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return real.emplace(st.st_dev, st.st_ino).second;
    return virtual_only.insert(text::to_lower(vfs::rel_string(t.path))).second;
  };
  // Whether a folder met in a listing is entered. A folder that is the
  // walked one or lies above it never is (a link to "..", to "/" or to
  // /proc/<pid>/root): all beside the walked folder would be walked once;
  // nor one on a kernel file system. Where links must stay inside, a link
  // whose folder does not lie below the walked one leads out. The answer is
  // the folder's, whichever link leads to it, so it is found once.
  enum class Verdict { Enter, Skip, Out };
  std::map<FolderId, Verdict> verdicts;
  auto verdict = [&](const fs::path& p, FolderId id) {
    if (auto known = verdicts.find(id); known != verdicts.end()) return known->second;
    Verdict v = Verdict::Enter;
    if (bounds.above(id)) {
      v = links == Links::Inside && id != *bounds.root() ? Verdict::Out : Verdict::Skip;
    } else if (links == Links::Inside && is_link(p)) {
      const Place place = bounds.folder_place(open_folder(AT_FDCWD, p.c_str()));
      v = place == Place::Out ? Verdict::Out : place == Place::Nowhere ? Verdict::Skip : Verdict::Enter;
    }
    if (v == Verdict::Enter && on_kernel_fs(p)) v = Verdict::Skip;
    verdicts.emplace(id, v);
    return v;
  };
  auto leave_out = [&](fs::path& p) {
    if (left_out) left_out->push_back(std::move(p));
  };
  auto by_name = [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); };
  // Entries are taken in sorted order, depth first, so that a folder reached
  // by two paths is listed under the one that sorts first.
  std::vector<Todo> stack{{folder, std::nullopt}};
  while (!stack.empty()) {
    Todo cur = std::move(stack.back());
    stack.pop_back();
    if (!first_visit(cur)) continue;
    std::vector<fs::path> entries = list_dir(view, cur.path);
    std::sort(entries.begin(), entries.end(), by_name);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      struct stat st {};
      if (::stat(e->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        const FolderId id{st.st_dev, st.st_ino};
        if (real.count(id)) continue;  // listed already: nothing to ask
        switch (verdict(*e, id)) {
          case Verdict::Enter: stack.push_back({std::move(*e), id}); break;
          case Verdict::Out: leave_out(*e); break;
          case Verdict::Skip: break;
        }
      } else if (view.kind(*e) == 2) {
        stack.push_back({std::move(*e), std::nullopt});
      } else if (links == Links::Inside && is_link(*e) && bounds.file_place(*e) == Place::Out) {
        leave_out(*e);
      } else {
        files.push_back(std::move(*e));
      }
    }
  }
  std::sort(files.begin(), files.end(), component_less);
  if (left_out) std::sort(left_out->begin(), left_out->end(), component_less);
  return files;
}

std::vector<fs::path> walk(const fs::path& folder, Links links, std::vector<fs::path>* left_out) {
  return walk(vfs::View{}, folder, links, left_out);
}

namespace {

// A kind of entry that is no regular file, in a word.
std::string_view kind_word(mode_t mode) {
  if (S_ISDIR(mode)) return "folder";
  if (S_ISFIFO(mode)) return "FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "device";
  if (S_ISSOCK(mode)) return "socket";
  return "special file";
}

// What follows an entry's name in the listing of why_unreadable: a regular
// file's size, "/" for a folder (real, or one the overlay has), the kind of
// any other entry in words; nothing where the kind cannot be learnt (a link
// that leads nowhere, a file only the overlay has).
std::string entry_suffix(const fs::path& entry) {
  struct stat st {};
  if (::stat(entry.c_str(), &st) != 0) return vfs::virtual_kind(entry) == 2 ? "/" : "";
  if (S_ISREG(st.st_mode)) return fmt::format(" {}", static_cast<std::uint64_t>(st.st_size));
  if (S_ISDIR(st.st_mode)) return "/";
  return fmt::format(" ({})", kind_word(st.st_mode));
}

}  // namespace

std::optional<std::string_view> special_kind(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
  return kind_word(st.st_mode);
}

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
    list += entry_suffix(entries[i]);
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
