#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite through CTest; any sanitizer report fails a test.
# The benchmarks and the fuzz targets (with a plain driver) are built in the
# same build so that they keep compiling; the benchmarks are not run, the
# fuzz targets run their seed files as tests.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/deps.sh" --tests
build="$here/build/asan"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DBK_SANITIZE=ON -DBK_TESTS=ON -DBK_BENCH=ON -DBK_FUZZ_SEEDS=ON >/dev/null
ninja -C "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 900
