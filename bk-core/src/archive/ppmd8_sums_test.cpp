#include "archive/ppmd8_sums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace bk_core::unpack::ppmdsums {
namespace {

// Every way this processor offers must give the plain loop's sums, for every
// number of states, with masks sparse and dense, and with the bytes after
// the last state (which the wide ways read) left out however they look.
TEST(PpmdSums, EveryWayGivesThePlainSums) {
  std::mt19937 rng(7);
  std::vector<Way> ways = {Way::kSixteen, Way::kThirtyTwo};
  std::erase_if(ways, [](Way w) { return w > best_way(); });
  for (unsigned masked_in_16 : {0u, 5u, 16u}) {
    for (unsigned count = 1; count <= 256; ++count) {
      std::vector<std::uint8_t> states(256 * 6 + 64);
      for (auto& b : states) b = static_cast<std::uint8_t>(rng());
      for (unsigned k = count; k < 256; ++k) states[k * 6 + 1] = 0xFF;  // past the last: must not count
      std::uint8_t mask[256];
      for (auto& m : mask) m = rng() % 16 < masked_in_16 ? 0 : 0xFF;
      std::uint16_t want[32] = {}, got[32] = {};
      const std::uint32_t sum = block_sums(Way::kOne, states.data(), count, mask, want);
      for (Way w : ways) {
        SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(w) << ", " << count << " states");
        ASSERT_EQ(block_sums(w, states.data(), count, mask, got), sum);
        for (unsigned b = 0; b < (count + 7) / 8; ++b) ASSERT_EQ(got[b], want[b]) << "block " << b;
      }
    }
  }
}

}  // namespace
}  // namespace bk_core::unpack::ppmdsums
