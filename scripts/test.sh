#!/usr/bin/env bash
# Builds the project and runs every test.
#   scripts/test.sh           normal build in build/
#   scripts/test.sh --asan    AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh --tsan    ThreadSanitizer build in build-tsan/ of the tests labelled "threads"
#                             (the list is VYKE_THREAD_TESTS in tests/CMakeLists.txt)
# Extra arguments after the mode go to ctest (for example -R Log).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

MODE="normal"
if [ "${1:-}" = "--asan" ]; then
  MODE="asan"
  shift
elif [ "${1:-}" = "--tsan" ]; then
  MODE="tsan"
  shift
fi

bash scripts/install-deps.sh

JOBS="$(nproc)"
BUILD_TARGETS=()
CTEST_SELECT=()
if [ "$MODE" = "asan" ]; then
  BUILD_DIR="build-asan"
  CONFIG_ARGS=(-DVYKE_SANITIZE=ON -DVYKE_BUILD_BENCHMARKS=OFF)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0"
  export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # The software GL driver's worker threads can still be winding down when the leak check
  # stops the world at exit, which crashes the leak checker's tracer now and then. Under the
  # sanitizers the driver draws on the calling thread instead.
  export LP_NUM_THREADS=0
  # The driver's shader cache writes on a thread of its own, which the leak checker's tracer
  # crashes on at exit once the cache holds the test's programs.
  export MESA_SHADER_CACHE_DISABLE=true
elif [ "$MODE" = "tsan" ]; then
  BUILD_DIR="build-tsan"
  CONFIG_ARGS=(-DVYKE_TSAN=ON -DVYKE_BUILD_BENCHMARKS=OFF)
  BUILD_TARGETS=(--target vyke_thread_tests)
  CTEST_SELECT=(-L threads)
  export MESA_SHADER_CACHE_DISABLE=true
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/scripts/tsan.supp"
else
  BUILD_DIR="build"
  CONFIG_ARGS=()
  # CI builds once and never debugs: line tables are enough for its stack traces.
  if [ -n "${VYKE_LINE_TABLES_ONLY:-}" ]; then
    CONFIG_ARGS=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
  fi
fi

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${CONFIG_ARGS[@]}"
# Every include stays within its target's link line (ARCHITECTURE.md). Checked on the normal
# build only: the sanitizer builds leave the benchmarks out, so their sources have no target there.
if [ "$MODE" = "normal" ]; then
  bash scripts/check-includes.sh "$BUILD_DIR"
fi
cmake --build "$BUILD_DIR" -j "$JOBS" "${BUILD_TARGETS[@]}"

# Tests never block on a message box, and audio goes to the dummy drivers.
export VYKE_HEADLESS=1
export SDL_AUDIODRIVER=dummy
export ALSOFT_DRIVERS=null

CTEST=(ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300 "${CTEST_SELECT[@]}" "$@")
if [ -z "${DISPLAY:-}" ]; then
  # GL tests run on Mesa's software renderer on a virtual display.
  xvfb-run -a -s "-screen 0 1280x1024x24" "${CTEST[@]}"
else
  "${CTEST[@]}"
fi
