#!/usr/bin/env bash
# The long fuzzing campaigns: scripts/fuzz.sh [seconds] builds the fuzz targets with clang (in
# build/fuzz) and runs every one of them at once for that long (default 600), each from its seed
# corpus in fuzz/corpus/<name>/ and from what earlier campaigns found (build/fuzz/campaign/<name>/,
# kept between runs). Prints per target the executions, the time and the faults found; a fault's
# input is saved as build/fuzz/campaign/<name>/crash-* (or timeout-*, leak-*, oom-*). Exits
# non-zero when any target found one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-600}"
build="$PWD/build/fuzz"  # absolute: a target may change its directory

# Any clang whose fuzzer runtime is installed (fuzz/find_fuzz_compiler.cmake says what is missing).
compiler=$(cmake -P fuzz/find_fuzz_compiler.cmake)
cmake -DSOURCE="$PWD" -DBUILD="$build" -DCXX="$compiler" -DGENERATOR=Ninja \
      -P fuzz/build_fuzzers.cmake >/dev/null

# Every target of fuzz/targets.cmake, one a line there: name, layer, optional dictionary.
targets=()
while read -r target _ dictionary; do
  targets+=("$target")
  options=()
  [ -n "$dictionary" ] && options=(-dict="$PWD/fuzz/$dictionary.dict")
  work="$build/campaign/$target"
  mkdir -p "$work/corpus"
  touch "$work/started"
  "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/" "${options[@]}" \
      "$work/corpus" "$PWD/fuzz/corpus/$target" >"$work/log" 2>&1 &
done < <(sed -n 's/^tevoran_fuzzer(\([^)]*\)).*/\1/p' fuzz/targets.cmake)
wait || true

failed=0
printf '%-14s %14s %9s %8s  %s\n' target executions seconds corpus faults
for target in "${targets[@]}"; do
  work="$build/campaign/$target"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$work/log" | tail -1)
  units=$(find "$work/corpus" -type f | wc -l)
  faults=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o \
           -name 'leak-*' -o -name 'oom-*' \) -newer "$work/started" -printf '%f ' 2>/dev/null)
  if grep -q -E '^==[0-9]+== ERROR|check failed|^SUMMARY' "$work/log"; then
    failed=1
    faults="${faults:-see $work/log}"
  elif [ -z "$time" ]; then
    failed=1
    faults="did not run to its end: see $work/log"
  fi
  printf '%-14s %14s %9s %8s  %s\n' "$target" "${runs:-?}" "${time:-?}" "$units" "${faults:-none}"
done
exit "$failed"
