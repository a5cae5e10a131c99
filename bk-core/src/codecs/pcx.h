// 8-bit PCX pictures: the reader (palette and three-plane true-colour
// layouts, PNG data under a .pcx name) and the writer of palette pictures.
#pragma once

#include "assets.h"
#include "files/memory.h"
#include "reader.h"
#include "result.h"

namespace bk_core::assets {

// The picture, opaque, or the first problem met; "not enough memory" as soon
// as the header tells a picture that does not fit the budget.
Result<Rgba> decode_pcx(ByteSpan bytes, memory::Budget budget = {});

// A version-5 run-length PCX with the picture's 256-colour palette at the end.
// The picture holds width * height indices; sides are 1 to 65536.
Bytes encode_pcx(const Indexed& picture);

}  // namespace bk_core::assets
