// The file layer: whole-file reads and writes, folder listings and existence
// tests. Every system failure becomes an empty answer here; callers word their
// own messages. Paths are byte strings and are opened unconverted.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reader.h"
#include "result.h"

namespace bk_core::fsutil {

namespace imp {

// The whole file, or nothing when it cannot be read (missing, a folder, no
// permission, a read error, or more than memory holds).
std::optional<Bytes> read(const std::filesystem::path& path);

// Creates missing parent folders (0777 before the umask; failures there are
// ignored), then creates or truncates the file (0666 before the umask) and
// writes every byte. True when the whole file was written.
bool write(const std::filesystem::path& path, ByteSpan bytes);

// The folder's entries (folder joined with each name) in the system's order,
// without "." and ".."; empty when the folder cannot be opened.
std::vector<std::filesystem::path> list(const std::filesystem::path& folder);

// True when the path's metadata can be read, following symbolic links.
bool exists(const std::filesystem::path& path);

// As read and write, but keeping the system's error text for callers that
// report it ("cannot read {}: {}").
Result<Bytes> read_or_error(const std::filesystem::path& path);
Status write_or_error(const std::filesystem::path& path, ByteSpan bytes);

}  // namespace imp

// The same operation as imp::read, under the name the overlay uses.
inline std::optional<Bytes> read_raw(const std::filesystem::path& path) { return imp::read(path); }

// The lower-cased extension of the path's final component with its dot
// (".pcx" for "A/PIC.PCX"); "." for a name ending in a dot; empty when there
// is none (no dot, a leading dot only, "..", or no final component).
std::string ext_lower(const std::filesystem::path& path);

}  // namespace bk_core::fsutil
