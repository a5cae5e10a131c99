// The memory budget: how much one piece of work may hold at once. It is the
// least of the machine's memory, what the system says is available and the
// limit of the process's control group, so that work too large for a
// container ends in an orderly error instead of the system killing the
// process once the pages are touched (allocations there never fail).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bk_core::memory {

// What the budget is made from: texts are the files' contents, empty where a
// file cannot be read.
struct Sources {
  std::uint64_t physical = 0;       // bytes; 0 when unknown
  std::string meminfo;              // /proc/meminfo
  std::string status;               // /proc/self/status
  std::vector<std::string> limits;  // the limit files of the process's control group and of the groups above it
};

// A field of /proc/meminfo or /proc/self/status ("MemAvailable:",
// "VmRSS:") in bytes; nothing when the line is missing.
std::optional<std::uint64_t> field(std::string_view text, std::string_view key);

// A control group's limit file: a number of bytes, or nothing for no limit
// ("max", a value so large that it only says "unlimited", or anything else).
std::optional<std::uint64_t> limit(std::string_view text);

// The limit files that bound the process, from the text of /proc/self/cgroup:
// memory.max of its cgroup v2 group and memory.limit_in_bytes of its v1
// memory group, each with the same file of every group above it up to the
// hierarchy's root under `root` (inside a container the group's path may
// name a folder that is not there, while the root is the container's own).
std::vector<std::string> limit_files(std::string_view self_cgroup, const std::string& root = "/sys/fs/cgroup");

// The least of the known sources; UINT64_MAX when none is known. What the
// process already holds (VmRSS) counts against its group's limit: the work
// may only add to it. MemAvailable leaves it out already.
std::uint64_t budget_of(const Sources& s);

// The process's budget, read once on first use.
std::uint64_t budget();

}  // namespace bk_core::memory
