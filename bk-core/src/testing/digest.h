// Test support: the 64-bit FNV-1a digest the free set's determinism tests pin,
// over file names and their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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

}  // namespace bktool::testing
