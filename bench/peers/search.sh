#!/usr/bin/env bash
# Times find_all / replace_all, search_folder and list_files against ripgrep
# on the same generated inputs (written by core_bench into $OC_BENCH_WORK) and
# prints our time over rg's.
set -euo pipefail
: "${OC_BENCH_BIN:?}" "${OC_BENCH_WORK:?}"
if ! command -v rg >/dev/null; then
  echo "search: ripgrep (rg) not installed, peer timings skipped"
  exit 0
fi
json="$OC_BENCH_WORK/search-bench.json"
"$OC_BENCH_BIN" --benchmark_filter='BM_(FindAll|ReplaceAll|SearchFolder|ListFiles)' --benchmark_min_time=0.1 \
  --benchmark_repetitions=5 --benchmark_format=json >"$json" 2>/dev/null

. "$(dirname "${BASH_SOURCE[0]}")/lib/best_ms.bash"

ours_ms() {
  python3 - "$json" "$1" <<'PY'
import json, sys
# The best repetition, as for rg: the machine may be busy with other work.
times = [b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
         if b.get("run_type") == "iteration"
         and b["run_name"] in (sys.argv[2], sys.argv[2] + "/real_time")]
if times:
    print(f"{min(times):.3f}")
PY
}

row() {  # label, our benchmark name, rg arguments...
  local label=$1 name=$2
  shift 2
  local ours theirs
  ours=$(ours_ms "$name")
  if [ -z "$ours" ]; then
    echo "$label: no timing of ours ($name)"
    return
  fi
  theirs=$(best_ms rg "$@")
  python3 -c "import sys; o,t=float(sys.argv[2]),float(sys.argv[3]); print(f'{sys.argv[1]:<34} ours {o:9.2f} ms   rg {t:9.2f} ms   ratio {o/t:5.2f}')" \
    "$label" "$ours" "$theirs"
}

for mb in 1 10; do
  f="$OC_BENCH_WORK/search-text-${mb}m.txt"
  row "find literal ${mb} MB" "BM_FindAllLiteral/$mb" --count-matches -F needle "$f"
  row "find whole word ${mb} MB" "BM_FindAllWholeWord/$mb" --count-matches -w -F 'ăn' "$f"
  row "find regex ${mb} MB" "BM_FindAllRegex/$mb" --count-matches '\w+ing\b' "$f"
done
row "find regex, inner text 10 MB" "BM_FindAllRegexInnerText/10" --count-matches '[A-Za-z_]+dle\(' \
  "$OC_BENCH_WORK/search-text-10m.txt"
row "replace regex 10 MB" "BM_ReplaceAll/10" --passthru -r '${1}ed' '(\w+)ing\b' \
  "$OC_BENCH_WORK/search-text-10m.txt"

tree="$OC_BENCH_WORK/search-tree"
row "search folder literal 100 MB" "BM_SearchFolderLiteral" --count-matches -F quokka "$tree"
row "search folder regex 100 MB" "BM_SearchFolderRegex" --count-matches 'quo[a-z]+a\b' "$tree"
row "search folder regex, inner text" "BM_SearchFolderRegexInnerText" --count-matches '[a-z]+okka\b' "$tree"
row "list files 50,000" "BM_ListFiles" --files "$OC_BENCH_WORK/list-tree"
row "search folder text+binary 55 MB" "BM_SearchFolderMixed" --count-matches -F quokka \
  "$OC_BENCH_WORK/mixed-tree"
# The system's trees with all threads, then ours with one worker against rg -j1.
system_rows() {  # suffix of our benchmark names, extra rg arguments...
  local suffix=$1 tag
  shift
  tag=${suffix:+, one thread}
  if [ -d /usr/include ]; then
    row "search folder /usr/include$tag" "BM_SearchFolderUsrInclude$suffix" "$@" -c -F deprecated \
      /usr/include
    row "search folder /usr/include regex$tag" "BM_SearchFolderUsrIncludeRegex$suffix" "$@" -c \
      '[A-Za-z_]+_lock\(' /usr/include
  fi
  if [ -d /usr/bin ]; then
    row "search folder /usr/bin$tag" "BM_SearchFolderUsrBin$suffix" "$@" -c -F deprecated /usr/bin
  fi
  if [ -d /usr/share ]; then
    row "search folder /usr/share$tag" "BM_SearchFolderUsrShare$suffix" "$@" -c -F deprecated \
      /usr/share
  fi
  row "search folder /usr$tag" "BM_SearchFolderUsr$suffix" "$@" -c -F quokka /usr
}
system_rows ""
system_rows OneWorker -j1
