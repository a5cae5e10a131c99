#include "archive/unpack.h"
#include "fuzz_common.h"

// The output is held to a budget: one that every output fits, and one that
// many do not, which only ever gives the lack of memory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p, std::size_t n) {
  auto in = fuzzing::split(p, n);
  fuzzing::budget_agrees(bk_core::unpack::unlzma(in.data, in.expected, fuzzing::kLargeBudget),
                         bk_core::unpack::unlzma(in.data, in.expected, fuzzing::kSmallBudget), "LZMA: not enough memory");
  return 0;
}
