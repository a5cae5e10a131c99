// The memory budget: how much one piece of work may still take. It is the
// least of the machine's memory, what the system says is available and, for
// the process's control group and every group above it, the group's limit
// less what the group already holds, so that work too large for a container
// ends in an orderly error instead of the system killing a process of the
// group once the pages are touched (allocations there never fail).
//
// The machine's memory and the groups' limits are read once; what is
// available and what the groups hold are read again at every guard, since
// they change while the process runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bk_core::memory {

// One control group with a limit, as the texts of its files (empty where a
// file cannot be read).
struct Group {
  std::string limit;  // memory.max (cgroup v2) or memory.limit_in_bytes (v1)
  std::string usage;  // memory.current or memory.usage_in_bytes
  std::string stat;   // memory.stat
};

// What the budget is made from: texts are the files' contents, empty where a
// file cannot be read.
struct Sources {
  std::uint64_t physical = 0;  // bytes; 0 when unknown
  std::string meminfo;         // /proc/meminfo
  std::string status;          // /proc/self/status: what the process itself holds
  std::vector<Group> groups;   // the process's control group and the groups above it
};

// A field of /proc/meminfo, /proc/self/status or memory.stat ("MemAvailable:",
// "VmRSS:", "inactive_file ") in bytes; nothing when the line is missing.
std::optional<std::uint64_t> field(std::string_view text, std::string_view key);

// A control group's limit file: a number of bytes, or nothing for no limit
// ("max", a value so large that it only says "unlimited", or anything else).
std::optional<std::uint64_t> limit(std::string_view text);

// What a control group holds that the system cannot take back: its usage
// less its file cache (the active and inactive file pages of memory.stat,
// v1's totals over the groups below where it gives them). The cache is given
// back when the group needs room, and a group that has read much is full of
// it. Nothing when the usage cannot be read.
std::optional<std::uint64_t> held(std::string_view usage, std::string_view stat);

// The files of one control group.
struct GroupFiles {
  std::string limit, usage, stat;
};

// The control groups that bound the process, from the text of
// /proc/self/cgroup: its cgroup v2 group and its v1 memory group, each with
// every group above it up to the hierarchy's root under `root` (inside a
// container the group's path may name a folder that is not there, while the
// root is the container's own).
std::vector<GroupFiles> group_files(std::string_view self_cgroup, const std::string& root = "/sys/fs/cgroup");

// The least of the known sources; UINT64_MAX when none is known. A group's
// limit is bounded by what the group holds; where that cannot be read, by
// what the process itself holds (VmRSS). MemAvailable leaves out what is
// held already.
std::uint64_t budget_of(const Sources& s);

// The process's budget now: the limits as read on first use, what is
// available and held as read now.
std::uint64_t budget();

// The budget a piece of work is held to: by default the process's budget,
// read when a guard asks; or a number of bytes given (tests give small ones).
class Budget {
 public:
  Budget() = default;
  Budget(std::uint64_t bytes) : fixed_(bytes) {}  // NOLINT: a number is a budget

  std::uint64_t bytes() const { return fixed_ ? *fixed_ : budget(); }
  // Whether `need` more bytes fit.
  bool fits(std::uint64_t need) const { return need <= bytes(); }
  // What is left after `used` bytes are taken (0 when they do not fit).
  Budget less(std::uint64_t used) const {
    const std::uint64_t b = bytes();
    return Budget(b > used ? b - used : 0);
  }

 private:
  std::optional<std::uint64_t> fixed_;
};

// The words of a guard that refuses: "not enough memory".
inline constexpr const char* kNoMemory = "not enough memory";

}  // namespace bk_core::memory
