#!/usr/bin/env bash
# The live preview of a 10 MB Markdown document and a 200,000-line CSV:
# time from the last keystroke to the result (the 180 ms typing pause
# included) and the longest main-thread stall (goal: none over 30 ms).
# Then the table sort of 5,000 rows by a numeric and by a text column (goal:
# under 50 ms), against GNU sort on the same rows (its process start
# included).
set -euo pipefail
work="$OC_BENCH_WORK/preview"
mkdir -p "$work"
python3 -c '
for i in range(5000):
    print(f"{(i * 7919) % 100003},file{(i * 31) % 977} name")' > "$work/rows.csv"
"$OC_APP_BENCH_BIN" --benchmark_filter='^BM_(Preview_|CsvSort5000)' --benchmark_format=json 2>/dev/null \
  > "$work/ours.json"
time_sort() {  # median of 11 runs, in ms
  python3 - "$@" <<'PY'
import subprocess, sys, time
runs = []
for _ in range(11):
    t = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
    runs.append((time.perf_counter() - t) * 1e3)
print(sorted(runs)[5])
PY
}
numeric=$(LC_ALL=C time_sort sort -s -t, -k1,1g "$work/rows.csv")
text=$(LC_ALL=C.UTF-8 time_sort sort -s -f -t, -k2,2V "$work/rows.csv")
python3 - "$work/ours.json" "$numeric" "$text" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def find(prefix):
    return next(b for n, b in runs.items() if n.startswith(prefix))
for label, prefix in (("preview Markdown 10 MB", "BM_Preview_Markdown10MB"),
                      ("preview CSV 200,000 lines", "BM_Preview_Csv200kLines")):
    b = find(prefix)
    print(f"{label:28} keystroke to result {b['latency_ms']:8.1f} ms   longest main-thread stall {b['stall_ms']:5.1f} ms (goal 30)")
unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}
for label, prefix, peer in (("sort 5,000 rows, numeric", "BM_CsvSort5000/column:0", float(sys.argv[2])),
                            ("sort 5,000 rows, text", "BM_CsvSort5000/column:1", float(sys.argv[3]))):
    b = find(prefix)
    ours = b["real_time"] * unit[b["time_unit"]]
    print(f"{label:28} ours {ours:7.2f} ms (goal 50)   GNU sort {peer:7.2f} ms   ratio ours/sort {ours / peer:5.2f}")
PY
