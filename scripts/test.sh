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
  # The leak checker's record of the dynamically loaded libraries' thread-local blocks (the GL
  # driver's) held a range of garbage in some test processes started by CTest ("DTLS 22 at
  # 0x21e9-0x18000032eb" in its thread log), and its tracer crashed on it at exit every time,
  # after the test passed. The project's own libraries are loaded at start, so their
  # thread-local variables sit in the static block the checker still reads; only those loaded
  # later go unread.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
  export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # The software GL driver's worker threads can still be winding down when the leak check
  # stops the world at exit, which crashes the leak checker's tracer now and then. Under the
  # sanitizers the driver draws on the calling thread instead.
  export LP_NUM_THREADS=0
  # The driver's shader cache writes on a thread of its own, which the leak checker's tracer
  # crashes on at exit once the cache holds the test's programs.
  export MESA_SHADER_CACHE_DISABLE=true
  # Even so the leak checker's tracer now and then crashes at exit while stopping the driver's
  # and SDL's threads ("LeakSanitizer has encountered a fatal error", about one test in 2,500),
  # after the test itself passed; on a loaded machine a GL test binary saw it in three runs of
  # sixteen. A test that fails runs up to twice more; a real fault fails every time.
  CTEST_SELECT=(--repeat until-pass:3)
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

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYKE_TEST_DISPLAYS=ON "${CONFIG_ARGS[@]}"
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

# Tests that open windows each get a virtual display of their own, one per parallel job, handed
# out by CTest's resource allocation (tests/display/TestDisplay.cpp points a test at its one);
# the other tests share one more display.
DISPLAY_DIR="$(mktemp -d)"
XVFB_PIDS=()
stop_displays() {
  if [ ${#XVFB_PIDS[@]} -gt 0 ]; then
    kill "${XVFB_PIDS[@]}" 2>/dev/null || true
    wait "${XVFB_PIDS[@]}" 2>/dev/null || true
  fi
  rm -rf "$DISPLAY_DIR"
}
trap stop_displays EXIT
# -noreset: by default the X server resets when its last client leaves and closes every
# connection still being set up, so a test opening the display just then failed to start video
# ("x11 not available"). On a loaded machine with tests coming and going on the shared display that
# happened about once a run: 15 processes connecting and leaving under 4 busy processes a core saw
# 2,886 refused connections on a resetting server and none in 24,000 on one started -noreset.
start_display() {
  local file="$DISPLAY_DIR/display-$1"
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$file" >"$DISPLAY_DIR/xvfb-$1.log" 2>&1 &
  XVFB_PIDS+=("$!")
}
for ((i = 0; i <= JOBS; i++)); do
  start_display "$i"
done
DISPLAY_IDS=()
for ((i = 0; i <= JOBS; i++)); do
  file="$DISPLAY_DIR/display-$i"
  for _ in $(seq 100); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  if ! [ -s "$file" ]; then
    echo "test.sh: virtual display $i did not start:" >&2
    cat "$DISPLAY_DIR/xvfb-$i.log" >&2
    exit 1
  fi
  DISPLAY_IDS+=("$(tr -d '[:space:]' <"$file")")
done
export DISPLAY=":${DISPLAY_IDS[0]}"
SPEC="$DISPLAY_DIR/displays.json"
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": ['
  for ((i = 1; i <= JOBS; i++)); do
    [ "$i" -gt 1 ] && printf ', '
    printf '{"id": "%s", "slots": 1}' "${DISPLAY_IDS[$i]}"
  done
  printf ']}]}\n'
} >"$SPEC"

# CTest starts the tests it knows to be slow first; a new build folder knows no times yet, so it
# starts from those of tests/slow-tests.txt, and the window tests no longer all come last.
COST_FILE="$BUILD_DIR/Testing/Temporary/CTestCostData.txt"
if ! [ -s "$COST_FILE" ]; then
  mkdir -p "$(dirname "$COST_FILE")"
  grep -v '^#' tests/slow-tests.txt >"$COST_FILE"
fi

run_ctest() {
  ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 --resource-spec-file "$SPEC" "$@"
}
# A failed run ends with what its failed tests said, beside the summary naming them: a long run's
# output is often read from its end only.
failed() {
  bash scripts/failed-tests.sh "$BUILD_DIR"
  exit 1
}
if [ "$MODE" = "asan" ]; then
  # The leak checker's tracer crash comes with a loaded machine, and the retries above run while the
  # load lasts: what still failed runs again alone, one test at a time. A real fault fails there too.
  if ! run_ctest -j "$JOBS" "${CTEST_SELECT[@]}" "$@"; then
    echo "test.sh: running the failed tests again, one at a time" >&2
    run_ctest -j 1 --rerun-failed "${CTEST_SELECT[@]}" || failed
  fi
else
  run_ctest -j "$JOBS" "${CTEST_SELECT[@]}" "$@" || failed
fi
