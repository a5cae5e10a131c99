// Test support for the free set's determinism tests: the committed SHA-256
// list of every file of the free pack, and the 64-bit FNV-1a digests that
// tests pin in their own source for what is not a file of the pack (a canvas
// scene, float pixels, icon sizes).
//
// Pinned digests stand between the lines "// BEGIN DIGESTS" and
// "// END DIGESTS" as rows {"name", 0x...ull} of a Pins table, and
// scripts/freeset-digests.sh writes them: it runs the test with
// BK_DIGESTS_OUT set, where expect_pinned() records what it computed instead
// of comparing, and puts the rows back between the markers.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "testing/sample.h"

namespace bktool::testing {

struct Digest {
  std::uint64_t h = 0xcbf29ce484222325ull;
  std::size_t files = 0;
  void add(std::string_view name, std::span<const std::uint8_t> b) {
    for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
    for (std::uint8_t c : b) h = (h ^ c) * 0x100000001b3ull;
    ++files;
  }
};

using Pins = std::map<std::string, std::uint64_t>;

// Compares the digests a test computed with those pinned in its source file
// (pass __FILE__); with BK_DIGESTS_OUT set, appends "FILE NAME HEX" lines to
// that file instead.
inline void expect_pinned(const char* source, const Pins& want, const Pins& got) {
  if (const char* out = std::getenv("BK_DIGESTS_OUT")) {
    std::FILE* f = std::fopen(out, "a");
    ASSERT_TRUE(f) << out;
    for (const auto& [name, h] : got)
      std::fprintf(f, "%s %s %016llx\n", source, name.c_str(), static_cast<unsigned long long>(h));
    std::fclose(f);
    return;
  }
  auto hex = [](std::uint64_t h) {
    char s[19];
    std::snprintf(s, sizeof s, "0x%016llx", static_cast<unsigned long long>(h));
    return std::string(s);
  };
  for (const auto& [name, h] : got) {
    const auto it = want.find(name);
    if (it == want.end())
      ADD_FAILURE() << name << " is not pinned: run scripts/freeset-digests.sh";
    else
      EXPECT_EQ(hex(h), hex(it->second)) << "digest of " << name << " (pinned in " << source << ")";
  }
  EXPECT_EQ(got.size(), want.size()) << "digests pinned but not computed";
}

inline std::string sha256_hex(std::span<const std::uint8_t> b) {
  unsigned char d[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(d, b.data(), b.size());
  std::string hex(2 * sizeof d, '\0');
  sodium_bin2hex(hex.data(), hex.size() + 1, d, sizeof d);
  return hex;
}

// Pack path -> SHA-256 (hex) of every file of the free pack, from
// testdata/freeset/digests.txt.
inline const std::map<std::string, std::string>& listed_digests() {
  static const std::map<std::string, std::string> m = [] {
    std::ifstream f(BK_SOURCE_DIR "/testdata/freeset/digests.txt");
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(f, line))
      if (line.size() > 66) out[line.substr(66)] = line.substr(0, 64);
    return out;
  }();
  return m;
}

// Checks files of the free pack against the list; reports the first twenty
// that differ.
struct ListCheck {
  std::size_t checked = 0, wrong = 0;
  void operator()(const std::string& path, std::span<const std::uint8_t> bytes) {
    ++checked;
    const auto& want = listed_digests();
    const auto it = want.find(path);
    if (it == want.end()) {
      ++wrong;
      ADD_FAILURE() << path << " is not in testdata/freeset/digests.txt";
    } else if (it->second != sha256_hex(bytes) && ++wrong <= 20) {
      ADD_FAILURE() << path << " differs from testdata/freeset/digests.txt";
    }
  }
};

// Checks the files of the free pack against the list in named groups, each
// group sampled with its own step (sample.h): counts every file of a group,
// makes and checks the sampled ones only, and expects the counts a test names.
struct GroupCheck {
  std::map<std::string, std::size_t> seen;
  std::map<std::string, ListCheck> checks;

  // `make` draws the file; it is called only for a file the sample takes.
  template <typename Make>
  void operator()(const std::string& group, std::size_t step, const std::string& path, const Make& make) {
    if (!sampled(seen[group]++, step)) return;
    const auto bytes = make();
    if (!bytes)
      ADD_FAILURE() << "cannot make " << path;
    else
      checks[group](path, *bytes);
  }

  // n files in the group, sample_size(n, step) of them checked, none wrong.
  void expect(const std::string& group, std::size_t n, std::size_t step = 1) {
    EXPECT_EQ(seen[group], n) << group;
    EXPECT_EQ(checks[group].checked, sample_size(n, step)) << group;
    EXPECT_EQ(checks[group].wrong, 0u) << group;
  }
};

}  // namespace bktool::testing
