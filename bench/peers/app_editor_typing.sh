#!/usr/bin/env bash
# A document's incremental change report on 1, 10 and 50 MB of ASCII,
# Vietnamese NFC and NFD text, against QString::replace of the same edits
# (the floor). Prints the median and p99 per change and the ratio of the
# medians.
set -euo pipefail
"$OC_APP_BENCH_BIN" --benchmark_filter='^BM_(EditorDidChange|QStringReplace)/' \
  --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
scripts = ["ASCII", "Vietnamese NFC", "Vietnamese NFD"]
edits = ["insert a character", "delete a character", "paste 1 KB"]
runs = {}
for b in json.load(sys.stdin)["benchmarks"]:
    name, args = b["name"].split("/", 1)
    key = tuple(int(a.split(":")[1]) for a in args.split("/")[:3])
    runs[(name, key)] = (b["median_us"], b["p99_us"])
print("text             MB change               ours median   p99 us   replace median   p99 us  ratio")
for s, script in enumerate(scripts):
    for mb in (1, 10, 50):
        for e, edit in enumerate(edits):
            ours = runs[("BM_EditorDidChange", (s, mb, e))]
            floor = runs[("BM_QStringReplace", (s, mb, e))]
            print(f"{script:15} {mb:3} {edit:19} {ours[0]:9.1f} {ours[1]:9.1f} {floor[0]:11.1f} {floor[1]:10.1f} {ours[0]/max(floor[0],1e-3):6.2f}")
'
