#!/usr/bin/env bash
# Installs the Debian packages that building and running need (deps/*.txt)
# that are not installed yet; with --tests also those that only the tests,
# benchmarks and fuzz builds need (deps/test/*.txt). Does nothing (and needs
# no network) when all are present.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lists=("$here"/deps/*.txt)
case "${1:-}" in
  --tests) lists+=("$here"/deps/test/*.txt) ;;
  "") ;;
  *) echo "usage: scripts/deps.sh [--tests]" >&2; exit 2 ;;
esac
mapfile -t wanted < <(cat "${lists[@]}" | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null | awk '$2 == "installed" {print $1}' || true)
missing=()
for p in "${wanted[@]}"; do
  grep -qx -- "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >&2
apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
