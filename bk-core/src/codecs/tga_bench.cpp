/*
 * Measures decode_tga on an 800 by 600 32-bit picture, once stored raw and once run-length coded;
 * the file is built once, outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include "testing/picture.h"
#include "writer.h"
#include "codecs/tga.h"

namespace {

// 800 x 600 at 32 bits, top row first; raw or run-length coded.
bk_core::Bytes targa(bool rle) {
  const auto p = bk_core::assets::sample::rgba(800, 600);
  bk_core::Bytes b(18, 0);
  b[2] = rle ? 10 : 2;
  bk_core::store_u16le(b, 12, 800);
  bk_core::store_u16le(b, 14, 600);
  b[16] = 32;
  // 0x20 marks the top row as stored first, so the decoder swaps no rows; the low bits give 8
  // alpha bits.
  b[17] = 0x28;
  auto bgra = [&](std::size_t i) {
    const std::uint8_t* s = &p.pixels[i * 4];
    b.insert(b.end(), {s[2], s[1], s[0], s[3]});
  };
  const std::size_t n = 800 * 600;
  for (std::size_t i = 0; i < n;) {
    if (!rle) {
      bgra(i++);
      continue;
    }
    std::size_t run = 1;
    while (run < 128 && i + run < n && std::equal(&p.pixels[i * 4], &p.pixels[i * 4 + 4], &p.pixels[(i + run) * 4]))
      ++run;
    // A run of up to 128 equal pixels costs one packet header and one stored pixel.
    if (run > 1) {
      b.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
      bgra(i);
      i += run;
    } else {
      std::size_t lit = 1;
      // A literal packet stops before a pixel that equals the one after it, because that pixel
      // starts the next run.
      while (lit < 128 && i + lit + 1 < n &&
             !std::equal(&p.pixels[(i + lit) * 4], &p.pixels[(i + lit) * 4 + 4], &p.pixels[(i + lit + 1) * 4]))
        ++lit;
      b.push_back(static_cast<std::uint8_t>(lit - 1));
      for (std::size_t k = 0; k < lit; ++k) bgra(i + k);
      i += lit;
    }
  }
  return b;
}

void BM_decode_tga(benchmark::State& state) {
  const bk_core::Bytes file = targa(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(bk_core::assets::decode_tga(file));
  // Throughput counts the decoded RGBA bytes, not the bytes of the file.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(BM_decode_tga)->Arg(0)->Arg(1)->ArgName("rle")->Unit(benchmark::kMicrosecond);

}  // namespace
