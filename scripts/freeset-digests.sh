#!/usr/bin/env bash
# Makes the free set's pinned digests anew: builds the determinism test in a
# Release build (build/digests), runs it with BK_DIGESTS_OUT so that it writes
# the digests it computed, and rewrites the lines between "BEGIN DIGESTS" and
# "END DIGESTS" in bk-core/src/freeset/determinism_test.cpp, one line for
# every group of files the free set makes and one for the canvas scene. Run it
# after a change that is meant to change what the free set makes, and review
# the difference.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/deps.sh" --tests
build="$here/build/digests"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBK_TESTS=ON >/dev/null
ninja -C "$build" determinism_test >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The test fails while the pinned digests differ; what it wrote is what counts.
BK_DIGESTS_OUT="$out" "$build/determinism_test" >/dev/null || true
[ -s "$out" ] || { echo "freeset-digests: the test wrote no digests" >&2; exit 1; }
compiler=$(sed -n -e 's/^set(CMAKE_CXX_COMPILER_ID "\(.*\)")$/\1/p' -e 's/^set(CMAKE_CXX_COMPILER_VERSION "\(.*\)")$/\1/p' \
  "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | paste -sd' ')
flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:STRING=//p' "$build/CMakeCache.txt")
python3 - "$here/bk-core/src/freeset/determinism_test.cpp" "$out" "$compiler" "$flags" <<'PY'
import sys
path, digests, compiler, flags = sys.argv[1:5]
lines = [f"  // Made by a Release build: {compiler}, {flags}.\n"]
for row in open(digests):
    group, h = row.split()
    if group == "scene":
        scene = f"  EXPECT_EQ(s.h, 0x{h}ull) << std::hex << s.h;\n"
    else:
        lines.append(f'  EXPECT_EQ(first["{group}"].h, 0x{h}ull) << std::hex << first["{group}"].h;\n')
src = open(path).read()
begin, end = "  // BEGIN DIGESTS\n", "  // END DIGESTS\n"
a, b = src.index(begin) + len(begin), src.index(end)
open(path, "w").write(src[:a] + "".join(lines) + scene + src[b:])
PY
git -C "$here" diff --stat -- bk-core/src/freeset/determinism_test.cpp
