// Decompression of ZIP entries by method: the dispatch that names the methods
// and checks the stated size, and the decoders of bzip2 (method 12), LZMA
// (method 14) and PPMd variant I (method 98). Each decoder takes the whole
// compressed entry and the uncompressed size the archive states, and returns
// the whole entry or one error text naming the method.
#pragma once

#include <cstdint>
#include <string>

#include "reader.h"
#include "result.h"

namespace bk_core::unpack {

// "stored", "Deflate", "Deflate64", "BZip2", "LZMA", "Zstandard", "XZ",
// "PPMd", "AES encryption", or "compression method N".
std::string method_name(std::uint16_t method);

// Decodes `data` by `method` and checks that the output has `size` bytes.
Result<Bytes> unpack(std::uint16_t method, ByteSpan data, std::uint64_t size);

// Raw DEFLATE (no zlib header) through zlib, refusing output beyond `cap`
// bytes. The error is zlib's own description of the failure.
Result<Bytes> raw_inflate(ByteSpan data, std::uint64_t cap);

Result<Bytes> bunzip2(ByteSpan data, std::uint64_t size);
Result<Bytes> unlzma(ByteSpan data, std::uint64_t size);
Result<Bytes> unppmd(ByteSpan data, std::uint64_t size);

}  // namespace bk_core::unpack
