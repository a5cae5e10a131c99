// Decoding speed of the block codings, the plain ones and Ogg Vorbis over a
// minute of sound, and sox's whole run decoding the same kind of file (ten
// minutes long) to raw samples, for comparison. The files are made by sox on
// first use in a temporary folder; without sox the cases are skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "codecs/sound.h"
#include "codecs/wav.h"

namespace {

namespace fs = std::filesystem;

struct Coding {
  const char* name;
  const char* sox_args;  // sample format and coding options for sox
  const char* ext = "wav";
  // what sox synthesises: a sweep and a steady tone, or for Ogg a sweep on
  // the left and shaped noise on the right (noise is what Vorbis works
  // hardest on)
  const char* synth = "sine 200-3000 sine 440 tremolo 3 40";
};

const Coding kGsm = {"gsm", "-r 8000 -c 1 -e gsm-full-rate"};
const Coding kMs = {"ms", "-r 44100 -c 2 -e ms-adpcm"};
const Coding kIma = {"ima", "-r 44100 -c 2 -e ima-adpcm"};
const Coding kUlaw = {"ulaw", "-r 44100 -c 2 -e u-law"};
const Coding kPcm24 = {"pcm24", "-r 44100 -c 2 -b 24"};
const Coding kOgg = {"ogg", "-r 44100 -c 2 -C 5", "ogg", "sine 110-1760 pinknoise tremolo 3 60 vol 0.5"};

// A temporary folder for the files, removed with everything in it at exit.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "bk_sound_bench.XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

const fs::path& folder() {
  static const TempFolder dir;
  return dir.path;
}

// The path of a file of the coding, `seconds` long, made once.
std::string file_of(const Coding& c, int seconds) {
  if (folder().empty()) return {};
  const std::string path = (folder() / (std::string(c.name) + "_" + std::to_string(seconds) + "." + c.ext)).string();
  if (!fs::exists(path)) {
    const std::string cmd = std::string("sox -n ") + c.sox_args + " '" + path + "' synth " + std::to_string(seconds) +
                            " " + c.synth + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
  }
  return path;
}

bk_core::Bytes slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return bk_core::Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void decode(benchmark::State& state, const Coding& c, int seconds) {
  const std::string path = file_of(c, seconds);
  if (path.empty()) {
    state.SkipWithError("sox could not make the file");
    return;
  }
  const bk_core::Bytes file = slurp(path);
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto r = bk_core::assets::decode_sound(file);
    if (!r.ok()) {
      state.SkipWithError(r.error().c_str());
      return;
    }
    bytes = r->data.size();
    benchmark::DoNotOptimize(r->data.data());
  }
  state.counters["samples"] = static_cast<double>(bytes / 2);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

// sox's whole run (start, read, decode, write) to raw samples.
void sox(benchmark::State& state, const Coding& c, int seconds) {
  const std::string path = file_of(c, seconds);
  if (path.empty()) {
    state.SkipWithError("sox could not make the file");
    return;
  }
  const std::string cmd = "sox -D '" + path + "' -t raw -e signed -b 16 /dev/null";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("sox failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

#define SOUND_BENCH(coding)                                                                              \
  BENCHMARK_CAPTURE(decode, coding##_1min, k##coding, 60)->Unit(benchmark::kMillisecond);             \
  BENCHMARK_CAPTURE(decode, coding##_10min, k##coding, 600)->Unit(benchmark::kMillisecond)->Iterations(5); \
  BENCHMARK_CAPTURE(sox, coding##_10min, k##coding, 600)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

SOUND_BENCH(Gsm)
SOUND_BENCH(Ms)
SOUND_BENCH(Ima)
BENCHMARK_CAPTURE(decode, Ulaw_1min, kUlaw, 60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, Pcm24_1min, kPcm24, 60)->Unit(benchmark::kMillisecond);
SOUND_BENCH(Ogg)

}  // namespace
