#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one: scripts/fuzz.sh NAME [SECONDS] [libFuzzer flags...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/deps.sh" --tests
build="$here/build/fuzz"
[ -f "$build/build.ninja" ] || CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g" -DBK_FUZZ=ON -DBK_TESTS=OFF >/dev/null
name=${1:?usage: scripts/fuzz.sh NAME [SECONDS]}; shift
secs=${1:-60}; [ $# -gt 0 ] && shift
ninja -C "$build" "fuzz_$name" >&2
corpus="$build/corpus/$name"; mkdir -p "$corpus"
seeds=()
[ -d "$here/fuzz/seeds/$name" ] && seeds=("$here/fuzz/seeds/$name")
exec "$build/fuzz_$name" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 "$@" "$corpus" "${seeds[@]}"
