#!/usr/bin/env bash
# Whole-process timing: tovika-svgrender against rsvg-convert on every conformance
# fixture, each file drawn once per round by each tool. Uses hyperfine when it is
# installed, else a plain timing loop.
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
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

run_engine() { for f in "${files[@]}"; do "$engine" -q -o "$out/e.png" "$f"; done; }
run_rsvg() { for f in "${files[@]}"; do rsvg-convert -o "$out/r.png" "$f"; done; }

if command -v hyperfine >/dev/null; then
  export -f run_engine run_rsvg; export engine out
  hyperfine --runs "$rounds" "bash -c run_engine" "bash -c run_rsvg"
  exit 0
fi
for tool in engine rsvg; do
  start=$(date +%s.%N)
  for ((i = 0; i < rounds; i++)); do "run_$tool"; done
  end=$(date +%s.%N)
  awk -v t="$tool" -v s="$start" -v e="$end" -v n="${#files[@]}" -v r="$rounds" \
    'BEGIN { printf "%-7s %d files x %d rounds: %.2f s, %.1f ms per file\n", t, n, r, e - s, (e - s) * 1000 / (n * r) }'
done
