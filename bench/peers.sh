#!/usr/bin/env bash
# Times peer tools on the same inputs as our benchmarks and prints the ratio
# (our time / peer time; below 1 means we are faster). Usage: peers.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build-bench}
BENCH="$BUILD_DIR/bench/core_bench"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Our mean time in milliseconds for one benchmark, from its JSON report.
ours_ms() {
  OC_BENCH_OUT="$WORK" "$BENCH" --benchmark_filter="^$1\$" --benchmark_min_time=0.5 \
    --benchmark_format=json 2>/dev/null |
    python3 -c 'import json,sys
b=json.load(sys.stdin)["benchmarks"][0]
f={"ns":1e-6,"us":1e-3,"ms":1.0,"s":1e3}[b["time_unit"]]
print(b["real_time"]*f)'
}

# Mean wall time in milliseconds of a command over several runs, output discarded.
peer_ms() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
cmd = sys.argv[1:]
subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)
runs, start = 0, time.perf_counter()
while runs < 3 or time.perf_counter() - start < 2.0:
    subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)
    runs += 1
print((time.perf_counter() - start) * 1000 / runs)
PY
}

ratio() {
  python3 -c 'import sys
o,p=float(sys.argv[2]),float(sys.argv[3])
print(f"{sys.argv[1]}: ours {o:.1f} ms, peer {p:.1f} ms, ratio {o/p:.2f}")' "$@"
}

# ---- markdown: markdown_to_html of 5 MB against the cmark-gfm command with
# the same extensions and options (it does not build the outline or the ids).
if command -v cmark-gfm >/dev/null; then
  ours=$(ours_ms BM_MarkdownToHtml)
  peer=$(peer_ms cmark-gfm --unsafe -e footnotes -e table -e strikethrough -e tasklist \
    "$WORK/markdown_5mb.md")
  ratio "markdown_to_html 5 MB vs cmark-gfm" "$ours" "$peer"
else
  echo "markdown: cmark-gfm not installed (scripts/setup installs it); no ratio"
fi
