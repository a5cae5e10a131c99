// The folder check: judges every file of a kind the library reads and prints
// each failure and a tally per extension. It never stops on a bad file.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>

#include "codecs/picture_formats.h"
#include "codecs/sound.h"
#include "commands.h"
#include "data/formats.h"
#include "files/fsutil.h"
#include "input_limits.h"
#include "text.h"

namespace bktool {
namespace {

using bk_core::Bytes;
using bk_core::Status;

// Turns any decoder's result into success or its error text; the decoded
// value is dropped at once.
template <typename R>
Status verdict(const R& r) {
  if (!r) return r.take_error();
  return {};
}

// The judge of an extension, or nothing when files of that kind are skipped:
// the classic game's pictures and animations by their decoders, sounds,
// records and stories by theirs. Stories are only the ".txt" files somewhere
// under a "Themes" folder.
using Judge = std::function<Status(const Bytes&)>;

Judge judge_for(const std::string& ext, const std::string& path_text) {
  namespace a = bk_core::assets;
  namespace f = bk_core::formats;
  if (const auto* format = bk_core::pictures::by_extension(ext); format && format->classic)
    return [format](const Bytes& b) { return verdict(format->decode(b, {})); };
  using Plain = Status (*)(const Bytes&);
  static const std::map<std::string, Plain, std::less<>> kJudges = {
      {".wav", [](const Bytes& b) { return verdict(a::decode_sound(b)); }},
      {".chr", [](const Bytes& b) { return verdict(f::parse_character(b)); }},
      {".glf", [](const Bytes& b) { return verdict(f::parse_character(b)); }},
      {".pro", [](const Bytes& b) { return verdict(f::parse_character(b)); }},
      {".sve", [](const Bytes& b) { return verdict(f::parse_top10(b)); }},
  };
  if (auto it = kJudges.find(ext); it != kJudges.end()) return it->second;
  if (ext == ".txt" && path_text.find("Themes") != std::string::npos)
    return [](const Bytes& b) { return verdict(f::visit_story(f::latin1(b))); };
  return nullptr;
}

// The bytes of a regular file; anything else (a FIFO that would block the
// run, a device that never ends) and a file that cannot be read are judged as
// empty. Only a file too large is an error: for memory (one larger than the
// memory budget is refused by its size before it is read), or for its kind.
bk_core::Result<Bytes> contents(const std::filesystem::path& path, std::uint64_t cap) {
  auto r = bk_core::fsutil::imp::read_regular_or_error(path, cap);
  if (r) return r;
  if (r.error() == std::strerror(ENOMEM)) return bk_core::err(bk_core::memory::kNoMemory);
  if (r.error() == std::strerror(EFBIG)) return bk_core::err("file too large");
  return Bytes{};
}

// The file's verdict; a file that does not fit in memory, or whose picture
// does not, fails on its own and the run goes on.
Status judge_file(const Judge& judge, const std::filesystem::path& path, std::uint64_t cap) {
  try {
    auto bytes = contents(path, cap);
    if (!bytes) return bytes.take_error();
    return judge(*bytes);
  } catch (const std::bad_alloc&) {
    return bk_core::err(bk_core::memory::kNoMemory);
  } catch (const std::length_error&) {
    return bk_core::err(bk_core::memory::kNoMemory);
  }
}

struct Count {
  std::uint32_t ok = 0;
  std::uint32_t fail = 0;
};

}  // namespace

void cmd_check(const Args& args) {
  std::map<std::string, Count> tally;  // in byte order of the extensions
  for (const auto& path : bk_core::fsutil::walk(args[2])) {
    const std::string ext = bk_core::fsutil::ext_lower(path);
    if (ext == ".dta") {  // counted, never read: the game's lists are not judged
      ++tally[ext].ok;
      continue;
    }
    const std::string text = bk_core::text::utf8_lossy(path.string());
    const Judge judge = judge_for(ext, text);
    if (!judge) continue;
    const Status judged = judge_file(judge, path, bk_core::limits::file_cap(ext, bk_core::limits::kMaxTextFile));
    Count& c = tally[ext];
    if (judged) {
      ++c.ok;
    } else {
      ++c.fail;
      print("FAIL {}: {}", bk_core::text::printable(text), bk_core::text::printable(judged.error()));
    }
  }
  for (const auto& [ext, c] : tally) print("{:<5} ok={} fail={}", ext, c.ok, c.fail);
}

}  // namespace bktool
