#include "archive/unpack.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p, std::size_t n) {
  auto in = fuzzing::split(p, n);
  (void)bk_core::unpack::bunzip2(in.data, in.expected);
  return 0;
}
