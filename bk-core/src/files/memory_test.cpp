/*
 * Tests the memory budget's parts on texts written inline: fields of the system files, limit
 * files, the group paths built from /proc/self/cgroup, what a group holds, and the least of all
 * sources. Only the last two tests read the running system, through the Budget class and budget().
 * Each table row carries a label or its text, streamed into the failure message so the failing row
 * shows.
 */
#include "files/memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

namespace {
namespace memory = bk_core::memory;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
// The value budget_of returns when no source is known, and the value field saturates to.
constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

TEST(MemoryBudget, Fields) {
  // The MemAvailable line here says 22455124 kB, so field must return 22455124 × 1024 bytes.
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
  // The saturating row works because 18446744073709551615 is above kNone / 1024, so field returns
  // kNone instead of a wrapped product.
  for (const Case& c : cases) EXPECT_EQ(memory::field(c.text, c.key), c.bytes) << c.text;
}

// 9223372036854771712 is at least 2^62, so it counts as unlimited; 2^62 − 1 is the largest value
// taken as a real limit. The whole trimmed text must parse as one number.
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

// Folders are expected deepest first, ending at the hierarchy's root, as add pushes them from the
// full path down to none. A path with ".." keeps only the root, and a line with fewer than two
// colons gives nothing.
TEST(MemoryBudget, GroupFiles) {
  struct Case {
    const char* what;
    const char* self_cgroup;
    std::vector<std::string> folders;  // each with its limit, usage and stat files
    bool v2;
  } cases[] = {
      {"v2, the group and each above it", "0::/user.slice/run-1.scope\n",
       {"/r/user.slice/run-1.scope", "/r/user.slice", "/r"}, true},
      {"v2 at the namespace's root", "0::/\n", {"/r"}, true},
      {"v2 group outside the namespace", "0::/../../x\n", {"/r"}, true},
      {"v1 memory among other controllers",
       "9:name=systemd:/\n5:devices:/\n4:memory:/process_api/45d1\n2:cpu,cpuacct:/a\n",
       {"/r/memory/process_api/45d1", "/r/memory/process_api", "/r/memory"}, false},
      {"v1 memory shared with another controller", "3:cpu,memory:/d\n", {"/r/memory/d", "/r/memory"}, false},
      {"nothing readable", "", {}, false},
      {"damaged lines", "garbage\n7:memory\n", {}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> limits, usages, stats;
    for (const auto& f : c.folders) {
      limits.push_back(f + (c.v2 ? "/memory.max" : "/memory.limit_in_bytes"));
      usages.push_back(f + (c.v2 ? "/memory.current" : "/memory.usage_in_bytes"));
      stats.push_back(f + "/memory.stat");
    }
    // A root of "/r" in place of /sys/fs/cgroup keeps the expected paths short and fixed.
    const auto files = memory::group_files(c.self_cgroup, "/r");
    // An assertion, so that the indexing below never runs past either vector.
    ASSERT_EQ(files.size(), c.folders.size()) << c.what;
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(files[i].limit, limits[i]) << c.what;
      EXPECT_EQ(files[i].usage, usages[i]) << c.what;
      EXPECT_EQ(files[i].stat, stats[i]) << c.what;
    }
  }
  // Both hierarchies at once: v1's memory group, then the v2 group.
  const auto both = memory::group_files("4:memory:/a\n0::/\n", "/r");
  // Lines are handled in order: v1's "/a" gives two folders, then v2's "/" gives the root, which
  // makes three.
  ASSERT_EQ(both.size(), 3u);
  EXPECT_EQ(both[0].usage, "/r/memory/a/memory.usage_in_bytes");
  EXPECT_EQ(both[2].usage, "/r/memory.current");
}

// What a group holds: its usage less the file cache the system can take back.
TEST(MemoryBudget, Held) {
  // The file cache is 62914560 + 41943040 = 104857600 bytes, the amount the v2 row expects to be
  // left out.
  const std::string v2_stat = "anon 629145600\nfile 104857600\nkernel 1048576\nshmem 4096\nactive_anon 600000000\n"
                              "inactive_anon 29145600\nactive_file 62914560\ninactive_file 41943040\n";
  // Where the totals are present they win: 10000 − (2000 + 1000) = 7000, and the group's own 20
  // and 10 are ignored.
  const std::string v1_stat = "cache 300\nrss 700\ninactive_file 10\nactive_file 20\n"
                              "total_cache 3000\ntotal_rss 7000\ntotal_inactive_file 1000\ntotal_active_file 2000\n";
  struct Case {
    const char* what;
    std::string usage, stat;
    std::optional<std::uint64_t> held;
  } cases[] = {
      {"v2: the cache is left out", "734003200\n", v2_stat, 734003200 - 104857600},
      {"v1: the totals over the groups below", "10000\n", v1_stat, 7000},
      {"v1 without totals", "1000\n", "inactive_file 100\nactive_file 200\n", 700},
      {"no stat: all of the usage", "5000\n", "", 5000},
      {"more cache than usage (the numbers lag)", "100\n", "active_file 150\ninactive_file 50\n", 0},
      {"a cache past 2^64", "100\n", "active_file 18446744073709551615\ninactive_file 10\n", 0},
      {"a key only at the start of a line counts", "1000\n", "xactive_file 500\nnr_inactive_file 400\n", 1000},
      {"no usage", "", v2_stat, std::nullopt},
      {"damaged usage", "lots\n", v2_stat, std::nullopt},
  };
  // In the 2^64 row the cache sum saturates to kNone, and min(100, kNone) takes all 100, leaving
  // 0. In the start-of-line row neither key follows a line end, so nothing is subtracted.
  for (const Case& c : cases) EXPECT_EQ(memory::held(c.usage, c.stat), c.held) << c.what;
}

// Worked rows: 1073741824 − 629145600 = 444596224 left in the group. With the usage unreadable,
// VmRSS's 4 MiB stands in for it. The second of two groups leaves 536870912, below the first's
// 2042626048, so it wins. Limits of "max", 2^63 less a page and an empty text add no bound, so
// MemAvailable's 3 GiB wins.
TEST(MemoryBudget, TheLeastSourceWins) {
  const std::string meminfo = "MemAvailable: 3145728 kB\n";  // 3 GiB
  const std::string own = "VmRSS: 4096 kB\n";                // 4 MiB
  const std::string gib = "1073741824\n";
  // Since active_file is 0, the whole usage counts as held.
  const memory::Group group_600m{gib, "629145600\n", "active_file 0\n"};  // another process holds 600 MiB
  struct Case {
    const char* what;
    memory::Sources sources;
    std::uint64_t budget;
  } cases[] = {
      {"available below physical", {8 * kGiB, meminfo, own, {}}, 3 * kGiB},
      {"physical below available", {2 * kGiB, meminfo, own, {}}, 2 * kGiB},
      {"the group's limit less what the whole group holds", {8 * kGiB, meminfo, own, {group_600m}},
       kGiB - 629145600},
      {"the group's file cache does not count",
       {8 * kGiB, meminfo, own, {{gib, "629145600\n", "inactive_file 629145600\n"}}}, kGiB},
      {"the group's usage unreadable: what the process holds", {8 * kGiB, meminfo, own, {{gib, "", ""}}},
       kGiB - (4 << 20)},
      {"nothing held known", {8 * kGiB, meminfo, "", {{gib, "", ""}}}, kGiB},
      {"a group holding more than its limit", {8 * kGiB, meminfo, own, {{"1048576\n", "2097152\n", ""}}}, 0},
      {"a group above with less room left", {8 * kGiB, meminfo, own,
        {{"2147483648\n", "104857600\n", ""}, {"1610612736\n", "1073741824\n", ""}}}, 1610612736 - kGiB},
      {"unlimited groups", {8 * kGiB, meminfo, own, {{"max\n", "1\n", ""}, {"9223372036854771712\n", "", ""}, {}}},
       3 * kGiB},
      {"no meminfo", {8 * kGiB, "", "", {}}, 8 * kGiB},
      {"nothing known", {0, "", "", {}}, kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(memory::budget_of(c.sources), c.budget) << c.what;
}

TEST(MemoryBudget, GivenOrLive) {
  const memory::Budget given(1000);
  EXPECT_EQ(given.bytes(), 1000u);
  EXPECT_TRUE(given.fits(1000));
  EXPECT_FALSE(given.fits(1001));
  // less clamps at 0 when more is used than the budget has.
  EXPECT_EQ(given.less(400).bytes(), 600u);
  EXPECT_EQ(given.less(4000).bytes(), 0u);
  // The live one is the process's budget.
  EXPECT_GT(memory::Budget().bytes(), 0u);
  // The live budget is bounded by the physical memory sysconf reports, so it stays below kNone and
  // kNone never fits.
  EXPECT_FALSE(memory::Budget().fits(kNone));
}

TEST(MemoryBudget, ThisProcess) {
  // Whatever the machine, the budget is known and no more than its memory.
  const std::uint64_t b = memory::budget();
  EXPECT_GT(b, 0u);
  // This holds because budget_of starts from the physical size when it is known and from then on
  // only takes minimums.
  EXPECT_LE(b, static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)));
}

}  // namespace
