// Whole-process decoding for timing against the reference tools:
//   bk_decode zip ARCHIVE ENTRY   writes the entry's bytes to stdout
//   bk_decode sound FILE          writes the decoded samples to stdout
// Exit status 0 on success, 1 with the error text on stderr otherwise.
#include <cstdio>
#include <cstring>
#include <string>

#include "codecs/sound.h"
#include "files/fsutil.h"
#include "files/zip.h"

namespace {

int fail(const std::string& text) {
  std::fprintf(stderr, "bk_decode: %s\n", text.c_str());
  return 1;
}

int write_out(const bk_core::Bytes& b) {
  if (!b.empty() && std::fwrite(b.data(), 1, b.size(), stdout) != b.size()) return fail("write error");
  return std::fflush(stdout) == 0 ? 0 : fail("write error");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bk_core;
  if (argc == 4 && std::strcmp(argv[1], "zip") == 0) {
    auto data = fsutil::imp::read_or_error(argv[2]);
    if (!data) return fail(data.error());
    auto z = zip::Zip::open(std::move(*data));
    if (!z) return fail(z.error());
    auto entry = z->read_or_error(argv[3]);
    if (!entry) return fail(entry.error());
    return write_out(*entry);
  }
  if (argc == 3 && std::strcmp(argv[1], "sound") == 0) {
    auto data = fsutil::imp::read_or_error(argv[2]);
    if (!data) return fail(data.error());
    auto pcm = assets::decode_sound(*data);
    if (!pcm) return fail(pcm.error());
    return write_out(pcm->data);
  }
  return fail("usage: bk_decode zip ARCHIVE ENTRY | bk_decode sound FILE");
}
