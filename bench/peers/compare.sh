#!/usr/bin/env bash
# compare_folders against diff -rq on two identical copies of a 20,000-file
# tree. Prints each tool's time per run and our ratio to diff.
set -euo pipefail
dir="$OC_BENCH_WORK/compare"
rm -rf "$dir"
mkdir -p "$dir"
python3 - "$dir/left" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(200):
    folder = os.path.join(root, f"pkg{d}", "src")
    os.makedirs(folder)
    for f in range(100):
        with open(os.path.join(folder, f"file{f}.txt"), "w") as out:
            for k in range((d * 7 + f) % 40 + 1):
                out.write(f"line {k} of a generated file\n")
PY
cp -r "$dir/left" "$dir/right"

ours=$(OC_BENCH_COMPARE_DIR="$dir" "$OC_BENCH_BIN" --benchmark_filter='^BM_CompareFolders$' \
  --benchmark_min_time=0.5 --benchmark_format=json 2>/dev/null |
  python3 -c '
import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
print(b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]])')

runs=0
start=$(date +%s%N)
end=$start
while [ $((end - start)) -lt 1000000000 ] || [ $runs -lt 3 ]; do
  diff -rq "$dir/left" "$dir/right" >/dev/null
  runs=$((runs + 1))
  end=$(date +%s%N)
done
python3 -c "
o, d = $ours, ($end - $start) / $runs / 1e9
print(f'compare_folders 20,000 files  ours {o*1e3:8.2f} ms  diff -rq {d*1e3:8.2f} ms  ratio ours/diff {o/d:5.2f}')"
