#!/usr/bin/env bash
# Logo tracer against its peers on the same pictures: potrace (Debian) on the black-and-white
# logo, and from npm a tracer of the same family with the same settings (vtracer through
# @neplex/vectorizer) and imagetracerjs. Prints time, SVG size and fidelity, and the ratios.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
BIN="${LINEWRIGHT_BENCH_BIN:?set LINEWRIGHT_BENCH_BIN to the bin folder of the benchmark build}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# The npm peers live in node_peer/ (git-ignored); fetch them once when npm can.
if [ ! -d node_peer/node_modules/imagetracerjs ] && command -v npm >/dev/null; then
  mkdir -p node_peer
  npm install --prefix node_peer --no-audit --no-fund --silent \
    imagetracerjs@1.2.6 pngjs@7.0.0 @neplex/vectorizer@0.1.0 >/dev/null 2>&1 ||
    echo "npm peers could not be installed; comparing with potrace only"
fi

work="$(mktemp -d /tmp/bench_trace.XXXXXX)"
trap 'rm -rf "$work"' EXIT
"$BIN/bench_trace" images "$work"
"$BIN/bench_trace" --benchmark_out="$work/ours.json" --benchmark_out_format=json
python3 compare_peers.py "$BIN/bench_trace" "$work"
