#!/usr/bin/env bash
# Whole-process decoding speed against the reference tools: each ZIP method
# decodes a text corpus and a mixed binary corpus through bk_decode (zip::Zip,
# one entry written to stdout) against `7z t -mmt=1` on the same archive; an
# Ogg Vorbis file decodes through decode_sound against `sox FILE -t raw -`.
# Both sides run interleaved, round after round, under hyperfine; the table
# gives the medians and the ratios ours/reference (wall clock and CPU time,
# lower is faster). CPU time is the steadier figure on a busy machine.
#
# Each round runs both sides on one processor, the rounds going round the
# processors this script may use: on a virtual machine one processor can be
# half again as fast as another, so a process's time says as much about
# where it ran as about its work, and a pair run on the same processor
# compares only the work. The order of the two alternates, since the second
# of a pair is given the memory the first has just freed, which a virtual
# machine hands out faster than memory left unused for a few seconds. A
# case's ratio is the median of its rounds' ratios.
#
#   scripts/compare_decoders.sh [-r ROUNDS] [-f FILTER] [-b BUILD_DIR] [-d BK_DECODE]
#
# -f keeps the cases whose name matches the regular expression ("ppmd",
# "binary-lzma", "ogg"); -d times another bk_decode, such as an older build.
#
# The corpora are built deterministically from files under /usr (sorted,
# duplicates left out) and kept in BUILD_DIR/compare with the archives.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=5
filter=.
build="$here/build/rel"
dec=
while getopts "r:f:b:d:" o; do
  case $o in
    r) rounds=$OPTARG ;;
    f) filter=$OPTARG ;;
    b) build=$(realpath -m "$OPTARG") ;;  # absolute: archives are made from inside the work folder
    d) dec=$(realpath "$OPTARG") ;;
    *) echo "usage: $0 [-r ROUNDS] [-f FILTER] [-b BUILD_DIR] [-d BK_DECODE]" >&2; exit 2 ;;
  esac
done
for tool in 7z sox hyperfine python3 cmake ninja taskset; do
  command -v $tool >/dev/null || { echo "missing: $tool (bash scripts/deps.sh --tests)" >&2; exit 1; }
