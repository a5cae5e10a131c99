#!/usr/bin/env bash
# Prints the SHA-256 of every file the sprite producer makes (the animations,
# palette sheets and still bodies under gfx/Flics and gfx/Bodies) in the free
# pack that a bktool binary writes, one "digest  path" line a file sorted by
# path, to compare the builds of two compilers or machines file by file:
#   bash tools/freeset/sprite-digests.sh build/gcc/bktool >gcc.txt
#   bash tools/freeset/sprite-digests.sh build/clang/bktool >clang.txt
#   diff gcc.txt clang.txt
# (scripts/compare_builds.sh compares whole packs of a g++ and a clang++ build.)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: sprite-digests.sh BKTOOL" >&2; exit 2; }
bktool=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bktool" freeset "$tmp/pack" >/dev/null
cd "$tmp/pack"
find gfx/Flics gfx/Bodies -type f -printf '%p\0' | LC_ALL=C sort -z | xargs -0 sha256sum
