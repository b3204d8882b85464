#!/usr/bin/env bash
# Letterhead page (4 QR codes, 6 texts in 3 custom families, 2 photos, watermark): the in-process
# benchmarks, then the side-by-side comparison with reportlab + python-qrcode + svglib.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin="${LINEWRIGHT_BENCH_BIN:-build-bench/bin}"
"$bin/bench_pdf_images" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
LINEWRIGHT_BENCH_BIN="$bin" /usr/bin/python3 bench/pdf_images/compare.py