done
[ -f "$build/build.ninja" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBK_BENCH=ON >/dev/null
grep -q 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" || { echo "$build is not a Release build" >&2; exit 1; }
if [ -z "$dec" ]; then
  ninja -C "$build" -j3 bk_decode >&2
  dec="$build/bk_decode"
fi
work="$build/compare"
mkdir -p "$work"

# Concatenates the regular files named on stdin, each distinct content once,
# up to $1 bytes.
gather() {
  python3 -c '
import sys, hashlib, os
limit = int(sys.argv[1]); out = bytearray(); seen = set()
for name in sys.stdin.read().split("\0"):
    if not name or not os.path.isfile(name) or os.path.islink(name): continue
    try: data = open(name, "rb").read()
    except OSError: continue
    h = hashlib.sha1(data).digest()
    if h in seen: continue
    seen.add(h); out += data
    if len(out) >= limit: break
sys.stdout.buffer.write(bytes(out[:limit]))' "$1"
}

if [ ! -s "$work/text.txt" ]; then
  # English prose: Perl's documentation, then the packages' copyright texts.
  { find /usr/share/perl /usr/lib/x86_64-linux-gnu/perl -name '*.pod' -size +2k -print0 2>/dev/null | LC_ALL=C sort -z
    find /usr/share/doc -name copyright -print0 | LC_ALL=C sort -z; } | gather 6000000 > "$work/text.tmp"
  mv "$work/text.tmp" "$work/text.txt"
fi
if [ ! -s "$work/binary.bin" ]; then
  # Mixed binary data: shared libraries and programs, message catalogues,
  # icons, each share cut in turn so that the kinds alternate.
  python3 - "$work/binary.tmp" <<'PY'
import os, sys, hashlib, subprocess
def files(cmd):
    out = subprocess.run(["bash", "-c", cmd + " -print0 2>/dev/null | LC_ALL=C sort -z"], capture_output=True).stdout
    return [n.decode() for n in out.split(b"\0") if n]
kinds = [files("find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' -size +20k"),
         files("find /usr/bin -type f -size +20k"),
         files("find /usr/share/locale -type f -name '*.mo'"),
         files("find /usr/share/icons /usr/share/pixmaps -type f -name '*.png'")]
share = [9, 5, 3, 3]  # MB of each kind
seen = set(); parts = []
for names, mb in zip(kinds, share):
    got = bytearray()
    for n in names:
        if os.path.islink(n): continue
        try: d = open(n, "rb").read()
        except OSError: continue
        h = hashlib.sha1(d).digest()
        if h in seen: continue
        seen.add(h); got += d
        if len(got) >= mb << 20: break
    parts.append(bytes(got[:mb << 20]))
# Interleave the kinds in 256 KiB pieces.
out = bytearray(); piece = 256 << 10; pos = [0] * len(parts)
while any(p < len(d) for p, d in zip(pos, parts)):
    for i, d in enumerate(parts):
        out += d[pos[i]:pos[i] + piece]; pos[i] += piece
open(sys.argv[1], "wb").write(out)
PY
  mv "$work/binary.tmp" "$work/binary.bin"
fi

# name|7z switches
methods=(
  "ppmd-o6|-mm=PPMd -mo=6" "ppmd-o8|-mm=PPMd -mo=8" "ppmd-o16|-mm=PPMd -mo=16 -mmem=64m"
  "deflate64|-mm=Deflate64" "lzma-mx1|-mm=LZMA -mx1" "lzma-mx9|-mm=LZMA -mx9" "bzip2|-mm=BZip2")
cases=()
for corpus in text.txt binary.bin; do
  for m in "${methods[@]}"; do
    name="${corpus%%.*}-${m%%|*}"
    [[ $name =~ $filter ]] || continue
    zip="$work/$name.zip"
    if [ ! -s "$zip" ]; then
      rm -f "$zip.tmp"
      # shellcheck disable=SC2086
      (cd "$work" && 7z a -tzip -mmt=1 ${m#*|} "$zip.tmp" "$corpus" >/dev/null)
      mv "$zip.tmp" "$zip"
    fi
    cases+=("$name|$dec zip $zip $corpus|7z t -mmt=1 $zip|$work/$corpus")
  done
done
ogg="$work/music.ogg"
if [[ ogg-vorbis =~ $filter ]]; then
  if [ ! -s "$ogg" ]; then
    # Ten minutes of stereo: a swept tone on the left, shaped noise on the right.
    sox -n -r 44100 -c 2 -C 5 "$ogg.tmp.ogg" synth 600 sine 110-1760 pinknoise tremolo 3 60 vol 0.5
    mv "$ogg.tmp.ogg" "$ogg"
  fi
  sox "$ogg" -t raw - > "$work/music.raw"
  cases+=("ogg-vorbis|$dec sound $ogg|sox $ogg -t raw -|$work/music.raw")
fi

# Every output must be right before it is timed.
for c in "${cases[@]}"; do
  IFS='|' read -r name ours ref want <<<"$c"
  # shellcheck disable=SC2086
  if ! $ours | cmp -s - "$want"; then echo "$name: bk_decode's output differs from the original" >&2; exit 1; fi
done

# The processors this script may run on, in order.
mapfile -t cpus < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)), sep="\n")')
printf '%-18s %9s %9s %7s %9s %9s %7s\n' work "ours ms" "ref ms" wall "ours cpu" "ref cpu" cpu
turn=0
for c in "${cases[@]}"; do
  IFS='|' read -r name ours ref want <<<"$c"
  for ((r = 0; r < rounds; ++r, ++turn)); do
    pin="taskset -c ${cpus[turn % ${#cpus[@]}]}"
    if ((r % 2 == 0)); then pair=("$pin $ours" "$pin $ref"); else pair=("$pin $ref" "$pin $ours"); fi
    hyperfine -N --style none --runs 1 --export-json "$work/$name.$r.json" "${pair[@]}" >/dev/null 2>&1 ||
      { echo "$name: a run failed" >&2; exit 1; }
  done
  python3 - "$name" "$work" "$rounds" <<'PY'
import json, sys, statistics as st
name, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
wall = [[], []]; cpu = [[], []]
for r in range(rounds):
    res = json.load(open(f"{work}/{name}.{r}.json"))["results"]
    if r % 2: res = res[::-1]  # the reference ran first in odd rounds
    for i in (0, 1):
        wall[i].append(st.median(res[i]["times"]))
        cpu[i].append(res[i]["user"] + res[i]["system"])
w = [st.median(x) * 1000 for x in wall]; c = [st.median(x) * 1000 for x in cpu]
wr = st.median(a / b for a, b in zip(*wall)); cr = st.median(a / b for a, b in zip(*cpu))
print(f"{name:<18} {w[0]:9.0f} {w[1]:9.0f} {wr:7.2f} {c[0]:9.0f} {c[1]:9.0f} {cr:7.2f}")
PY
  rm -f "$work/$name".*.json
done
