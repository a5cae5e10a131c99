// Feeds arbitrary text to the readers of the memory budget's sources: the
// fields of /proc/meminfo and /proc/self/status, the control groups of
// /proc/self/cgroup and their limit, usage and stat files. The input is
// split at NUL bytes into the texts of the sources.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace memory = bk_core::memory;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> texts;
  for (std::size_t start = 0; start <= all.size();) {
    std::size_t end = all.find('\0', start);
    if (end == std::string_view::npos) end = all.size();
    texts.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  auto text = [&](std::size_t i) { return i < texts.size() ? std::string(texts[i]) : std::string(); };
  memory::Sources s;
  s.physical = size;
  s.meminfo = text(0);
  s.status = text(1);
  for (const auto& files : memory::group_files(text(2), "/r"))
    for (const std::string* file : {&files.limit, &files.usage, &files.stat})
      if (file->rfind("/r/", 0) != 0) __builtin_trap();
  // The rest in threes: a group's limit, usage and stat.
  for (std::size_t i = 3; i < texts.size(); i += 3) {
    memory::Group g{text(i), text(i + 1), text(i + 2)};
    // Never more than the usage, which is what the group holds without a stat.
    if (auto h = memory::held(g.usage, g.stat); h && *h > *memory::held(g.usage, "")) __builtin_trap();
    s.groups.push_back(std::move(g));
  }
  const std::uint64_t b = memory::budget_of(s);
  if (size > 0 && b > size) __builtin_trap();  // never more than the machine
  return 0;
}
