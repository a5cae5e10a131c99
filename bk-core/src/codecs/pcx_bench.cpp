/*
 * Benchmarks the PCX reader and writer on an 800 x 600 sample palette picture, the reader against
 * a file encoded once before timing.
 */
#include <benchmark/benchmark.h>

#include "codecs/pcx.h"
#include "testing/picture.h"

namespace {

void BM_decode_pcx(benchmark::State& state) {
  const bk_core::Bytes file = bk_core::assets::encode_pcx(bk_core::assets::sample::indexed(800, 600));
  for (auto _ : state) benchmark::DoNotOptimize(bk_core::assets::decode_pcx(file));
  // Throughput is counted in RGBA output bytes, four per pixel.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(BM_decode_pcx)->Unit(benchmark::kMicrosecond);

void BM_encode_pcx(benchmark::State& state) {
  const auto picture = bk_core::assets::sample::indexed(800, 600);
  for (auto _ : state) benchmark::DoNotOptimize(bk_core::assets::encode_pcx(picture));
}
BENCHMARK(BM_encode_pcx)->Unit(benchmark::kMicrosecond);

}  // namespace
