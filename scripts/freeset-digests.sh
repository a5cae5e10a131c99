#!/usr/bin/env bash
# Makes the free set's pinned digests anew from a Release build (build/digests):
# writes the whole free pack and lists the SHA-256 of every file, sorted by
# path, in testdata/freeset/digests.txt (the form `sha256sum -c` reads, run in
# the pack's folder); runs the determinism test with BK_DIGESTS_OUT so that it
# writes the canvas scene's digest, and rewrites the lines between
# "BEGIN DIGESTS" and "END DIGESTS" in bk-core/src/freeset/determinism_test.cpp.
# Run it after a change that is meant to change what the free set makes, and
# review the difference.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/deps.sh" --tests
build="$here/build/digests"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBK_TESTS=ON >/dev/null
ninja -C "$build" bktool determinism_test >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/bktool" freeset "$tmp/pack" >/dev/null
mkdir -p "$here/testdata/freeset"
(cd "$tmp/pack" && find . -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0 sha256sum) \
  >"$here/testdata/freeset/digests.txt"
# The test fails while the pinned digest differs; what it wrote is what counts.
BK_DIGESTS_OUT="$tmp/scene" "$build/determinism_test" --gtest_filter='*CanvasScene*' >/dev/null || true
[ -s "$tmp/scene" ] || { echo "freeset-digests: the test wrote no digest" >&2; exit 1; }
compiler=$(sed -n -e 's/^set(CMAKE_CXX_COMPILER_ID "\(.*\)")$/\1/p' -e 's/^set(CMAKE_CXX_COMPILER_VERSION "\(.*\)")$/\1/p' \
  "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | paste -sd' ')
flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:STRING=//p' "$build/CMakeCache.txt")
python3 - "$here/bk-core/src/freeset/determinism_test.cpp" "$tmp/scene" "$compiler" "$flags" <<'PY'
import sys
path, digests, compiler, flags = sys.argv[1:5]
h = open(digests).read().split()[1]
lines = [f"  // Made by a Release build: {compiler}, {flags}.\n",
         f"  EXPECT_EQ(s.h, 0x{h}ull) << std::hex << s.h;\n"]
src = open(path).read()
begin, end = "  // BEGIN DIGESTS\n", "  // END DIGESTS\n"
a, b = src.index(begin) + len(begin), src.index(end)
open(path, "w").write(src[:a] + "".join(lines) + src[b:])
PY
git -C "$here" diff --stat -- bk-core/src/freeset/determinism_test.cpp testdata/freeset/digests.txt
