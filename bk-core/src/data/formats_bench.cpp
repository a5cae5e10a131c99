// The record readers on files of the classic sizes: a character record with
// its portrait picture, a full score table and a long list.
#include <benchmark/benchmark.h>

#include <string>

#include "data/formats.h"
#include "codecs/pcx.h"

namespace {
using namespace bk_core;

// Builds an all-zero base record, then the marker and an encoded 140 × 420 picture, so each run
// takes the portrait path.
Bytes character_with_portraits() {
  assets::Indexed pic;
  pic.width = 140;
  pic.height = 420;
  pic.pixels.resize(140 * 420);
  // (7i)/13 rises by one every one or two pixels and wraps at 256, so the picture is not a single
  // colour.
  for (std::size_t i = 0; i < pic.pixels.size(); ++i) pic.pixels[i] = static_cast<std::uint8_t>((i * 7) / 13);
  Bytes file(formats::kCharacterSize, 0);
  const std::string marker = "*PCXFILE";
  file.insert(file.end(), marker.begin(), marker.end());
  Bytes pcx = assets::encode_pcx(pic);
  file.insert(file.end(), pcx.begin(), pcx.end());
  return file;
}

void BM_CharacterWithPortraits(benchmark::State& state) {
  const Bytes file = character_with_portraits();
  for (auto _ : state) {
    auto c = formats::parse_character(file);
    // A failed parse marks the benchmark as skipped instead of timing only the error path.
    if (!c) state.SkipWithError(c.error().c_str());
    benchmark::DoNotOptimize(c);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_CharacterWithPortraits)->Unit(benchmark::kMicrosecond);

void BM_Top10(benchmark::State& state) {
  // With no zero bytes, every name and course fills its whole 64-byte field.
  const Bytes file(10 * formats::kTop10EntrySize, 'a');
  for (auto _ : state) benchmark::DoNotOptimize(formats::parse_top10(file));
}
BENCHMARK(BM_Top10)->Unit(benchmark::kMicrosecond);

void BM_Dta(benchmark::State& state) {
  std::string text;
  // Each line has spaces around its fields, a trailing comma, CRLF and Latin-1 é bytes. The latin1
  // conversion runs inside each timed iteration, so the time covers both steps.
  for (int i = 0; i < 1000; ++i) text += "Golfer " + std::to_string(i) + ", 1, 2 ,3,4,5,\xe9t\xe9\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(formats::parse_dta(formats::latin1(text)));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Dta)->Unit(benchmark::kMicrosecond);

}  // namespace
