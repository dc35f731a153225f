#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and replays or explores with them.
#
#   tools/fuzz.sh --replay       every stored input of every target, once each (the test suite
#                                runs this: the same inputs give the same verdict on every run)
#   tools/fuzz.sh --minutes 10   exploring for new inputs: 10 minutes per target, by hand
#   tools/fuzz.sh --minutes 10 fuzz_path_data    only the targets named
#   tools/fuzz.sh --store fuzz_path_data         keeps what exploring reached that the stored
#                                inputs do not, in the target's found/ folder, for the replay
#
# Exploring keeps the inputs that grow coverage in build-fuzz/corpus/<target>/ between runs;
# any mode writes an input that fails to build-fuzz/artifacts/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

# One line per target: its name (an executable of tests/vector/fuzz/targets.cmake), the
# folder of its stored inputs (hand-written seeds and findings; found/ inside it holds what
# exploring reached) and its dictionary, or - for none. Paths are from the repository root.
target_table='
fuzz_svg_parser        tests/vector/fuzz/corpus/svg       tests/vector/fuzz/svg.dict
fuzz_path_data         tests/vector/fuzz/corpus/path      tests/vector/fuzz/svg.dict
fuzz_value_readers     tests/vector/fuzz/corpus/values    tests/vector/fuzz/svg.dict
fuzz_entity_expansion  tests/vector/fuzz/corpus/entities  tests/vector/fuzz/svg.dict
fuzz_embedded_image    tests/vector/fuzz/corpus/images    tests/vector/fuzz/svg.dict
fuzz_content_loader    tests/vector/fuzz/corpus/loader    -
fuzz_answers           tests/dani/fuzz/corpus             tests/dani/fuzz/answers.dict
'

usage() {
  echo "usage: tools/fuzz.sh --replay [target...] | --minutes N [target...] | --store [target...]" >&2
  exit 2
}

mode=
seconds=0
case "${1:-}" in
  --replay) mode=replay; shift ;;
  --minutes)
    # libFuzzer reads a total time of 0 as "forever", so at least one minute.
    [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: --minutes needs a whole number of at least 1" >&2; exit 2; }
    mode=explore; seconds=$(( $2 * 60 )); shift 2 ;;
  --store) mode=store; shift ;;
  *) usage ;;
esac
wanted=("$@")
for w in "${wanted[@]}"; do
  grep -qE "^$w[[:space:]]" <<<"$target_table" || { echo "fuzz.sh: no target named $w" >&2; exit 2; }
done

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
# Qt seeds its hashes at random per process; a fixed seed makes an input behave the same
# in the replay as when exploring found it.
export QT_HASH_SEED=0
# The same limits in every mode, so that the replay fails on exactly what exploring found:
# a run over 10 seconds or 2 GB is a finding like a crash.
limits=(-timeout=10 -rss_limit_mb=2048 -max_len=65536)

failed=0
while read -r target seeds dict; do
  [ -n "$target" ] || continue
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " == *" $target "* ]]; then continue; fi
  if [ ! -x "build-fuzz/$target" ]; then
    echo "fuzz.sh: $target is in the table but was not built" >&2
    failed=1
    continue
  fi
  dict_flag=()
  [ "$dict" = - ] || dict_flag=(-dict="$dict")
  log=build-fuzz/$target.log
  case $mode in
    replay)
      # Each stored input once (libFuzzer reads the folder and its found/ inside), in a
      # fixed order, nothing new tried.
      inputs=$(find "$seeds" -type f | wc -l)
      if "build-fuzz/$target" -runs=0 -seed=1 "${limits[@]}" -artifact_prefix="build-fuzz/artifacts/$target-" \
          "$seeds" > "$log" 2>&1; then
        echo "fuzz.sh: $target: $inputs stored inputs replayed, no problem"
        continue
      fi ;;
    explore)
      mkdir -p "build-fuzz/corpus/$target"
      echo "fuzz.sh: exploring with $target for ${seconds}s"
      if "build-fuzz/$target" -max_total_time="$seconds" "${limits[@]}" -print_final_stats=1 "${dict_flag[@]}" \
          -artifact_prefix="build-fuzz/artifacts/$target-" "build-fuzz/corpus/$target" "$seeds" > "$log" 2>&1; then
        grep -E "stat::number_of_executed_units|stat::peak_rss_mb|cov:" "$log" | tail -3
        continue
      fi ;;
    store)
      if [ ! -d "build-fuzz/corpus/$target" ]; then
        echo "fuzz.sh: $target has not explored yet (build-fuzz/corpus/$target), nothing to store"
        continue
      fi
      mkdir -p "$seeds/found"
      before=$(find "$seeds/found" -type f | wc -l)
      # Only inputs that reach what found/ does not are added.
      if "build-fuzz/$target" -merge=1 "${limits[@]}" -artifact_prefix="build-fuzz/artifacts/$target-" \
          "$seeds/found" "build-fuzz/corpus/$target" > "$log" 2>&1; then
        echo "fuzz.sh: $target: $(( $(find "$seeds/found" -type f | wc -l) - before )) inputs added to $seeds/found"
        continue
      fi ;;
  esac
  echo "fuzz.sh: $target FOUND A PROBLEM, see $log and build-fuzz/artifacts/" >&2
  tail -40 "$log" >&2
  failed=1
done <<<"$target_table"
exit $failed
