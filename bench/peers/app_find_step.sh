#!/usr/bin/env bash
# Find Next on 1 MB of text with 100,000 matches: the first step on a
# document (UTF-8 crossing, search, match list) and a repeated step on the
# unchanged document (the list is reused), against the core's findAll alone
# on text already in UTF-8 (the floor of a fresh search). Prints each time
# and its ratio to the floor.
set -euo pipefail
"$OC_APP_BENCH_BIN" --benchmark_filter='^BM_(FindAllFloor|FindStepFirst|FindStepRepeated)$' \
  --benchmark_min_time=0.3 --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
runs = {b["name"]: b["real_time"] * unit[b["time_unit"]] for b in json.load(sys.stdin)["benchmarks"]}
floor = runs["BM_FindAllFloor"]
print(f"findAll alone (floor)        {floor*1e3:9.3f} ms")
first = runs["BM_FindStepFirst"]
print(f"findStep, first step         {first*1e3:9.3f} ms  ratio ours/findAll {first/floor:8.3f}")
again = runs["BM_FindStepRepeated"]
print(f"findStep, unchanged document {again*1e6:9.3f} us  ratio ours/findAll {again/floor:8.5f}")
'
