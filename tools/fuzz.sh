#!/usr/bin/env bash
# Builds the vector engine's fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each of them in turn.
#
#   tools/fuzz.sh --short        about 20 seconds per target (the test suite runs this)
#   tools/fuzz.sh --minutes 10   the long run: 10 minutes per target
#   tools/fuzz.sh --minutes 10 fuzz_path_data    only the targets named
#
# Inputs that grow coverage are kept in build-fuzz/corpus/<target>/ between runs; crashing
# inputs are written to build-fuzz/artifacts/ and make the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
case "${1:-}" in
  --short) shift ;;
  --minutes)
    # libFuzzer reads a total time of 0 as "forever", so at least one minute.
    [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: --minutes needs a whole number of at least 1" >&2; exit 2; }
    seconds=$(( $2 * 60 )); shift 2 ;;
  "") ;;
  *) echo "usage: tools/fuzz.sh [--short | --minutes N] [target...]" >&2; exit 2 ;;
esac

# target:seed-folder pairs; the seeds live in tests/vector/fuzz/corpus/.
all_targets=(fuzz_svg_parser:svg fuzz_path_data:path fuzz_value_readers:values fuzz_entity_expansion:entities
             fuzz_embedded_image:images
             fuzz_content_loader:loader)
wanted=("$@")

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ not found, fuzzing skipped" >&2
  exit 0
fi

mkdir -p build-fuzz
if ! { CC=clang CXX=clang++ cmake -S tests/vector/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build build-fuzz -j2; } > build-fuzz/build.log 2>&1; then
  tail -40 build-fuzz/build.log >&2
  echo "fuzz.sh: building the fuzz targets failed (build-fuzz/build.log)" >&2
  exit 1
fi

mkdir -p build-fuzz/artifacts
# Leaks of system libraries the targets reach (fontconfig's caches) are not findings.
export LSAN_OPTIONS="suppressions=$PWD/tests/vector/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failed=0
for pair in "${all_targets[@]}"; do
  target=${pair%%:*}
  seeds=tests/vector/fuzz/corpus/${pair#*:}
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " == *" $target "* ]]; then continue; fi
  if [ ! -x "build-fuzz/$target" ]; then echo "fuzz.sh: $target not built, skipped"; continue; fi
  mkdir -p "build-fuzz/corpus/$target"
  echo "fuzz.sh: $target for ${seconds}s"
  # -rss_limit_mb and -timeout turn runaway memory and hangs into findings too.
  if ! "build-fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -dict=tests/vector/fuzz/svg.dict \
      -artifact_prefix="build-fuzz/artifacts/$target-" \
      "build-fuzz/corpus/$target" "$seeds" > "build-fuzz/$target.log" 2>&1; then
    echo "fuzz.sh: $target FOUND A PROBLEM, see build-fuzz/$target.log and build-fuzz/artifacts/" >&2
    tail -40 "build-fuzz/$target.log" >&2
    failed=1
  else
    grep -E "stat::number_of_executed_units|cov:" "build-fuzz/$target.log" | tail -2
  fi
done
exit $failed
