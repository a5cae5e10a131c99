#!/usr/bin/env bash
# Builds bktool (release) when needed, then runs it with the given arguments.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/deps.sh"
build="$here/build/release"
log="$here/build/release-build.log"
mkdir -p "$build"
if ! { [ -f "$build/build.ninja" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBK_TESTS=OFF >"$log" 2>&1; } \
   || ! ninja -C "$build" bktool >>"$log" 2>&1; then
  cat "$log" >&2
  echo "bktool: build failed" >&2
  exit 1
fi
exec "$build/bktool" "$@"
