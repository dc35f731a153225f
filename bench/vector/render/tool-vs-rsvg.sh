#!/usr/bin/env bash
# Whole-process timing: tovika-svgrender against rsvg-convert on every conformance
# fixture, each file drawn once per round by each tool. Uses vector_tool_timer (built
# with the benchmarks), which starts each process with posix_spawn and sums its own CPU
# time; without it, a shell loop, whose figures also carry the shell's work of forking
# each process (about the same for both tools, so the ratio comes out a little higher).
#
#   bench/vector/render/tool-vs-rsvg.sh [build-dir] [rounds]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="${1:-$root/build}"
rounds="${2:-3}"
engine="$build/tools/svgrender/tovika-svgrender"
[[ -x "$engine" ]] || { echo "tool-vs-rsvg: build $engine first" >&2; exit 1; }
command -v rsvg-convert >/dev/null || { echo "tool-vs-rsvg: rsvg-convert is missing" >&2; exit 1; }
mapfile -t files < <(find "$root/tests/vector/conformance/fixtures" -name '*.svg' ! -name '*.expected.svg' | sort)
(( ${#files[@]} > 0 )) || { echo "tool-vs-rsvg: no fixtures found under $root/tests/vector/conformance/fixtures" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

timer="$build/bench/vector/render/vector_tool_timer"
if [[ -x "$timer" ]]; then
  "$timer" "$rounds" "$out" "${files[@]}" -- "$engine" -q -o '{out}' '{in}' -- rsvg-convert -o '{out}' '{in}'
  exit 0
fi

run_engine() { for f in "${files[@]}"; do "$engine" -q -o "$out/e.png" "$f"; done; }
run_rsvg() { for f in "${files[@]}"; do rsvg-convert -o "$out/r.png" "$f"; done; }

if command -v hyperfine >/dev/null; then
  export -f run_engine run_rsvg; export engine out
  hyperfine --runs "$rounds" "bash -c run_engine" "bash -c run_rsvg"
  exit 0
fi
# The tools take turns round by round, so a change in the machine's load touches both;
# wall time and CPU time (user + system of the tool processes) are summed per tool.
declare -A wall=([engine]=0 [rsvg]=0) cpu=([engine]=0 [rsvg]=0)
TIMEFORMAT='%R %U %S'
for ((i = 0; i < rounds; i++)); do
  for tool in engine rsvg; do
    read -r r u s < <({ time "run_$tool" >/dev/null 2>&1; } 2>&1)
    wall[$tool]=$(awk -v a="${wall[$tool]}" -v b="$r" 'BEGIN { print a + b }')
    cpu[$tool]=$(awk -v a="${cpu[$tool]}" -v b="$u" -v c="$s" 'BEGIN { print a + b + c }')
  done
done
n=$((${#files[@]} * rounds))
for tool in engine rsvg; do
  awk -v t="$tool" -v w="${wall[$tool]}" -v c="${cpu[$tool]}" -v n="$n" -v f="${#files[@]}" -v r="$rounds" \
    'BEGIN { printf "%-7s %d files x %d rounds: %.1f ms wall, %.1f ms CPU per file\n", t, f, r, w * 1000 / n, c * 1000 / n }'
done
awk -v we="${wall[engine]}" -v wr="${wall[rsvg]}" -v ce="${cpu[engine]}" -v cr="${cpu[rsvg]}" \
  'BEGIN { printf "engine / rsvg: %.2f wall, %.2f CPU\n", we / wr, ce / cr }'
