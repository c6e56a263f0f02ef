#!/usr/bin/env bash
# Builds every fuzz target of tests/fuzz with clang and libFuzzer, runs each for a bounded time, prints the figures.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET (default 60)] [TARGET ...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
out="$top/build-fuzz"

"$top/scripts/deps.sh"
cmake -S "$top" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKV_FUZZ=ON -DKV_TESTS=ON >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$top"/tests/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$out" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

status=0
printf '%-16s %12s %8s %s\n' target executions crashes findings
for name in "${targets[@]}"; do
  corpus="$out/fuzz-corpus/$name"
  findings="$out/fuzz-findings/$name"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  seeds=()
  [ -d "$top/tests/fuzz/seeds/$name" ] && seeds=("$top/tests/fuzz/seeds/$name")
  log="$out/fuzz-findings/$name.log"
  # libFuzzer stops at the first crash and leaves the input that caused it in the findings directory.
  (cd "$findings" && "$out/tests/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
     -artifact_prefix="$findings/" "$corpus" "${seeds[@]}") >"$log" 2>&1 || true
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$executions" ] || executions=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  crashes=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-16s %12s %8s %s\n' "$name" "${executions:-?}" "$crashes" "$findings"
  if [ "$crashes" -ne 0 ] || [ -z "$executions" ]; then
    status=1
    grep -m5 -E 'ERROR|SUMMARY|runtime error' "$log" || true
  fi
done
exit $status
