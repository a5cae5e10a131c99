/*
 * Times encode_png and decode_png on the same 800x600 RGBA sample, each reporting four bytes per
 * pixel per iteration as bytes processed, so the two rates compare directly.
 */
#include <benchmark/benchmark.h>

#include "testing/picture.h"
#include "codecs/png.h"

namespace {

void BM_encode_png(benchmark::State& state) {
  const auto picture = bk_core::assets::sample::rgba(800, 600);
  for (auto _ : state) benchmark::DoNotOptimize(bk_core::png::encode_png(picture));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(BM_encode_png)->Unit(benchmark::kMillisecond);

void BM_decode_png(benchmark::State& state) {
  // The file is encoded once, before the loop, so only decoding is timed.
  const auto file = *bk_core::png::encode_png(bk_core::assets::sample::rgba(800, 600));
  for (auto _ : state) benchmark::DoNotOptimize(bk_core::png::decode_png(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(BM_decode_png)->Unit(benchmark::kMillisecond);

}  // namespace
