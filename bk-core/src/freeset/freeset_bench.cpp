// Benchmarks of the free set: every file the program can make, and each
// producer and writer on its own.
#include <benchmark/benchmark.h>

#include "freeset/enc.h"
#include "freeset/manifest.h"
#include "freeset/mod.h"
#include "freeset/base/paint.h"
#include "freeset/sound.h"
#include "freeset/texts.h"
#include "freeset/base/util.h"

using namespace bk_core;
using namespace bk_core::freeset;

namespace {

// Every pack file that can be made today, as the pack writer asks for them.
void BM_FreeSetEveryFile(benchmark::State& state) {
  const auto& files = manifest().files;
  std::size_t made = 0, bytes = 0;
  for (auto _ : state) {
    made = bytes = 0;
    for (const auto& path : files)
      if (auto b = read(path)) {
        ++made;
        bytes += b->size();
      }
  }
  state.counters["files"] = static_cast<double>(made);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_FreeSetEveryFile)->Unit(benchmark::kMillisecond);

// The pack by producer kind (P A L F T G W K, then the fixed text files), as
// the pack writer asks for them: where the whole pack's time goes.
void BM_FreeSetKind(benchmark::State& state) {
  const char kind = "PALFTGWKX"[state.range(0)];
  const Manifest& m = manifest();
  std::vector<std::string> paths;
  for (const auto& path : m.files) {
    const Source& src = m.map.at(path_key(path));
    const char k = src.kind == Source::Kind::Text ? 'X' : m.entries[src.index].kind();
    if (k == kind) paths.push_back(path);
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& path : paths)
      if (auto b = read(path)) bytes += b->size();
  }
  state.SetLabel(std::string(1, kind));
  state.counters["files"] = static_cast<double>(paths.size());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_FreeSetKind)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

void BM_ManifestParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Manifest::parse(manifest_text()));
}
BENCHMARK(BM_ManifestParse)->Unit(benchmark::kMillisecond);

void BM_Sounds(benchmark::State& state) {
  std::vector<std::pair<std::string, float>> sounds;
  for (const auto& e : manifest().entries)
    if (auto* s = std::get_if<Sound>(&e.item)) sounds.emplace_back(util::lower(e.name), s->secs);
  for (auto _ : state)
    for (const auto& [name, secs] : sounds) benchmark::DoNotOptimize(sound::make(name, secs));
  state.counters["sounds"] = static_cast<double>(sounds.size());
}
BENCHMARK(BM_Sounds)->Unit(benchmark::kMillisecond);

void BM_TextsAndRecords(benchmark::State& state) {
  for (auto _ : state)
    for (std::size_t i = 2; i < TEXT_FILES.size(); ++i)
      benchmark::DoNotOptimize(read("text/" + std::string(TEXT_FILES[i])));
}
BENCHMARK(BM_TextsAndRecords)->Unit(benchmark::kMicrosecond);

// An 8-view walking figure of 40 x 56 with 8 frames per view.
void BM_FlcWriter(benchmark::State& state) {
  Anim a;
  a.w = 40, a.h = 56, a.views = 8, a.frames = 8, a.cx = 220, a.cy = 190, a.ms = 100, a.mask = 255, a.speed = 7;
  std::vector<Bytes> frames;
  for (std::uint32_t v = 0; v < 8; ++v)
    for (std::uint32_t f = 0; f < 8; ++f) {
      Bytes b(40 * 56, 255);
      for (std::uint32_t y = 10; y < 50; ++y)
        for (std::uint32_t x = 12 + f % 3; x < 28 + v % 4; ++x) b[y * 40 + x] = static_cast<std::uint8_t>(x + y + f);
      frames.push_back(std::move(b));
    }
  std::array<std::uint8_t, 768> pal{};
  for (auto _ : state) benchmark::DoNotOptimize(enc::flc(a, pal, frames));
}
BENCHMARK(BM_FlcWriter)->Unit(benchmark::kMicrosecond);

// A full-screen interface picture through the quantiser and the PCX coder.
void BM_QuantisePcx(benchmark::State& state) {
  auto pic = assets::Rgba::make(800, 600);
  for (std::size_t i = 0; i < 800 * 600; ++i) {
    pic.pixels[4 * i] = static_cast<std::uint8_t>(i % 800 / 4);
    pic.pixels[4 * i + 1] = static_cast<std::uint8_t>(i / 800 / 3);
    pic.pixels[4 * i + 2] = static_cast<std::uint8_t>((i * 7) % 61);
    pic.pixels[4 * i + 3] = 255;
  }
  for (auto _ : state) benchmark::DoNotOptimize(enc::pcx(pic, Rgb{255, 0, 255}));
}
BENCHMARK(BM_QuantisePcx)->Unit(benchmark::kMillisecond);

void BM_TileWriters(benchmark::State& state) {
  auto pic = assets::Rgba::make(64, 64);
  for (auto _ : state) {
    benchmark::DoNotOptimize(enc::bmp24(pic));
    benchmark::DoNotOptimize(enc::tga32(pic));
  }
}
BENCHMARK(BM_TileWriters)->Unit(benchmark::kMicrosecond);

// An 800 x 600 canvas with a noise backdrop, shapes and a line of text.
void BM_Canvas(benchmark::State& state) {
  for (auto _ : state) {
    auto c = paint::Canvas::make(800, 600);
    c.fill(0.0f, 0.0f, 800.0f, 600.0f, [](float x, float y) { return paint::smooth_noise(5, 0, x, y, 90.0f) + 0.5f; },
           [](float, float) { return paint::Colour{176.0f, 200.0f, 222.0f, 1.0f}; });
    for (int i = 0; i < 40; ++i) {
      const float f = static_cast<float>(i);
      c.round_rect(10.0f + 19.0f * f, 30.0f, 60.0f, 40.0f, 8.0f, {54.0f, 110.0f, 176.0f, 1.0f});
      c.ellipse(20.0f + 19.0f * f, 300.0f, 30.0f, 20.0f, {242.0f, 180.0f, 48.0f, 0.8f});
      c.line(10.0f + 19.0f * f, 400.0f, 60.0f + 19.0f * f, 460.0f, 2.0f, {26.0f, 40.0f, 56.0f, 1.0f});
    }
    c.text("Course report", 400.0f, 500.0f, 32.0f, {250.0f, 250.0f, 245.0f, 1.0f}, 1);
    benchmark::DoNotOptimize(c.to_rgba_keyed(Rgb{255, 0, 255}, 0.02f));
  }
}
BENCHMARK(BM_Canvas)->Unit(benchmark::kMillisecond);

}  // namespace
