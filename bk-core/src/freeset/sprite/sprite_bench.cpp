// Benchmarks of the drawn sprites: every sprite entry of the manifest drawn
// (without its baked sheet), the people alone, and every palette sheet.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "freeset/manifest.h"
#include "freeset/sprite/sprite.h"
#include "freeset/base/util.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

// e points into manifest().entries; lname is that entry's name in lower case.
struct Job {
  std::string lname;
  const Entry* e;
};

// Filters by the entry's kind letter; an empty folder matches every name, since find of an empty
// string returns 0.
std::vector<Job> jobs(char kind, std::string_view folder = {}) {
  std::vector<Job> out;
  for (const auto& e : manifest().entries) {
    std::string l = util::lower(e.name);
    if (e.kind() == kind && l.find(folder) != std::string::npos) out.push_back({std::move(l), &e});
  }
  return out;
}

void run_sprites(benchmark::State& state, const std::vector<Job>& js) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset on each pass, so the MB counter reports a single pass over the files.
    bytes = 0;
    // The sizes are summed so that the result of each call is used.
    for (const auto& j : js) bytes += sprite::flc(j.lname, std::get<Anim>(j.e->item))->size();
  }
  state.counters["files"] = static_cast<double>(js.size());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// 'F' entries are the sprite animations.
void BM_SpritesEveryF(benchmark::State& state) { run_sprites(state, jobs('F')); }
BENCHMARK(BM_SpritesEveryF)->Unit(benchmark::kMillisecond);

void BM_SpritesPeople(benchmark::State& state) {
  std::vector<Job> js;
  // People are the sprites in these four folders, gathered one folder after another.
  for (std::string_view d : {"flics/male/", "flics/female/", "flics/celebs/", "flics/employee/"}) {
    auto part = jobs('F', d);
    js.insert(js.end(), part.begin(), part.end());
  }
  run_sprites(state, js);
}
BENCHMARK(BM_SpritesPeople)->Unit(benchmark::kMillisecond);

void BM_PaletteSheetsEveryL(benchmark::State& state) {
  // 'L' entries are the palette sheets, each drawn at its own manifest size.
  const auto js = jobs('L');
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& j : js) {
      const auto& s = std::get<PaletteSheet>(j.e->item);
      bytes += sprite::palette_file(j.lname, s.w, s.h)->size();
    }
  }
  state.counters["files"] = static_cast<double>(js.size());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PaletteSheetsEveryL)->Unit(benchmark::kMillisecond);

}  // namespace
