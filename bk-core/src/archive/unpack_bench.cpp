// Decoding speed of the ZIP methods against the reference tools, side by
// side in one run: each method decodes a 6 MB text corpus and 1 MB of zeros
// in process; `7z t -mmt=1` tests the same archive (bzip2 also against
// `bzip2 -dc` on a .bz2 of the same data). The archives are made by 7-Zip at
// start-up from data generated here, so nothing large is kept in the tree.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "files/fsutil.h"
#include "archive/unpack.h"
#include "files/zip.h"

namespace {
namespace fs = std::filesystem;
using bk_core::Bytes;

// Builds n bytes of word text from a fixed-seed 64-bit linear congruential step, so every run
// compresses the same corpus; the final resize cuts the last word to give exactly n bytes.
Bytes text_corpus(std::size_t n) {
  static const char* words[] = {"green", "fairway", "bunker", "rough", "tee", "hole", "par", "birdie", "eagle",
                                "bogey", "putt", "caddie", "clubhouse", "marshal", "sprinkler", "flag", "wind",
                                "rain", "sand", "water", "oak", "willow", "visitor", "member", "fee", "course",
                                "river", "bridge", "the", "and", "of", "a", "to", "in", "is", "was", "for"};
  Bytes out;
  out.reserve(n);
  std::uint64_t x = 12345;
  while (out.size() < n) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    // One draw makes three choices from different bits of r: the word, the separator (a newline
    // when (r>>8)%13 is 0, else a comma when (r>>8)%7 is 0, else a space) and whether a number
    // follows.
    std::uint32_t r = static_cast<std::uint32_t>(x >> 33);
    const char* w = words[r % (sizeof words / sizeof *words)];
    out.insert(out.end(), w, w + std::strlen(w));
    out.push_back((r >> 8) % 13 == 0 ? '\n' : (r >> 8) % 7 == 0 ? ',' : ' ');
    if ((r >> 12) % 29 == 0) {
      std::string num = std::to_string(r % 100000);
      out.insert(out.end(), num.begin(), num.end());
      out.push_back(' ');
    }
  }
  out.resize(n);
  return out;
}

