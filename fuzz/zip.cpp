#include "files/zip.h"
#include "fuzz_common.h"

// A whole archive: the index is built and every entry whose stated size is
// at most 1 MiB is read (a larger stated size only bounds the output by it);
// a smaller budget only ever gives "not enough memory".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p, std::size_t n) {
  auto z = bk_core::zip::Zip::open(bk_core::Bytes(p, p + n));
  if (!z) return 0;
  int k = 0;
  for (const auto& [name, e] : z->entries) {
    if (++k > 16) break;
    if (e.size > (1u << 20)) continue;
    fuzzing::budget_agrees(z->read_or_error(name, fuzzing::kLargeBudget),
                           z->read_or_error(name, fuzzing::kSmallBudget));
  }
  return 0;
}
