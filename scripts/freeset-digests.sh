#!/usr/bin/env bash
# Makes every digest the free set's tests pin anew, from a Release build
# (build/digests):
# - writes the whole free pack and lists the SHA-256 of every file, sorted by
#   path, in testdata/freeset/digests.txt (the form `sha256sum -c` reads, run
#   in the pack's folder); the per-drawer tests check their files against it;
# - runs every test whose source has a "// BEGIN DIGESTS" block (the canvas
#   scene, the portraits' float pixels, the icon sizes) with BK_DIGESTS_OUT
#   set, so that they record what they compute, and rewrites the lines
#   between "BEGIN DIGESTS" and "END DIGESTS" in each source.
# Run it after a change that is meant to change what the free set makes, and
# review the difference; without such a change it leaves the tree unchanged.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/deps.sh" --tests
build="$here/build/digests"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBK_TESTS=ON >/dev/null
mapfile -t pinned < <(cd "$here" && grep -rl --include='*_test.cpp' '^ *// BEGIN DIGESTS$' bk-core bktool | sort)
targets=()
for src in "${pinned[@]}"; do targets+=("$(basename "$src" .cpp)"); done
ninja -C "$build" bktool "${targets[@]}" >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/bktool" freeset "$tmp/pack" >/dev/null
mkdir -p "$here/testdata/freeset"
(cd "$tmp/pack" && find . -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0 sha256sum) \
  >"$here/testdata/freeset/digests.txt"
: >"$tmp/pins"
for t in "${targets[@]}"; do
  # The tests check the list just written; in recording mode a pinned digest
  # is written out, not compared, so each must pass.
  BK_DIGESTS_OUT="$tmp/pins" "$build/$t" >"$tmp/$t.log" 2>&1 ||
    { cat "$tmp/$t.log" >&2; echo "freeset-digests: $t failed" >&2; exit 1; }
done
compiler=$(sed -n -e 's/^set(CMAKE_CXX_COMPILER_ID "\(.*\)")$/\1/p' -e 's/^set(CMAKE_CXX_COMPILER_VERSION "\(.*\)")$/\1/p' \
  "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | paste -sd' ')
flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:STRING=//p' "$build/CMakeCache.txt")
python3 - "$here" "$tmp/pins" "$compiler" "$flags" "${pinned[@]}" <<'PY'
import os, sys
here, pins, compiler, flags, *sources = sys.argv[1:]
rows = {}
for line in open(pins):
    path, name, h = line.split()
    rows.setdefault(os.path.realpath(path), {})[name] = h
for src in sources:
    path = os.path.realpath(os.path.join(here, src))
    got = rows.get(path)
    if not got:
        sys.exit(f"freeset-digests: {src} recorded no digest")
    text = open(path).read()
    begin = text.index("// BEGIN DIGESTS\n")
    indent = text[text.rindex("\n", 0, begin) + 1:begin]
    a = begin + len("// BEGIN DIGESTS\n")
    b = text.index(indent + "// END DIGESTS\n", a)
    lines = [f"{indent}// Made by a Release build: {compiler}, {flags}.\n",
             f"{indent}const Pins want = {{\n"]
    lines += [f"{indent}    {{\"{n}\", 0x{h}ull}},\n" for n, h in sorted(got.items())]
    lines.append(f"{indent}}};\n")
    open(path, "w").write(text[:a] + "".join(lines) + text[b:])
PY
git -C "$here" diff --stat -- testdata/freeset/digests.txt "${pinned[@]}"
