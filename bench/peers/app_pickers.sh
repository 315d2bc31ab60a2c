#!/usr/bin/env bash
# Go to File's filter per keystroke over 50,000 paths (queries of one to
# five characters typed one by one): median and 99th percentile of one
# keystroke (goal: median under 16 ms), against `fzf --filter` on the same
# list and the same keystrokes (its process start and the reading of the
# list included, as fzf cannot keep a list between runs in filter mode).
set -euo pipefail
work="$OC_BENCH_WORK/pickers"
mkdir -p "$work"
"$OC_APP_BENCH_BIN" --benchmark_filter='^BM_QuickOpenKeystroke' --benchmark_format=json \
  2>/dev/null >"$work/ours.json"
python3 - "$work" <<'PY'
import json, subprocess, sys, time
work = sys.argv[1]
b = json.load(open(f"{work}/ours.json"))["benchmarks"][0]
median, p99 = b["median_ms"], b["p99_ms"]
keys = [q[:n] for q in ("model", "srcvw", "readm", "wintx", "muc l") for n in range(1, len(q) + 1)]
data = open(f"{work}/paths.txt", "rb").read()
runs = []
for _ in range(3):
    for key in keys:
        t = time.perf_counter()
        subprocess.run(["fzf", "--filter", key], input=data, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        runs.append((time.perf_counter() - t) * 1e3)
runs.sort()
f_median, f_p99 = runs[len(runs) // 2], runs[min(len(runs) - 1, len(runs) * 99 // 100)]
print(f"quick open filter, 50,000 paths, per keystroke: median {median:6.2f} ms (goal 16)  p99 {p99:6.2f} ms")
print(f"fzf --filter, same list and keys:               median {f_median:6.2f} ms            p99 {f_p99:6.2f} ms")
print(f"ratio ours/fzf: median {median / f_median:5.2f}  p99 {p99 / f_p99:5.2f}")
PY
