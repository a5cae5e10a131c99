#include <vector>

#include "fuzz_common.h"
#include "archive/unpack.h"

// The memory setting is kept to 1-4 MiB so that runs stay quick; the model's
// behaviour does not depend on the size beyond when it runs out. The small
// budget leaves 64 KiB beside the model, so the output often has to grow
// under it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p, std::size_t n) {
  auto in = fuzzing::split(p, n);
  std::vector<std::uint8_t> d(in.data.begin(), in.data.end());
  if (d.size() >= 2) d[0] &= 0x3F, d[1] &= 0xF0;
  const std::uint64_t model = d.size() >= 2 ? (std::uint64_t{((d[0] >> 4) & 0x0F) + 1u} << 20) : 0;
  fuzzing::budget_agrees(bk_core::unpack::unppmd(d, in.expected, fuzzing::kLargeBudget),
                         bk_core::unpack::unppmd(d, in.expected, model + fuzzing::kSmallBudget),
                         "PPMd: not enough memory");
  return 0;
}
