// Uncompressed Windows bitmaps of 8 and 24 bits (PNG data under a .bmp name
// is read as PNG).
#pragma once

#include "assets.h"
#include "files/memory.h"
#include "reader.h"
#include "result.h"

namespace bk_core::assets {

// The picture, opaque, or the first problem met;
// "not enough memory" as soon as the header tells a picture that does not
// fit the budget.
Result<Rgba> decode_bmp(ByteSpan bytes, memory::Budget budget = {});

}  // namespace bk_core::assets
