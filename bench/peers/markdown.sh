#!/usr/bin/env bash
# markdown_to_html of a generated 5 MB document against the cmark-gfm command
# on the same file, with the same extensions and options. cmark-gfm builds no
# outline and gives headings no ids, and each of its runs also pays for
# starting a process and reading the file. Ratio below 1: we are faster.
set -euo pipefail
if ! command -v cmark-gfm >/dev/null; then
  echo "markdown: cmark-gfm not installed (scripts/setup installs it); no ratio"
  exit 0
fi
doc="$OC_BENCH_WORK/markdown_5mb.md"
# The benchmark writes the document it times into OC_BENCH_WORK.
ours_ms=$("$OC_BENCH_BIN" --benchmark_filter='^BM_MarkdownToHtml$' --benchmark_min_time=0.5 \
  --benchmark_format=json 2>/dev/null |
  python3 -c 'import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
print(b["real_time"] * scale)')
peer_ms=$(python3 - "$doc" <<'PY'
import subprocess, sys, time
cmd = ["cmark-gfm", "--unsafe", "-e", "footnotes", "-e", "table", "-e", "strikethrough",
       "-e", "tasklist", sys.argv[1]]
subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)
runs, start = 0, time.perf_counter()
while runs < 3 or time.perf_counter() - start < 2.0:
    subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)
    runs += 1
print((time.perf_counter() - start) * 1000 / runs)
PY
)
python3 -c "
ours, peer = $ours_ms, $peer_ms
print(f'markdown_to_html 5 MB: {ours:.1f} ms   cmark-gfm: {peer:.1f} ms   ratio: {ours / peer:.2f}')"
