// Benchmarks of the interface art: every picture and alpha sheet of the
// manifest (all together and one by one) and the application icon.
#include <benchmark/benchmark.h>

#include "freeset/manifest.h"
#include "freeset/ui/icon.h"
#include "freeset/ui/ui.h"
#include "freeset/base/util.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

// n is reset on each iteration, so the counter gives the pictures drawn in one pass rather than a
// total over all iterations.
void BM_UiEveryPicture(benchmark::State& state) {
  const Manifest& m = manifest();
  std::size_t n = 0;
  for (auto _ : state) {
    n = 0;
    for (const Entry& e : m.entries)
      if (std::holds_alternative<Picture>(e.item)) {
        // The lower-cased name is made inside the timed loop, so its cost is counted with the
        // drawing; DoNotOptimize keeps the result from being dropped.
        benchmark::DoNotOptimize(ui::picture(e, util::lower(e.name)));
        ++n;
      }
  }
  state.counters["pictures"] = static_cast<double>(n);
}
BENCHMARK(BM_UiEveryPicture)->Unit(benchmark::kMillisecond);

void BM_UiEveryAlphaSheet(benchmark::State& state) {
  const Manifest& m = manifest();
  std::size_t n = 0;
  for (auto _ : state) {
    n = 0;
    for (const Entry& e : m.entries)
      if (const auto* a = std::get_if<AlphaSheet>(&e.item); a && a->base) {
        // Only alpha sheets that name a base are timed, and each sheet is drawn from its base
        // entry, found by index in the same manifest.
        benchmark::DoNotOptimize(ui::alpha(m.entries[*a->base]));
        ++n;
      }
  }
  state.counters["sheets"] = static_cast<double>(n);
}
BENCHMARK(BM_UiEveryAlphaSheet)->Unit(benchmark::kMillisecond);

void BM_AppIcon(benchmark::State& state) {
  // The edge length in pixels comes from Arg: 256 and 1024 here.
  const auto size = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(icon::app_icon(size));
}
BENCHMARK(BM_AppIcon)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// One benchmark per picture and alpha sheet, named by the entry.
const bool kEach = [] {
  // Runs while static objects are set up, so these benchmarks exist before the benchmark main
  // lists them; kEach serves only to run the lambda.
  const Manifest& m = manifest();
  for (std::size_t i = 0; i < m.entries.size(); ++i) {
    const Entry& e = m.entries[i];
    if (std::holds_alternative<Picture>(e.item)) {
      // The lambda captures the index and looks the entry up again when it runs; unlike
      // BM_UiEveryPicture, the lower-cased name is made once, outside the timed loop.
      benchmark::RegisterBenchmark(("BM_UiEntry/" + e.name).c_str(), [i](benchmark::State& st) {
        const Entry& p = manifest().entries[i];
        const std::string lname = util::lower(p.name);
        for (auto _ : st) benchmark::DoNotOptimize(ui::picture(p, lname));
      })->Unit(benchmark::kMillisecond);
    } else if (const auto* a = std::get_if<AlphaSheet>(&e.item); a && a->base) {
      // Only the base's index is captured, so the lambda keeps no pointer into the entry's
      // variant.
      const std::size_t base = *a->base;
      benchmark::RegisterBenchmark(("BM_UiEntry/" + e.name).c_str(), [base](benchmark::State& st) {
        for (auto _ : st) benchmark::DoNotOptimize(ui::alpha(manifest().entries[base]));
      })->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
