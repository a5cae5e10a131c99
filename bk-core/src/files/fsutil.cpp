#include "files/fsutil.h"

#include "files/fd.h"
#include "room.h"
#include "text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

namespace bk_core::fsutil::imp {
namespace fs = std::filesystem;

namespace {

std::string sys_text(int e) { return std::strerror(e); }

constexpr const char* kNotRegular = "not a regular file";

// The file's bytes. Only a regular file when `regular_only`: its kind is
// looked at before it is opened (a device may act on an open: a watchdog, a
// tape, a terminal) and again on what was opened, as it may have changed in
// between. More than `cap` bytes are refused as too large, or with `head`
// only the first `cap` are read; more than the budget are refused as lack of
// memory before they are read (by the stated size, or as the read passes it:
// a file may grow, and a file of the system's own, such as those of /proc,
// states a size of 0 whatever it holds). The buffer never grows past the cap
// or the budget, counting the old block while its bytes move to a larger one.
Result<Bytes> read_whole(const fs::path& path, bool regular_only, memory::Budget budget = UINT64_MAX,
                         std::uint64_t cap = UINT64_MAX, bool head = false) {
  if (regular_only) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return err(sys_text(errno));
    if (S_ISDIR(st.st_mode)) return err(sys_text(EISDIR));
    if (!S_ISREG(st.st_mode)) return err(kNotRegular);
  }
  // Not blocking in the open: a FIFO put in place meanwhile would wait there
  // for ever before it could be refused. Never taking a terminal either.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regular_only ? O_NONBLOCK : 0)));
  if (fd.get() < 0) return err(sys_text(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return err(sys_text(errno));
  if (S_ISDIR(st.st_mode)) return err(sys_text(EISDIR));
  if (regular_only && !S_ISREG(st.st_mode)) return err(kNotRegular);
  const std::uint64_t stated = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (!head && stated > cap) return err(sys_text(EFBIG));
  const std::uint64_t room_bytes = budget.bytes();
  if (std::min(stated, cap) > room_bytes) return err(sys_text(ENOMEM));
  const std::uint64_t bound = std::min(cap, room_bytes);
  auto too_much = [&](std::uint64_t held) { return err(sys_text(!head && held > cap ? EFBIG : ENOMEM)); };
  try {
    // The size is only a hint: the file may change while it is read. One
    // byte more than the size lets the read that meets the end fit without
    // growing, so a regular file costs one allocation of its own size (many
    // small files in a row would otherwise make the heap grow and shrink).
    std::uint64_t want = 65536;
    if (stated > 0) want = stated + 1;
    want = std::min(want, head ? bound : room::sat_add(bound, 1));
    // A file of megabytes is read into huge pages asked for in one call,
    // not faulted in 4 KiB at a time.
    Bytes out;
    out.reserve(room::to_size(want));
    room::grow(out, room::to_size(want));
    std::size_t used = 0;
    for (;;) {
      if (used == out.size()) {
        if (head && used >= cap) break;
        // Doubling, within the bound and, while the bytes move, with the
        // old block within the budget too.
        const std::uint64_t old = out.capacity();
        const std::uint64_t next = std::min({bound, room::sat_add(used, std::max<std::size_t>(65536, used)),
                                             room_bytes > old ? room_bytes - old : 0});
        if (next <= used) {
          // No room to grow into: the file must end here. (Eight bytes:
          // some files of the system take reads of whole 8-byte entries.)
          std::uint8_t more[8];
          ssize_t n;
          do n = ::read(fd.get(), more, sizeof more);
          while (n < 0 && errno == EINTR);
          if (n < 0) return err(sys_text(errno));
          if (n == 0) break;
          return too_much(room::sat_add(used, static_cast<std::uint64_t>(n)));
        }
        // The new block's pages are asked for (huge where the system gives
        // them) before the bytes move in: fresh memory faulted in 4 KiB at a
        // time costs more than the reading.
        Bytes bigger;
        bigger.reserve(room::to_size(next));
        room::prefault(bigger, 0, room::to_size(next));
        bigger.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(used));
        out = Bytes();
        bigger.resize(room::to_size(next));
        out.swap(bigger);
      }
      ssize_t n = ::read(fd.get(), out.data() + used, out.size() - used);
      if (n < 0) {
        if (errno == EINTR) continue;
        return err(sys_text(errno));
      }
      if (n == 0) break;
      used += static_cast<std::size_t>(n);
    }
    if ((!head && used > cap) || used > room_bytes) return too_much(used);
    out.resize(used);
    return out;
  } catch (const std::bad_alloc&) {
    return err(sys_text(ENOMEM));
  } catch (const std::length_error&) {
    return err(sys_text(ENOMEM));
  }
}

}  // namespace

Result<Bytes> read_or_error(const fs::path& path) { return read_whole(path, false); }
Result<Bytes> read_regular_or_error(const fs::path& path, std::uint64_t cap, memory::Budget budget) {
  return read_whole(path, true, budget, cap);
}
Result<Bytes> read_head(const fs::path& path, std::uint64_t limit, memory::Budget budget) {
  return read_whole(path, true, budget, limit, true);
}

std::optional<Bytes> read_regular(const fs::path& path, std::uint64_t cap, memory::Budget budget) {
  return read_regular_or_error(path, cap, budget).as_optional();
}

std::optional<Bytes> read(const fs::path& path) { return read_or_error(path).as_optional(); }

namespace {

// Open flags for writing a file in place. `named`: a path the user gave whole
// on the command line, opened as the system opens it (links followed, a FIFO
// or a device written to like a file). Otherwise a file the program puts
// below a folder, where someone else may have planted a link or a FIFO at the
// name: the last component is never followed and the open never waits; it
// does not truncate either, as what it opened may turn out not to be a
// regular file, which is then left alone.
int write_flags(bool named) {
  return named ? O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC : O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
}

// Why a file below a folder cannot be opened for writing. A link (ELOOP) or
// a FIFO without a reader (ENXIO) at the name: the system's words for these
// would mislead.
std::string open_failure(const fs::path& path, int e) {
  struct stat st {};
  if ((e == ELOOP || e == ENXIO) && ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kNotRegular;
  return sys_text(e);
}

Status write_whole(const fs::path& path, ByteSpan bytes, bool named) {
  fs::path parent = path.parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);  // failures show through the open below
  }
  Fd fd(::open(path.c_str(), write_flags(named), 0666));
  if (fd.get() < 0) return err(named ? sys_text(errno) : open_failure(path, errno));
  if (!named) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return err(sys_text(errno));
    if (!S_ISREG(st.st_mode)) return err(kNotRegular);
    if (::ftruncate(fd.get(), 0) != 0) return err(sys_text(errno));
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return err(sys_text(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  if (fd.close() != 0) return err(sys_text(errno));
  return {};
}

}  // namespace

Status write_or_error(const fs::path& path, ByteSpan bytes) { return write_whole(path, bytes, false); }

bool write_named(const fs::path& path, ByteSpan bytes) { return write_whole(path, bytes, true).ok(); }

bool write(const fs::path& path, ByteSpan bytes) { return write_or_error(path, bytes).ok(); }

std::vector<fs::path> list(const fs::path& folder) {
  std::vector<fs::path> out;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return out;
  for (;;) {
    errno = 0;
    struct dirent* e = ::readdir(d);
    if (!e) break;  // end, or an entry that cannot be read: the listing stops there
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    out.push_back(folder / e->d_name);
  }
  ::closedir(d);
  return out;
}

bool exists(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace bk_core::fsutil::imp

namespace bk_core::fsutil {

std::string ext_lower(const std::filesystem::path& path) {
  const std::string& native = path.native();
  const std::size_t slash = native.rfind('/');
  const std::string_view name = slash == std::string::npos ? std::string_view(native)
                                                           : std::string_view(native).substr(slash + 1);
  if (name.empty() || name == "..") return {};
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return "." + text::to_lower(text::utf8_lossy(name.substr(dot + 1)));
}

}  // namespace bk_core::fsutil
