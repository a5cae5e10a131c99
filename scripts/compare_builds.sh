#!/usr/bin/env bash
# Writes the whole free pack with a g++ and a clang++ Release build, from two
# working folders and under a Turkish locale, and compares every file's
# SHA-256: all runs must give the same bytes. Not part of CI (it builds twice).
#   bash scripts/compare_builds.sh [WORKDIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${1:-$here/build/compare}
bash "$here/scripts/deps.sh"
need=()
dpkg-query -W -f='${db:Status-Status}' clang 2>/dev/null | grep -qx installed || need+=(clang)
dpkg-query -W -f='${db:Status-Status}' locales 2>/dev/null | grep -qx installed || need+=(locales)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq --no-install-recommends "${need[@]}" >&2
fi
if ! locale -a 2>/dev/null | grep -qi '^tr_TR\.utf-\?8$'; then
  grep -q '^tr_TR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'tr_TR.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi

build() {  # name, C compiler, C++ compiler
  local dir="$work/$1"
  [ -f "$dir/build.ninja" ] || CC=$2 CXX=$3 cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBK_TESTS=OFF >/dev/null
  ninja -C "$dir" bktool >/dev/null
}
pack() {  # binary, output list, [env...]
  local bin=$1 list=$2; shift 2
  local out="$work/pack-$(basename "$list" .txt)"
  rm -rf "$out"; mkdir -p "$out"
  (cd "$out" && env "$@" "$bin" freeset . >/dev/null)
  (cd "$out" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum) >"$list"
}

build gcc gcc g++
build clang clang clang++
pack "$work/gcc/bktool" "$work/gcc.txt"
pack "$work/gcc/bktool" "$work/gcc-tr.txt" LC_ALL=tr_TR.UTF-8 LANG=tr_TR.UTF-8
pack "$work/clang/bktool" "$work/clang.txt"
pack "$work/clang/bktool" "$work/clang-tr.txt" LC_ALL=tr_TR.UTF-8 LANG=tr_TR.UTF-8
status=0
for other in gcc-tr clang clang-tr; do
  if cmp -s "$work/gcc.txt" "$work/$other.txt"; then
    echo "$other: same bytes as gcc ($(wc -l <"$work/gcc.txt") files)"
  else
    echo "$other: DIFFERS from gcc:"; diff "$work/gcc.txt" "$work/$other.txt" | head -20
    status=1
  fi
done
exit $status
