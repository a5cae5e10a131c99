/*
 * Measures decoding of a built sprite with the view extension; each iteration fails the benchmark
 * unless 48 frames come back, and throughput counts those frames.
 */
#include <benchmark/benchmark.h>

#include "codecs/flc.h"
#include "testing/flc.h"
#include "testing/picture.h"

namespace {
using namespace bk_core::flc::sample;

// A sprite of 8 views x 6 frames of 160 x 160, each view followed by its
// extra frame, every frame a BYTE_RUN picture.
bk_core::Bytes sprite() {
  const std::uint32_t w = 160, h = 160;
  Builder b(w, h, 48);
  // Eight views of six frames, anchored at left 160, top 200 on the view canvas.
  b.views(8, 6, 160, 200);
  for (int view = 0; view < 8; ++view)
    for (int f = 0; f <= 6; ++f) {
      const auto pic = bk_core::assets::sample::indexed(w, h, static_cast<unsigned>(view * 7 + f % 6));
      std::vector<bk_core::Bytes> subs;
      // Only the very first frame sets the palette; later frames inherit it from the carried
      // state.
      if (view == 0 && f == 0) subs.push_back(sub(4, color256(pic.palette)));
      subs.push_back(sub(15, byte_run(pic.pixels, w, h)));
      b.frame(subs);
    }
  return b.bytes();
}

void BM_decode_flc(benchmark::State& state) {
  const bk_core::Bytes file = sprite();
  for (auto _ : state) {
    auto r = bk_core::flc::decode_flc(file);
    if (!r || r->frames.size() != 48) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 48);
}
BENCHMARK(BM_decode_flc)->Unit(benchmark::kMicrosecond);

}  // namespace
