#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, writes their seed corpora with the project's own
# writers, and runs each target for the given time. Fails when any target finds a crash, a
# hang or an out-of-memory; the input that did it is left in build-fuzz/artifacts/.
#   scripts/fuzz.sh [seconds per target, default 60]
# Found inputs are kept in build-fuzz/corpus/ and make the next run start further.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

SECONDS_PER_TARGET="${1:-60}"
if ! [[ "$SECONDS_PER_TARGET" =~ ^[0-9]+$ ]] || [ "$SECONDS_PER_TARGET" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [seconds per target]" >&2
  exit 2
fi

bash scripts/install-deps.sh

BUILD_DIR="$ROOT/build-fuzz"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVYKE_FUZZ=ON -DVYKE_BUILD_TESTS=OFF -DVYKE_BUILD_BENCHMARKS=OFF
cmake --build "$BUILD_DIR" -j "$(nproc)" --target vyke_fuzzers

export VYKE_HEADLESS=1
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

FUZZ_DIR="$BUILD_DIR/fuzz"
SEED_DIR="$BUILD_DIR/seeds"
rm -rf "$SEED_DIR"
"$FUZZ_DIR/fuzz_seeds" "$SEED_DIR"
mkdir -p "$BUILD_DIR/artifacts" "$BUILD_DIR/logs"

# A single input may take 10 s and 2 GB; beyond that it counts as a hang or an out-of-memory.
FUZZ_ARGS=(-max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)

# The targets run side by side, one per core: each is single-threaded.
PARALLEL="$(nproc)"
RESULT_DIR="$BUILD_DIR/results"
rm -rf "$RESULT_DIR"
mkdir -p "$RESULT_DIR"

run_target() {
  local name="$1" seeds="$2"
  local target="$FUZZ_DIR/fuzz_$name"
  local corpus="$BUILD_DIR/corpus/$name"
  local log="$BUILD_DIR/logs/$name.log"
  local start result runs
  mkdir -p "$corpus"
  start=$(date +%s)
  local extra=()
  # libFuzzer keeps inputs to the length of the longest seed unless told, and grows them slowly:
  # a sequence of calls needs room for several picks and their arguments at once. The target
  # writes a dictionary of its calls (each a pick with its argument bytes) for whole calls to be
  # inserted.
  if [ "$name" = "scriptapi" ]; then
    VYKE_FUZZ_DICTIONARY="$BUILD_DIR/scriptapi.dict" "$target" -runs=0 >/dev/null 2>&1 || true
    extra=(-max_len=1024 -len_control=0)
    if [ -s "$BUILD_DIR/scriptapi.dict" ]; then extra+=(-dict="$BUILD_DIR/scriptapi.dict"); fi
  fi
  if "$target" "${FUZZ_ARGS[@]}" "${extra[@]}" -artifact_prefix="$BUILD_DIR/artifacts/$name-" "$corpus" "$seeds" \
    >"$log" 2>&1; then
    result="ok"
  else
    result="FAILED (see $log)"
  fi
  # The bytecode seed is the one input that passes the cache's signature: when it no longer loads,
  # the run never reaches the bytecode loader and proves nothing about it.
  if [ "$name" = "scriptbytecode" ] && ! grep -Eq 'bytecode cache: [1-9][0-9]* inputs loaded' "$log"; then
    result="FAILED (no input loaded from the cache, see $log)"
  fi
  runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -n 1 | awk '{print $2}' || true)"
  printf '%-14s %4d s  %9s runs  %s\n' "$name" "$(($(date +%s) - start))" "${runs:-?}" "$result" \
    >"$RESULT_DIR/$name"
}

for seeds in "$SEED_DIR"/*/; do
  name="$(basename "$seeds")"
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do
    wait -n || true
  done
  echo "== fuzz_$name for ${SECONDS_PER_TARGET} s"
  run_target "$name" "$seeds" &
done
wait

failed=()
for result in "$RESULT_DIR"/*; do
  cat "$result"
  if grep -q "FAILED" "$result"; then
    name="$(basename "$result")"
    failed+=("$name")
  fi
done
for name in "${failed[@]}"; do
  echo "== $name"
  tail -n 40 "$BUILD_DIR/logs/$name.log"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
