#!/usr/bin/env bash
# The PDF reader on the 500-page sample: load, per-page render time at 100 %
# and 200 % against pdftoppm rendering the same 100 pages at the same pixel
# size (one process, PPM into memory-backed storage; its per-page time is the
# run's wall time over the pages), searches, memory and stalls while the page
# view scrolls through all pages. Goals: render within 2x of pdftoppm, peak
# growth under 300 MB and none on a second pass, no stall over 30 ms, a
# repeated search under 50 ms.
set -euo pipefail
: "${OC_BENCH_WORK:?}" "${OC_APP_BENCH_BIN:?}"
json=$(QT_QPA_PLATFORM=offscreen "$OC_APP_BENCH_BIN" --benchmark_filter='^BM_Pdf' --benchmark_format=json 2>/dev/null)
sample="$OC_BENCH_WORK/pdf_sample_500.pdf"
out=$(mktemp -d "${TMPDIR_FOR_PPM:-/dev/shm}/pdf-peer.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$out"' EXIT
peer() {  # width height pages -> seconds per page
  local start end
  start=$(date +%s.%N)
  pdftoppm -f 1 -l "$3" -scale-to-x "$1" -scale-to-y "$2" "$sample" "$out/p"
  end=$(date +%s.%N)
  rm -f "$out"/p*
  python3 -c "print(($end - $start) / $3)"
}
declare -A peer_ms
for pct in 100 200; do
  read -r w h n < <(python3 -c '
import json, sys
b = {x["name"]: x for x in json.loads(sys.argv[1])["benchmarks"]}["BM_PdfRenderPage/'$pct'/iterations:1"]
print(int(b["width"]), int(b["height"]), int(b["pages"]))' "$json")
  peer_ms[$pct]=$(python3 -c "print($(peer "$w" "$h" "$n") * 1e3)")
done
python3 - "$json" "${peer_ms[100]}" "${peer_ms[200]}" <<'PY'
import json, sys
b = {x["name"]: x for x in json.loads(sys.argv[1])["benchmarks"]}
peer = {100: float(sys.argv[2]), 200: float(sys.argv[3])}
load = b["BM_PdfLoad"]
print(f"pdf load 500 pages                 {load['real_time']:9.3f} {load['time_unit']}")
for pct in (100, 200):
    r = b[f"BM_PdfRenderPage/{pct}/iterations:1"]
    print(f"pdf render {pct:3} % {int(r['width'])}x{int(r['height'])}  median {r['median_ms']:7.2f} ms"
          f"  p95 {r['p95_ms']:7.2f} ms  max {r['max_ms']:7.2f} ms  mean {r['mean_ms']:7.2f} ms"
          f"  pdftoppm {peer[pct]:7.2f} ms/page  ratio ours/pdftoppm {r['mean_ms'] / peer[pct]:5.2f} (goal <= 2)")
s = b["BM_PdfSearch/iterations:1"]
print(f"pdf search first {s['first_ms']:9.2f} ms  repeated {s['repeated_ms']:7.2f} ms (goal < 50)")
m = b["BM_PdfScroll/iterations:1"]
print(f"pdf scroll peak growth {m['peak_growth_MB']:7.1f} MB (goal < 300)  second pass {m['second_pass_growth_MB']:6.1f} MB (goal ~0)"
      f"  longest stall {m['longest_stall_ms']:6.2f} ms (goal <= 30)")
PY
