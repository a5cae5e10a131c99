#include "archive/inflate64.h"
#include "fuzz_common.h"

// Deflate64 and plain Deflate, each under a budget that every output fits
// and under one that many do not, which only ever gives the lack of memory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p, std::size_t n) {
  auto in = fuzzing::split(p, n);
  for (bool deflate64 : {true, false})
    fuzzing::budget_agrees(bk_core::inflate64::inflate(in.data, in.expected, deflate64, fuzzing::kLargeBudget),
                           bk_core::inflate64::inflate(in.data, in.expected, deflate64, fuzzing::kSmallBudget),
                           "Deflate64: not enough memory");
  return 0;
}
