#!/bin/sh
# Runs the two comparisons with the reference engine (Debian's godot3 package), each printing our
# figure beside the reference's and the ratio: the 20,000-object open beside the reference's load,
# instance and add of the same level, and the peer cube field without workers beside its frames.
# Installs nothing; each side says so and skips when the reference is missing. Not part of the
# tests. Usage: benchmarks/peer/run.sh [BUILD_FOLDER] [ROUNDS]  (default: build, 3)
set -eu
build=${1:-build}
rounds=${2:-3}
run() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a "$@"; fi
}
status=0
VYKE_HEADLESS=1 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null run "$build/benchmarks/MapOpenBenchmark" --beside-peer "$rounds" || status=1
VYKE_HEADLESS=1 SDL_AUDIODRIVER=dummy run "$build/benchmarks/RendererBenchmark" --beside-peer "$rounds" || status=1
exit $status
