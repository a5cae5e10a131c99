// Benchmarks of the terrain: every tile, every overlay and the bank-rock
// sheet of the manifest, as the producer asks for them.
#include <benchmark/benchmark.h>

#include "freeset/manifest.h"
#include "freeset/terrain/terrain.h"
#include "freeset/base/util.h"

using namespace bk_core::freeset;

namespace {

// Collects the tile names before timing, then draws every tile in one iteration; the counter
// reports how many tiles were drawn.
void BM_TerrainEveryTile(benchmark::State& state) {
  std::vector<std::string> names;
  for (const auto& e : manifest().entries)
    if (e.kind() == 'T') names.push_back(e.name);
  for (auto _ : state)
    for (const auto& n : names) benchmark::DoNotOptimize(tex::texture(n));
  state.counters["tiles"] = static_cast<double>(names.size());
}
BENCHMARK(BM_TerrainEveryTile)->Unit(benchmark::kMillisecond)->Iterations(1);

// Names are lower-cased, because overlay takes the lower-case name along with the manifest's width
// and height.
void BM_TerrainEveryOverlay(benchmark::State& state) {
  std::vector<std::pair<std::string, Overlay>> overlays;
  for (const auto& e : manifest().entries)
    if (auto* g = std::get_if<Overlay>(&e.item)) overlays.emplace_back(util::lower(e.name), *g);
  for (auto _ : state)
    for (const auto& [n, g] : overlays) benchmark::DoNotOptimize(tex::overlay(n, g.w, g.h));
  state.counters["overlays"] = static_cast<double>(overlays.size());
}
BENCHMARK(BM_TerrainEveryOverlay)->Unit(benchmark::kMillisecond);

// Draws the 800 x 600 bank-rock sheet once per iteration.
void BM_TerrainBankRocks(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tex::bank_rocks("cliffs01.pcx", 800, 600));
}
BENCHMARK(BM_TerrainBankRocks)->Unit(benchmark::kMillisecond);

}  // namespace
