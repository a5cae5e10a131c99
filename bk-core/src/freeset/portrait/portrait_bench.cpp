// Benchmarks of the portraits: one face at the size of a head picture, a
// head strip, and an expression sheet in the large layout.
#include <benchmark/benchmark.h>

#include "freeset/portrait/portrait.h"

using namespace bk_core::freeset;

namespace {

void BM_PortraitFace55(benchmark::State& state) {
  auto c = paint::Canvas::make(140, 150);
  std::uint8_t idx = 0;
  for (auto _ : state) {
    face::face(c, idx, static_cast<std::uint8_t>(idx % 3), idx % 2 == 1, 70.0f, 75.0f, 55.0f);
    idx = static_cast<std::uint8_t>((idx + 1) % 38);
    benchmark::DoNotOptimize(c.px.data());
  }
}
BENCHMARK(BM_PortraitFace55);

// Nineteen neutral heads side by side at size 36.
void BM_PortraitHeadStrip(benchmark::State& state) {
  for (auto _ : state) {
    auto c = paint::Canvas::make(19 * 92, 100);
    for (int i = 0; i < 19; ++i)
      face::face(c, static_cast<std::uint8_t>(i), 1, false, 46.0f + 92.0f * static_cast<float>(i), 50.0f, 36.0f);
    benchmark::DoNotOptimize(c.px.data());
  }
}
BENCHMARK(BM_PortraitHeadStrip)->Unit(benchmark::kMillisecond);

void BM_PortraitFacesSheet(benchmark::State& state) {
  for (auto _ : state) {
    auto c = paint::Canvas::make(1400, 840);
    face::faces(c, "golfballhalopage", true);
    benchmark::DoNotOptimize(c.px.data());
  }
}
BENCHMARK(BM_PortraitFacesSheet)->Unit(benchmark::kMillisecond);

}  // namespace
