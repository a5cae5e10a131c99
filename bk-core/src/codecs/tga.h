// Targa true-colour pictures of 24 and 32 bits, raw or run-length coded (PNG
// data under a .tga name is read as PNG).
#pragma once

#include "assets.h"
#include "files/memory.h"
#include "reader.h"
#include "result.h"

namespace bk_core::assets {

// The picture (32-bit files keep their alpha), or the first problem met;
// "not enough memory" as soon as the header tells a picture that does not
// fit the budget.
Result<Rgba> decode_tga(ByteSpan bytes, memory::Budget budget = {});

}  // namespace bk_core::assets
