#!/usr/bin/env bash
# The Markdown reader on a 5 MB document: keystroke to the new page handed to
# the web view (no wait: the core's page and outline on a worker) and the
# longest main-thread stall meanwhile and in the 300 ms after (goal 30 ms).
# Peer: cmark-gfm rendering the same text to HTML (median of 5, its process
# start included).
set -euo pipefail
: "${OC_BENCH_WORK:?}" "${OC_APP_BENCH_BIN:?}"
work="$OC_BENCH_WORK/reader"
mkdir -p "$work"
json=$(QT_QPA_PLATFORM=offscreen "$OC_APP_BENCH_BIN" --benchmark_filter='^BM_ReaderPage' --benchmark_format=json 2>/dev/null)
python3 - "$work/doc.md" <<'PY'
import sys
block = ("## A heading\n\nSome *emphasis*, a [link](http://example.org) and `code` in a paragraph "
         "that runs on for a while.\n\n- one\n- two\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n")
n = (5 << 20) // len(block) + 1
open(sys.argv[1], "w").write(block * n)
PY
peer=$(python3 - "$work/doc.md" <<'PY'
import subprocess, sys, time
runs = []
for _ in range(5):
    t = time.perf_counter()
    subprocess.run(["cmark-gfm", "-e", "table", "-e", "autolink", "-e", "strikethrough", sys.argv[1]],
                   stdout=subprocess.DEVNULL, check=True)
    runs.append((time.perf_counter() - t) * 1e3)
print(sorted(runs)[2])
PY
)
python3 - "$json" "$peer" <<'PY'
import json, sys
b = next(x for x in json.loads(sys.argv[1])["benchmarks"] if x["name"].startswith("BM_ReaderPage5MB"))
peer = float(sys.argv[2])
print(f"reader page Markdown 5 MB  keystroke to page {b['latency_ms']:8.1f} ms   longest main-thread stall {b['stall_ms']:5.1f} ms (goal 30)"
      f"   cmark-gfm {peer:7.1f} ms   ratio ours/cmark-gfm {b['latency_ms'] / peer:5.2f}")
PY
