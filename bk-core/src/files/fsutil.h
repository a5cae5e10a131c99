// The file layer: whole-file reads and writes, folder listings and existence
// tests. Every system failure becomes an empty answer here; callers word their
// own messages. Paths are byte strings and are opened unconverted.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/memory.h"
#include "reader.h"
#include "result.h"

namespace bk_core::vfs {
struct View;
}

namespace bk_core::fsutil {

namespace imp {

// The whole file, or nothing when it cannot be read (missing, a folder, no
// permission, a read error, or more than memory holds).
std::optional<Bytes> read(const std::filesystem::path& path);

// As read, but only a regular file (following links) of at most `cap` bytes
// that fits the memory budget: a FIFO, a device or a socket is refused
// before it is opened, so that a walk over files nobody vouches for can
// neither block nor read without end nor wake a device, and a file larger
// than the cap or the budget is refused before it is read, or as soon as
// the read passes them (a file of /proc states a size of 0). Every file that
// the user did not name is read through this, with the cap of its kind
// (limits::kMaxPictureFile and the like).
std::optional<Bytes> read_regular(const std::filesystem::path& path, std::uint64_t cap, memory::Budget budget = {});

// Creates missing parent folders (0777 before the umask; failures there are
// ignored), then creates or truncates the file (0666 before the umask) and
// writes every byte. True when the whole file was written. Folder links on
// the way are followed, but the file itself must be a regular file or new:
// a link, a FIFO, a device or a folder at its name is a failed write (at
// once, never waiting on a FIFO), and whatever the link points to is left
// untouched.
bool write(const std::filesystem::path& path, ByteSpan bytes);

// As write, for a path the user named whole on the command line: a link
// there is followed, and a FIFO or a device is written to as the system
// does (standard output as /dev/stdout, say).
bool write_named(const std::filesystem::path& path, ByteSpan bytes);

// The folder's entries (folder joined with each name) in the system's order,
// without "." and ".."; empty when the folder cannot be opened.
std::vector<std::filesystem::path> list(const std::filesystem::path& folder);

// True when the path's metadata can be read, following symbolic links.
bool exists(const std::filesystem::path& path);

// As read and write, but keeping the system's error text for callers that
// report it ("cannot read {}: {}").
Result<Bytes> read_or_error(const std::filesystem::path& path);
// A file larger than the cap gives the system's text for a file too large,
// one larger than the budget its text for lack of memory; anything but a
// regular file gives "not a regular file".
Result<Bytes> read_regular_or_error(const std::filesystem::path& path, std::uint64_t cap, memory::Budget budget = {});
// As read_regular_or_error, but at most the first `limit` bytes: a file
// that only its start can tell about is never read whole.
Result<Bytes> read_head(const std::filesystem::path& path, std::uint64_t limit, memory::Budget budget = {});
Status write_or_error(const std::filesystem::path& path, ByteSpan bytes);

}  // namespace imp

// The read the overlay uses for its folder layers and the classic pictures
// on disk: files that packs and game folders hold, so regular files within
// the cap of their kind and the memory budget only (imp::read_regular).
inline std::optional<Bytes> read_raw(const std::filesystem::path& path, std::uint64_t cap) {
  return imp::read_regular(path, cap);
}

// The lower-cased extension of the path's final component with its dot
// (".pcx" for "A/PIC.PCX"); "." for a name ending in a dot; empty when there
// is none (no dot, a leading dot only, "..", or no final component).
std::string ext_lower(const std::filesystem::path& path);
// Lower-cased (full Unicode mapping) with every space made "_": two names
// match loosely when their loose names are equal.
std::string loose_name(std::string_view name);

// The entry that a "/"-separated key means under `base`, tolerating letter
// case and spaces written as "_" (and the reverse) part by part. The exact
// spelling wins where it exists; otherwise the first loosely matching entry
// in listing order. Where a part matches nothing, the plainly joined path.
std::filesystem::path resolve(const std::filesystem::path& base, std::string_view key);

// The folder's real entries in the system's order, then the entries the
// overlay adds that a real entry neither equals nor hides (a real classic
// picture hides an overlay PNG of the same name, a real WAV an overlay Ogg).
std::vector<std::filesystem::path> list_dir(const std::filesystem::path& folder);

// Where the links that a walk follows may lead. No walk enters the walked
// folder again or a folder above it, whatever leads there, nor a folder on
// one of the kernel's own file systems (/proc, /sys and those below them);
// naming such a folder walks nothing.
enum class Links {
  Elsewhere,  // links to folders out of the folder too: a user's own tree, whose Data may live on another disk
  Inside,     // only below the folder, by where each link really leads: a pack made by someone else; an
              // entry, file or folder, that leads elsewhere is left out
};

// Every file below the folder (overlay files included), sorted component by
// component. Links are followed as `links` allows, but each folder (by
// device and inode; one only the overlay has, by its path) is listed once
// per walk, under the path that sorts first. A folder that is not entered is
// not listed as a file either. Under Links::Inside the entries left out
// because they lead out of the folder go to `left_out`, when given, sorted
// the same way.
std::vector<std::filesystem::path> walk(const std::filesystem::path& folder, Links links = Links::Elsewhere,
                                        std::vector<std::filesystem::path>* left_out = nullptr);

// True when the path, its links followed, ends in a place that is not below
// the root (the root itself and what lies above it are not below it): a
// file opened there is not the root's, though its path is spelt below it.
// A path whose way leads nowhere (a missing folder) leads out of nothing.
bool leads_out(const std::filesystem::path& root, const std::filesystem::path& path);

// Why a file cannot be read: the system's reason, then what the nearest
// existing folder holds.
std::string why_unreadable(const std::filesystem::path& path);

// What stands at the path (links followed) when it is no regular file, in a
// word: "folder", "FIFO", "device", "socket" or "special file"; nothing for
// a regular file and for a path whose kind cannot be learnt.
std::optional<std::string_view> special_kind(const std::filesystem::path& path);

// Orders paths component by component, each pair of components by bytes.
bool component_less(const std::filesystem::path& a, const std::filesystem::path& b);

// The same operations against an overlay view; code running under the
// overlay's lock passes the state it holds instead of locking again.
std::filesystem::path resolve(const vfs::View& view, const std::filesystem::path& base, std::string_view key);
std::vector<std::filesystem::path> list_dir(const vfs::View& view, const std::filesystem::path& folder);
// `vfs::View::of(nullptr)` walks the disk alone.
std::vector<std::filesystem::path> walk(const vfs::View& view, const std::filesystem::path& folder,
                                        Links links = Links::Elsewhere,
                                        std::vector<std::filesystem::path>* left_out = nullptr);

}  // namespace bk_core::fsutil
