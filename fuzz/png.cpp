// Any bytes through both PNG readers and the WebP-or-PNG entry; a picture
// that decodes must survive a write and read back unchanged, and a smaller
// budget only ever gives "not enough memory".
#include <cstdlib>

#include "codecs/png.h"
#include "codecs/scale.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bk_core::ByteSpan bytes(data, size);
  auto rgba = bk_core::png::decode_png(bytes, fuzzing::kLargeBudget);
  fuzzing::budget_agrees(rgba, bk_core::png::decode_png(bytes, fuzzing::kSmallBudget));
  if (rgba) {
    if (rgba->pixels.size() != std::size_t{rgba->width} * rgba->height * 4) std::abort();
    auto again = bk_core::png::encode_png(*rgba, fuzzing::kLargeBudget);
    if (!again) std::abort();
    auto back = bk_core::png::decode_png(*again, fuzzing::kLargeBudget);
    if (!back || back->pixels != rgba->pixels) std::abort();
  }
  auto indexed = bk_core::png::decode_png_indexed(bytes, fuzzing::kLargeBudget);
  fuzzing::budget_agrees(indexed, bk_core::png::decode_png_indexed(bytes, fuzzing::kSmallBudget));
  if (indexed && indexed->pixels.size() != std::size_t{indexed->width} * indexed->height) std::abort();
  auto image = bk_core::png::decode_image(bytes, fuzzing::kLargeBudget);
  fuzzing::budget_agrees(image, bk_core::png::decode_image(bytes, fuzzing::kSmallBudget));
  if (image && image->pixels.size() != std::size_t{image->width} * image->height * 4) std::abort();
  (void)bk_core::hires::picture_size(bytes);
  return 0;
}
