// The rule tables are built and written out once per dump; both are to take
// well under a millisecond.
#include <benchmark/benchmark.h>

#include "data/data.h"

namespace {
using bk_core::data::Tables;

void BM_BuiltinTables(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Tables::builtin());
}
BENCHMARK(BM_BuiltinTables)->Unit(benchmark::kMicrosecond);

void BM_TablesToToml(benchmark::State& state) {
  const Tables t = Tables::builtin();
  for (auto _ : state) benchmark::DoNotOptimize(t.to_toml_checked());
}
BENCHMARK(BM_TablesToToml)->Unit(benchmark::kMicrosecond);

}  // namespace