// Runs a command in a child with stdout sent to out and stderr discarded, and returns its exit
// status, 127 when the program could not be started, or -1 when it did not exit normally.
int run(const std::vector<std::string>& argv, const std::string& out = "/dev/null") {
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    std::vector<char*> a;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    execvp(a[0], a.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One archive per method and corpus, opened once so the timed loop only decodes the entry.
struct Case {
  fs::path zip;
  bk_core::zip::Zip archive;
  std::string entry;
};

// ok turns true only after every archive and .bz2 was made and read; any failure leaves it false,
// and every benchmark then skips.
struct Setup {
  fs::path dir;
  std::map<std::string, Case> cases;  // "<method>/<corpus>"
  std::map<std::string, fs::path> bz2;
  std::map<std::string, Bytes> bz2_data;
  bool ok = false;

  Setup() {
    char tmpl[] = "/tmp/bk-unpack-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    bk_core::fsutil::imp::write(dir / "text.txt", text_corpus(6'000'000));
    bk_core::fsutil::imp::write(dir / "zeros.bin", Bytes(1'000'000, 0));
    bk_core::fsutil::imp::write(dir / "tiny.txt", Bytes{'x'});
    // The one-byte archives let startup() time the tools with almost no decoding.
    if (run({"7z", "a", "-tzip", "-mm=Copy", (dir / "tiny.zip").string(), (dir / "tiny.txt").string()}) != 0) return;
    if (run({"bzip2", "-c", (dir / "tiny.txt").string()}, (dir / "tiny.bz2").string()) != 0) return;
    for (const char* corpus : {"text.txt", "zeros.bin"}) {
      for (const char* m : {"Deflate", "Deflate64", "BZip2", "LZMA", "PPMd"}) {
        fs::path z = dir / (std::string(m) + "-" + corpus + ".zip");
        // -mmt=1 keeps 7z to one thread for the side-by-side times.
        if (run({"7z", "a", "-tzip", "-mmt=1", std::string("-mm=") + m, z.string(), (dir / corpus).string()}) != 0) return;
        auto a = bk_core::zip::Zip::open(*bk_core::fsutil::imp::read(z));
        if (!a) return;
        // Keys are "<method>/<corpus>", the same ones register_all builds.
        cases[std::string(m) + "/" + corpus] = Case{z, std::move(*a), corpus};
      }
      fs::path bz = dir / (std::string(corpus) + ".bz2");
      if (run({"bzip2", "-9", "-c", (dir / corpus).string()}, bz.string()) != 0) return;
      bz2[corpus] = bz;
      bz2_data[corpus] = *bk_core::fsutil::imp::read(bz);
    }
    ok = true;
  }
  // The temporary directory and everything in it are removed when the static Setup is destroyed at
  // exit.
  ~Setup() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// A function-local static, so the archives are made once, when the first benchmark runs, not at
// program start.
Setup& setup() {
  static Setup s;
  return s;
}

void ours(benchmark::State& st, std::string key) {
  auto& s = setup();
  if (!s.ok) return st.SkipWithError("cannot make the archives (7z, bzip2)");
  const Case& c = s.cases.at(key);
  std::size_t n = 0;
  for (auto _ : st) {
    // Decodes through the archive reader, so its lookup and checks are timed with the decoder.
    auto r = c.archive.read_or_error(c.entry);
    if (!r) return st.SkipWithError(r.error().c_str());
    n = r->size();
    benchmark::DoNotOptimize(r->data());
  }
  // Throughput uses the size decoded in the last iteration.
  st.SetBytesProcessed(static_cast<std::int64_t>(n * st.iterations()));
}

void seven(benchmark::State& st, std::string key) {
  auto& s = setup();
  if (!s.ok) return st.SkipWithError("cannot make the archives (7z, bzip2)");
  const Case& c = s.cases.at(key);
  for (auto _ : st)
    if (run({"7z", "t", "-mmt=1", c.zip.string()}) != 0) return st.SkipWithError("7z t failed");
  // The stated size of the archive's one entry, so both sides report throughput over the same
  // bytes.
  st.SetBytesProcessed(static_cast<std::int64_t>(c.archive.entries.begin()->second.size * st.iterations()));
}

void ours_bz2(benchmark::State& st, std::string corpus) {
  auto& s = setup();
  if (!s.ok) return st.SkipWithError("cannot make the archives (7z, bzip2)");
  const Bytes& d = s.bz2_data.at(corpus);
  // The uncompressed sizes Setup wrote for the two corpora.
  std::uint64_t size = corpus == "text.txt" ? 6'000'000 : 1'000'000;
  for (auto _ : st) {
    auto r = bk_core::unpack::bunzip2(d, size);
    if (!r) return st.SkipWithError(r.error().c_str());
    benchmark::DoNotOptimize(r->data());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(size * st.iterations()));
}

void bzip2_dc(benchmark::State& st, std::string corpus) {
  auto& s = setup();
  if (!s.ok) return st.SkipWithError("cannot make the archives (7z, bzip2)");
  std::uint64_t size = corpus == "text.txt" ? 6'000'000 : 1'000'000;
  for (auto _ : st)
    if (run({"bzip2", "-dc", s.bz2.at(corpus).string()}) != 0) return st.SkipWithError("bzip2 -dc failed");
  st.SetBytesProcessed(static_cast<std::int64_t>(size * st.iterations()));
}

// What starting the tools costs: part of every side-by-side time above.
void startup(benchmark::State& st, std::string tool) {
  auto& s = setup();
  if (!s.ok) return st.SkipWithError("cannot make the archives (7z, bzip2)");
  for (auto _ : st) {
    int r = tool == "7z" ? run({"7z", "t", "-mmt=1", (s.dir / "tiny.zip").string()})
                         : run({"bzip2", "-dc", (s.dir / "tiny.bz2").string()});
    if (r != 0) return st.SkipWithError("tool failed");
  }
}

// ru_maxrss is the process's peak resident size, in kilobytes on Linux, so a difference shows
// growth of the peak.
long rss_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// PPMd under its largest memory setting on a stream that needs little of it:
// the resident growth stays far below 256 MiB.
void ppmd_256(benchmark::State& st) {
  auto& s = setup();
  if (!s.ok) return st.SkipWithError("cannot make the archives (7z, bzip2)");
  const Case& c = s.cases.at("PPMd/zeros.bin");
  const auto& e = c.archive.entries.begin()->second;
  std::size_t o = e.offset;
  // The entry's data starts after the 30-byte fixed local header, its file name and its extra
  // field, whose lengths are the 16-bit fields at offsets 26 and 28.
  std::size_t d = o + 30 + bk_core::load_u16le(c.archive.data.data() + o + 26) + bk_core::load_u16le(c.archive.data.data() + o + 28);
  Bytes data(c.archive.data.begin() + static_cast<std::ptrdiff_t>(d), c.archive.data.begin() + static_cast<std::ptrdiff_t>(d + e.compressed_size));
  // Sets the eight memory bits of the settings word (high nibble of byte 0, low nibble of byte 1)
  // to all ones, so unppmd reads 255 + 1 = 256 MiB while the order and method stay as encoded.
  data[0] = static_cast<std::uint8_t>((data[0] & 0x0F) | 0xF0);
  data[1] = static_cast<std::uint8_t>((data[1] & 0xF0) | 0x0F);
  // Taken after setup, so memory used in building the archives is not counted as growth.
  long before = rss_kb();
  for (auto _ : st) {
    auto r = bk_core::unpack::unppmd(data, e.size);
    if (!r) return st.SkipWithError(r.error().c_str());
    benchmark::DoNotOptimize(r->data());
  }
  st.counters["rss_growth_MiB"] = static_cast<double>(rss_kb() - before) / 1024.0;
}

// Registers every method and corpus for both sides, plus the tool start-up and memory benchmarks.
int register_all() {
  for (const char* corpus : {"text.txt", "zeros.bin"}) {
    for (const char* m : {"Deflate", "Deflate64", "BZip2", "LZMA", "PPMd"}) {
      std::string key = std::string(m) + "/" + corpus;
      benchmark::RegisterBenchmark(("unpack/ours/" + key).c_str(), ours, key)->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(("unpack/7z_t/" + key).c_str(), seven, key)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark((std::string("unpack/ours_bz2/") + corpus).c_str(), ours_bz2, std::string(corpus))
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((std::string("unpack/bzip2_dc/") + corpus).c_str(), bzip2_dc, std::string(corpus))
        ->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  for (const char* tool : {"7z", "bzip2"})
    benchmark::RegisterBenchmark((std::string("unpack/startup/") + tool).c_str(), startup, std::string(tool))
        ->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("unpack/ppmd_256MiB_zeros", ppmd_256)->Unit(benchmark::kMillisecond)->UseRealTime();
  return 0;
}
// Runs register_all during static initialization, so every benchmark is registered before the
// benchmark library's main looks for them.
const int registered = register_all();

}  // namespace
