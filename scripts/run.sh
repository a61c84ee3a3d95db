#!/usr/bin/env bash
# Installs missing dependencies, builds, and starts the editor. Extra arguments go to the program.
#   scripts/run.sh [program arguments]     builds in build/ and starts build/bin/mapwright
#   scripts/run.sh --build-only            builds what the start needs, starts nothing
# VYKE_RUN_BUILD_DIR names another build folder and VYKE_RUN_JOBS the parallel build jobs
# (default: the processor count); CI's start check (scripts/start-check.sh) builds through here,
# so it builds exactly what this command builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

BUILD_DIR="${VYKE_RUN_BUILD_DIR:-build}"
JOBS="${VYKE_RUN_JOBS:-$(nproc)}"
BUILD_ONLY=0
if [ "${1:-}" = "--build-only" ]; then
  BUILD_ONLY=1
  shift
fi

bash scripts/install-deps.sh
CONFIG_ARGS=()
# With line tables only (as CI builds) the objects are those scripts/test.sh builds, so CI's test
# build goes on from the start check's folder instead of compiling the program a second time.
if [ -n "${VYKE_LINE_TABLES_ONLY:-}" ]; then
  CONFIG_ARGS=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${CONFIG_ARGS[@]}"
# The program's target depends on everything it loads at start (runtime data, generated core,
# GUI and editor files), so building it is enough.
cmake --build "$BUILD_DIR" -j "$JOBS" --target mapwright

if [ "$BUILD_ONLY" = 1 ]; then
  exit 0
fi
exec "$BUILD_DIR/bin/mapwright" "$@"
