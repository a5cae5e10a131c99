#include "archive/unpack.h"
#include "fuzz_common.h"

// The output is held to a budget: one that every output fits, and one that
// many do not, which only ever gives the lack of memory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p, std::size_t n) {
  auto in = fuzzing::split(p, n);
  fuzzing::budget_agrees(bk_core::unpack::bunzip2(in.data, in.expected, fuzzing::kLargeBudget),
                         bk_core::unpack::bunzip2(in.data, in.expected, fuzzing::kSmallBudget), "BZip2: not enough memory");
  return 0;
}
