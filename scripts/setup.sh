#!/usr/bin/env bash
# Installs what building, running and testing Linewright needs on Debian 12.
# Safe to run again: it only acts on what is missing, and says nothing when all is present.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# --bench: also the benchmarks' peers (scripts/packages-bench.txt).
lists=("$here/packages.txt")
[ "${1:-}" = "--bench" ] && lists+=("$here/packages-bench.txt")
wanted=()
for list in "${lists[@]}"; do
  while IFS= read -r line; do
    line="${line%%#*}"; line="${line//[[:space:]]/}"
    [ -n "$line" ] && wanted+=("$line")
  done < "$list"
done

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$pkg")
done
# npm fetches the fonts; any working npm will do (a Node.js from elsewhere brings its own).
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ -x "$here/fetch-fonts.sh" ]; then
  "$here/fetch-fonts.sh"
fi
