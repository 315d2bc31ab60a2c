#!/usr/bin/env bash
# canonicallyEqual and the per-keystroke isNfcAround on 1 and 50 MB of
# Vietnamese text, against memcmp of the same text (the floor). Prints each
# time and its ratio to memcmp.
set -euo pipefail
"$OC_APP_BENCH_BIN" --benchmark_filter='^BM_(Memcmp|CanonicallyEqual|IsNfcAround)' --benchmark_min_time=0.3 --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
runs = {b["name"]: b["real_time"] * unit[b["time_unit"]] for b in json.load(sys.stdin)["benchmarks"]}
for mb in (1, 50):
    floor = runs[f"BM_Memcmp/{mb}"]
    print(f"memcmp {mb:2} MB                      {floor*1e3:9.3f} ms")
    for case in ("SameNfc", "NfcVsNfd", "ChangeAtEnd"):
        t = runs[f"BM_CanonicallyEqual_{case}/{mb}"]
        print(f"canonicallyEqual {case:11} {mb:2} MB {t*1e3:9.3f} ms  ratio ours/memcmp {t/floor:8.2f}")
    k = runs[f"BM_IsNfcAround_Keystroke/{mb}"]
    print(f"isNfcAround keystroke in {mb:2} MB   {k*1e6:9.3f} us  ratio ours/memcmp {k/floor:8.5f}")
'
