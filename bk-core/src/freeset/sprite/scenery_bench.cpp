// Benchmarks of the scenery sprites by folder: every drawn (non-shadow)
// sprite entry of the manifest under one folder, from name to FLC bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "freeset/manifest.h"
#include "freeset/sprite/sprite.h"
#include "freeset/base/util.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

// The matching entries are gathered once, before timing, so each timed pass measures only the
// drawing and encoding done by sprite::flc.
void BM_Scenery(benchmark::State& state, std::vector<std::string_view> folders) {
  std::vector<std::pair<std::string, const Anim*>> js;
  for (const auto& e : manifest().entries) {
    const auto* a = std::get_if<Anim>(&e.item);
    if (!a) continue;
    // Names are lowered first, so the folder and suffix tests ignore case; shadow files are
    // skipped.
    std::string l = util::lower(e.name);
    if (l.ends_with("shadow.flc")) continue;
    // The break adds an entry only once, even when several of the given folders match its name.
    for (std::string_view f : folders)
      if (l.find(f) != std::string::npos) {
        js.emplace_back(std::move(l), a);
        break;
      }
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset on each pass, so the MB counter reports the output of one pass over the folder.
    bytes = 0;
    for (const auto& [l, a] : js) bytes += sprite::flc(l, *a)->size();
  }
  // The number of files and the megabytes of FLC written per pass are shown beside the timing.
  state.counters["files"] = static_cast<double>(js.size());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK_CAPTURE(BM_Scenery, animals, {"flics/animals/"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scenery, trees, {"flics/trees/"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scenery, water, {"flics/water/"})->Unit(benchmark::kMillisecond);
// One benchmark can cover several folders, as buildings and homes do here.
BENCHMARK_CAPTURE(BM_Scenery, buildings, {"flics/bldgs/", "flics/homes/"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scenery, landmarks, {"flics/landmarks/", "flics/scenic/"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scenery, bridges, {"flics/bridges/"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scenery, flowers_tees, {"flics/flowers/", "flics/tees/"})->Unit(benchmark::kMillisecond);

}  // namespace
