#!/usr/bin/env bash
# Byte-for-byte check of the archive decoders against 7-Zip's own archives:
# PPMd of every order 2-16 at several memory sizes (the small ones run out of
# memory, so that the model restarts: Debian 12's 7z writes the restart
# method unless given -ma=1, which the test suite's cut-down cases use), LZMA,
# Deflate64 and BZip2, each over a megabyte of text and one of mixed binary
# data. Uses the corpora of compare_decoders.sh (run that first, or the
# corpora are made here the same way).
#
#   scripts/check_decoders.sh [-b BUILD_DIR]   (a build with -DBK_BENCH=ON)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build/rel"
while getopts "b:" o; do
  case $o in
    b) build=$(realpath -m "$OPTARG") ;;  # absolute: archives are made from inside the work folder
    *) echo "usage: $0 [-b BUILD_DIR]" >&2; exit 2 ;;
  esac
done
for tool in 7z ninja cmp; do
  command -v $tool >/dev/null || { echo "missing: $tool (bash scripts/deps.sh --tests)" >&2; exit 1; }
done
[ -s "$build/compare/text.txt" ] && [ -s "$build/compare/binary.bin" ] || bash "$here/scripts/compare_decoders.sh" -b "$build" -f none >/dev/null
ninja -C "$build" -j3 bk_decode >&2
dec="$build/bk_decode"
work="$build/compare/check"
mkdir -p "$work"
dd if="$build/compare/text.txt" of="$work/text.txt" bs=1M iflag=count_bytes count=1500000 status=none
# From the middle, where the kinds of data alternate.
dd if="$build/compare/binary.bin" of="$work/binary.bin" bs=1M iflag=skip_bytes,count_bytes skip=4000000 count=1500000 \
  status=none

archives=()
for corpus in text.txt binary.bin; do
  for order in $(seq 2 16); do
    for mem in 1m 3m 16m 200m; do archives+=("$corpus|ppmd-o$order-$mem|-mm=PPMd -mo=$order -mmem=$mem"); done
  done
  archives+=("$corpus|lzma-mx1|-mm=LZMA -mx1" "$corpus|lzma-mx9|-mm=LZMA -mx9" "$corpus|deflate64|-mm=Deflate64"
             "$corpus|bzip2|-mm=BZip2")
done
bad=0
for a in "${archives[@]}"; do
  IFS='|' read -r corpus name switches <<<"$a"
  zip="$work/${corpus%%.*}-$name.zip"
  if [ ! -s "$zip" ]; then
    # shellcheck disable=SC2086
    (cd "$work" && 7z a -tzip -mmt=1 $switches "$zip.tmp" "$corpus" >/dev/null && mv "$zip.tmp" "$zip")
  fi
  if ! "$dec" zip "$zip" "$corpus" | cmp -s - "$work/$corpus"; then
    echo "DIFFERS: $zip" >&2
    bad=1
  fi
done
[ $bad = 0 ] && echo "all ${#archives[@]} archives decode byte for byte"
exit $bad
