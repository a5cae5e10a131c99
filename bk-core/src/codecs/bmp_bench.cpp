/*
 * Measures decoding of a bitmap built once in memory from an 800 x 600 sample picture; each
 * iteration decodes the same bytes, and throughput is counted as the RGBA output (four bytes a
 * pixel).
 */
#include <benchmark/benchmark.h>

#include "codecs/bmp.h"
#include "writer.h"
#include "testing/picture.h"

namespace {

// An 800 x 600 24-bit bottom-up bitmap as the game's textures are stored.
bk_core::Bytes bitmap() {
  const auto p = bk_core::assets::sample::rgba(800, 600);
  // Rows are padded to a multiple of 4 bytes: (2400 + 3) & ~3 = 2400, so no padding at this width.
  const std::uint32_t stride = (800 * 3 + 3) & ~3u;
  bk_core::Bytes b(54 + std::size_t{stride} * 600, 0);
  b[0] = 'B';
  b[1] = 'M';
  bk_core::store_u32le(b, 2, static_cast<std::uint32_t>(b.size()));
  bk_core::store_u32le(b, 10, 54);
  bk_core::store_u32le(b, 14, 40);
  bk_core::store_u32le(b, 18, 800);
  bk_core::store_u32le(b, 22, 600);
  b[26] = 1;
  b[28] = 24;
  for (std::uint32_t y = 0; y < 600; ++y)
    for (std::uint32_t x = 0; x < 800; ++x) {
      // A positive height means bottom-up, so stored row y holds picture row 599 - y.
      const std::uint8_t* s = &p.pixels[(std::size_t{599 - y} * 800 + x) * 4];
      std::uint8_t* d = &b[54 + std::size_t{y} * stride + x * 3];
      // Stored order is blue, green, red, from the picture's red, green, blue, alpha.
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
    }
  return b;
}

void BM_decode_bmp(benchmark::State& state) {
  const bk_core::Bytes file = bitmap();
  for (auto _ : state) benchmark::DoNotOptimize(bk_core::assets::decode_bmp(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(BM_decode_bmp)->Unit(benchmark::kMicrosecond);

}  // namespace
