#include "files/memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "text.h"

namespace bk_core::memory {
namespace {

constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

// The start of a small system file (the budget's own sources are a few
// kilobytes); empty when it cannot be read. Not the file layer's reader,
// which asks for the budget itself. Opened as a file nobody named is: never
// waiting, never taking a terminal.
std::string small_text(const std::string& path) {
  std::string out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return out;
  char buf[4096];
  while (out.size() < (std::size_t{1} << 20)) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

// The system's files are ASCII; white space there is blanks and line ends.
std::string_view trim(std::string_view s) {
  return text::trim_if(s, [](char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

std::optional<std::uint64_t> field(std::string_view text, std::string_view key) {
  std::size_t at = 0;
  for (;;) {
    at = text.find(key, at);
    if (at == std::string_view::npos) return std::nullopt;
    if (at == 0 || text[at - 1] == '\n') break;
    at += key.size();
  }
  std::string_view line = text.substr(at + key.size());
  line = line.substr(0, line.find('\n'));
  line = trim(line);
  std::uint64_t scale = 1;
  if (line.ends_with("kB")) {
    scale = 1024;
    line = trim(line.substr(0, line.size() - 2));
  }
  auto v = text::parse_unsigned(line);
  if (!v) return std::nullopt;
  if (*v > kNone / scale) return kNone;
  return *v * scale;
}

std::optional<std::uint64_t> limit(std::string_view file) {
  auto v = text::parse_unsigned(trim(file));
  // Unlimited v1 groups say 2^63 less a page; no real limit comes near 2^62.
  if (!v || *v >= (std::uint64_t{1} << 62)) return std::nullopt;
  return v;
}

std::optional<std::uint64_t> held(std::string_view usage, std::string_view stat) {
  auto used = text::parse_unsigned(trim(usage));
  if (!used) return std::nullopt;
  // v1 gives the group's own pages and the totals over the groups below it,
  // which its usage counts too; v2's own are the totals already.
  auto pages = [&](std::string_view key) {
    if (auto total = field(stat, "total_" + std::string(key) + " ")) return *total;
    return field(stat, std::string(key) + " ").value_or(0);
  };
  const std::uint64_t active = pages("active_file"), inactive = pages("inactive_file");
  const std::uint64_t cache = active > kNone - inactive ? kNone : active + inactive;
  return *used - std::min(*used, cache);
}

std::vector<GroupFiles> group_files(std::string_view self_cgroup, const std::string& root) {
  std::vector<GroupFiles> out;
  auto add = [&](const std::string& base, std::string_view group, const char* limit, const char* usage) {
    std::vector<std::string_view> parts;
    bool outside = false;
    for (std::size_t start = 0; start < group.size();) {
      std::size_t end = std::min(group.find('/', start), group.size());
      std::string_view part = group.substr(start, end - start);
      if (part == "..") outside = true;
      if (!part.empty() && part != ".") parts.push_back(part);
      start = end + 1;
    }
    // A group above the namespace's root is not under `base`: only the root
    // of what the process sees can say anything.
    if (outside) parts.clear();
    for (std::size_t n = parts.size() + 1; n-- > 0;) {
      std::string path = base;
      for (std::size_t i = 0; i < n; ++i) path.append("/").append(parts[i]);
      out.push_back({path + "/" + limit, path + "/" + usage, path + "/memory.stat"});
    }
  };
  for (std::size_t start = 0; start < self_cgroup.size();) {
    std::size_t end = std::min(self_cgroup.find('\n', start), self_cgroup.size());
    std::string_view line = self_cgroup.substr(start, end - start);
    start = end + 1;
    const std::size_t c1 = line.find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : line.find(':', c1 + 1);
    if (c2 == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, c1), controllers = line.substr(c1 + 1, c2 - c1 - 1);
    const std::string_view group = line.substr(c2 + 1);
    if (id == "0" && controllers.empty()) {
      add(root, group, "memory.max", "memory.current");
      continue;
    }
    for (std::size_t s = 0; s <= controllers.size();) {
      std::size_t e = std::min(controllers.find(',', s), controllers.size());
      if (controllers.substr(s, e - s) == "memory")
        add(root + "/memory", group, "memory.limit_in_bytes", "memory.usage_in_bytes");
      s = e + 1;
    }
  }
  return out;
}

std::uint64_t budget_of(const Sources& s) {
  std::uint64_t b = kNone;
  if (s.physical > 0) b = s.physical;
  if (auto a = field(s.meminfo, "MemAvailable:")) b = std::min(b, *a);
  const std::uint64_t own = field(s.status, "VmRSS:").value_or(0);
  for (const auto& g : s.groups)
    if (auto l = limit(g.limit)) b = std::min(b, *l - std::min(*l, held(g.usage, g.stat).value_or(own)));
  return b;
}

namespace {

// What is read once: the machine's memory and the groups that have a limit,
// with the limit's text.
struct Fixed {
  std::uint64_t physical = 0;
  std::vector<std::pair<GroupFiles, std::string>> limited;
};

const Fixed& fixed() {
  static const Fixed F = [] {
    Fixed f;
    const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) f.physical = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
    for (auto& files : group_files(small_text("/proc/self/cgroup"))) {
      std::string text = small_text(files.limit);
      if (limit(text)) f.limited.emplace_back(std::move(files), std::move(text));
    }
    return f;
  }();
  return F;
}

}  // namespace

std::uint64_t budget() {
  const Fixed& f = fixed();
  Sources s;
  s.physical = f.physical;
  s.meminfo = small_text("/proc/meminfo");
  bool own_needed = false;
  for (const auto& [files, text] : f.limited) {
    Group g{text, small_text(files.usage), std::string()};
    if (g.usage.empty())
      own_needed = true;
    else
      g.stat = small_text(files.stat);
    s.groups.push_back(std::move(g));
  }
  if (own_needed) s.status = small_text("/proc/self/status");
  return budget_of(s);
}

}  // namespace bk_core::memory
