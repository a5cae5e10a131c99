#include "files/memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

namespace {
namespace memory = bk_core::memory;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

TEST(MemoryBudget, Fields) {
  const std::string meminfo =
      "MemTotal:       24576000 kB\nMemFree:  100 kB\nMemAvailable:   22455124 kB\nBuffers: 1 kB\n";
  struct Case {
    std::string text;
    const char* key;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {meminfo, "MemAvailable:", std::uint64_t{22455124} * 1024},
      {meminfo, "MemTotal:", std::uint64_t{24576000} * 1024},
      {"Name:\tbktool\nVmHWM:\t    1972 kB\nVmRSS:\t    1900 kB\n", "VmRSS:", 1900 * 1024},
      {"MemAvailable: 5 kB", "MemAvailable:", 5 * 1024},  // last line, no line end
      {"MemAvailable:\t7\n", "MemAvailable:", 7},         // no unit: bytes
      {"XMemAvailable: 9 kB\nMemTotal: 1 kB\n", "MemAvailable:", std::nullopt},  // only a whole key counts
      {"MemTotal: 1 kB\n", "MemAvailable:", std::nullopt},  // an old kernel without the line
      {"MemAvailable: lots kB\n", "MemAvailable:", std::nullopt},
      {"MemAvailable: 18446744073709551615 kB\n", "MemAvailable:", kNone},  // saturates
      {"", "VmRSS:", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(memory::field(c.text, c.key), c.bytes) << c.text;
}

TEST(MemoryBudget, Limit) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {"1073741824\n", kGiB},
      {"max\n", std::nullopt},                  // cgroup v2 without a limit
      {"9223372036854771712\n", std::nullopt},  // cgroup v1 without a limit
      {"4611686018427387903", (std::uint64_t{1} << 62) - 1},
      {"", std::nullopt},                       // unreadable
      {"-1", std::nullopt},
      {"12 34", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(memory::limit(c.text), c.bytes) << c.text;
}

TEST(MemoryBudget, LimitFiles) {
  struct Case {
    const char* what;
    const char* self_cgroup;
    std::vector<std::string> files;
  } cases[] = {
      {"v2, the group and each above it", "0::/user.slice/run-1.scope\n",
       {"/r/user.slice/run-1.scope/memory.max", "/r/user.slice/memory.max", "/r/memory.max"}},
      {"v2 at the namespace's root", "0::/\n", {"/r/memory.max"}},
      {"v2 group outside the namespace", "0::/../../x\n", {"/r/memory.max"}},
      {"v1 memory among other controllers",
       "9:name=systemd:/\n5:devices:/\n4:memory:/process_api/45d1\n2:cpu,cpuacct:/a\n0::/\n",
       {"/r/memory/process_api/45d1/memory.limit_in_bytes", "/r/memory/process_api/memory.limit_in_bytes",
        "/r/memory/memory.limit_in_bytes", "/r/memory.max"}},
      {"v1 memory shared with another controller", "3:cpu,memory:/d\n",
       {"/r/memory/d/memory.limit_in_bytes", "/r/memory/memory.limit_in_bytes"}},
      {"nothing readable", "", {}},
      {"damaged lines", "garbage\n7:memory\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(memory::limit_files(c.self_cgroup, "/r"), c.files) << c.what;
}

TEST(MemoryBudget, TheLeastSourceWins) {
  const std::string meminfo = "MemAvailable: 3145728 kB\n";  // 3 GiB
  const std::string held = "VmRSS: 4096 kB\n";               // 4 MiB
  struct Case {
    const char* what;
    memory::Sources sources;
    std::uint64_t budget;
  } cases[] = {
      {"available below physical", {8 * kGiB, meminfo, held, {}}, 3 * kGiB},
      {"physical below available", {2 * kGiB, meminfo, held, {}}, 2 * kGiB},
      {"the cgroup's limit less what the process holds", {8 * kGiB, meminfo, held, {"max\n", "1073741824\n"}},
       kGiB - (4 << 20)},
      {"the cgroup's limit, nothing held known", {8 * kGiB, meminfo, "", {"1073741824\n"}}, kGiB},
      {"a limit below what the process holds", {8 * kGiB, meminfo, held, {"1048576\n"}}, 0},
      {"the least of several groups", {8 * kGiB, meminfo, "", {"2147483648\n", "1610612736\n", "max\n"}},
       1610612736},
      {"unlimited groups", {8 * kGiB, meminfo, held, {"max\n", "9223372036854771712\n", ""}}, 3 * kGiB},
      {"no meminfo", {8 * kGiB, "", "", {}}, 8 * kGiB},
      {"nothing known", {0, "", "", {}}, kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(memory::budget_of(c.sources), c.budget) << c.what;
}

TEST(MemoryBudget, ThisProcess) {
  // Whatever the machine, the budget is known and no more than its memory.
  const std::uint64_t b = memory::budget();
  EXPECT_GT(b, 0u);
  EXPECT_LE(b, static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)));
}

}  // namespace
