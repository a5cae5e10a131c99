// Decompression of ZIP entries by method: the dispatch that names the methods
// and checks the stated size, and the decoders of bzip2 (method 12), LZMA
// (method 14) and PPMd variant I (method 98). Each decoder takes the whole
// compressed entry and the uncompressed size the archive states, and returns
// the whole entry or one error text naming the method.
#pragma once

#include <cstdint>
#include <string>

#include "files/memory.h"
#include "reader.h"
#include "result.h"

namespace bk_core::unpack {

// "stored", "Deflate", "Deflate64", "BZip2", "LZMA", "Zstandard", "XZ",
// "PPMd", "AES encryption", or "compression method N".
std::string method_name(std::uint16_t method);

// Decodes `data` by `method` and checks that the output has `size` bytes.
// Every decoder reads `budget` once and holds the blocks its output takes
// (and PPMd its model) to it; past it the decoder's error ends in "not
// enough memory". The decoders of Deflate64, BZip2, LZMA and PPMd, whose
// output must have `size` bytes, refuse a size that does not fit before
// they decode anything.
Result<Bytes> unpack(std::uint16_t method, ByteSpan data, std::uint64_t size, memory::Budget budget = {});

// Raw DEFLATE (no zlib header) through zlib, refusing output beyond `cap`
// bytes. The output is first reserved for `expected` bytes (no more than the
// data can inflate to, nor than the cap and the one byte that shows an output
// passing it), and grows from there under the budget only when the stream
// goes on past them. The error is zlib's own description of the failure.
Result<Bytes> raw_inflate(ByteSpan data, std::uint64_t cap, std::uint64_t expected, memory::Budget budget = {});

Result<Bytes> bunzip2(ByteSpan data, std::uint64_t size, memory::Budget budget = {});
Result<Bytes> unlzma(ByteSpan data, std::uint64_t size, memory::Budget budget = {});
Result<Bytes> unppmd(ByteSpan data, std::uint64_t size, memory::Budget budget = {});

}  // namespace bk_core::unpack
