#include "archive/inflate64.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p, std::size_t n) {
  auto in = fuzzing::split(p, n);
  (void)bk_core::inflate64::inflate(in.data, in.expected, true); (void)bk_core::inflate64::inflate(in.data, in.expected, false);
  return 0;
}
