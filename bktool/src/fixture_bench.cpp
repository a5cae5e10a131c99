// The placeholder folder is written in one go, and the folder check runs over
// all of it; each is to take well under a second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "commands.h"
#include "fixture.h"

namespace {
namespace fs = std::filesystem;

fs::path scratch() {
  std::string tmpl = (fs::temp_directory_path() / "bktool-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

void BM_WriteFixture(benchmark::State& state) {
  const fs::path dir = scratch();
  for (auto _ : state) {
    auto r = bktool::fixture::write_fixture(dir / "game", std::nullopt);
    if (!r) state.SkipWithError(r.error().c_str());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WriteFixture)->Unit(benchmark::kMillisecond);

// The check over a whole fresh placeholder folder, its few lines of output
// sent to /dev/null.
void BM_CheckFixture(benchmark::State& state) {
  const fs::path dir = scratch();
  if (!bktool::fixture::write_fixture(dir / "game", std::nullopt)) state.SkipWithError("cannot write the folder");
  const bktool::Args args = {"bktool", "check", (dir / "game").string()};
  std::fflush(stdout);
  const int saved = ::dup(1), null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  for (auto _ : state) bktool::cmd_check(args);
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(null);
  ::close(saved);
  fs::remove_all(dir);
}
BENCHMARK(BM_CheckFixture)->Unit(benchmark::kMillisecond);

void BM_FixtureSprites(benchmark::State& state) {
  bktool::fixture::Palette pal{};
  for (auto _ : state) {
    auto b = bktool::fixture::flc(24, 48, 8, 6, 228, 196, 255, pal,
                                  [](std::uint32_t x, std::uint32_t y, std::uint32_t v, std::uint32_t f) {
                                    return static_cast<std::uint8_t>(x + y + v + f);
                                  });
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_FixtureSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
