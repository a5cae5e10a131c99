// ZIP archives held whole in memory with an index of their entries, read
// from the central directory. Reading an entry decompresses it by method
// (stored and Deflate directly, the rest through unpack::unpack); that part
// stands with the archive decoders.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "files/memory.h"
#include "reader.h"
#include "result.h"

namespace bk_core::zip {

// One entry as the central directory states it.
struct ZipEntry {
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  std::uint16_t method = 0;
  std::uint64_t offset = 0;  // of the local file header in the archive
  bool encrypted = false;    // flag bit 0 of the central directory entry
};

struct Zip {
  Bytes data;
  // Entry names as stored (case kept), in byte order; each name once.
  std::map<std::string, ZipEntry> entries;

  // Builds the index from the end-of-central-directory record (ZIP64 where
  // the record says so). Entry names with a ".." component, an absolute
  // name, a drive letter or a NUL are left out of the index, so nothing can
  // ever be read under them; of two entries with one name the first stays.
  static Result<Zip> open(Bytes data);

  // The entry's data as stored, found through its local header; an
  // encrypted entry or one whose data runs past the archive is an error.
  Result<ByteSpan> entry_data(const std::string& name) const;

  // The decompressed bytes of the entry with exactly this name, or nothing
  // (defined with the archive decoders, which do the decompressing). The
  // blocks an entry's output takes while it decodes, the old one counted
  // while it is copied to a larger one, never pass the budget. An entry
  // that must have its stated size (stored, Deflate64, BZip2, LZMA, PPMd)
  // is refused before it is decompressed when that size does not fit; a
  // Deflate entry's stated size is only a claim, and it is read whatever
  // it states, within max(size, 1) x 2 + 1024 bytes.
  std::optional<Bytes> read(const std::string& name, memory::Budget budget = {}) const;
  // The same, with the reason for a failure ("not enough memory" for an
  // entry too large for the budget).
  Result<Bytes> read_or_error(const std::string& name, memory::Budget budget = {}) const;
};

// True when an entry or key name may be read: no NUL, not absolute (a
// leading "/" or "\" or a drive letter), no ".." component.
bool safe_name(std::string_view name);

}  // namespace bk_core::zip
