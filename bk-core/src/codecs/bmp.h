// Uncompressed Windows bitmaps of 8 and 24 bits (PNG data under a .bmp name
// is read as PNG).
#pragma once

#include "assets.h"
#include "reader.h"
#include "result.h"

namespace bk_core::assets {

// The picture, opaque, or the first problem met.
Result<Rgba> decode_bmp(ByteSpan bytes);

}  // namespace bk_core::assets
