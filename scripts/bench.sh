#!/usr/bin/env bash
# Runs every benchmark program with an aim, one after another, each in an empty working folder
# of its own (so no run reads what another left there), and prints one table of the figures
# beside their aims. Not part of the tests: the figures are only worth reading on a quiet
# machine. Each program times its figure and that figure's reference in turn within every
# iteration (or round), so a figure and its reference share the machine's state.
#   scripts/bench.sh                 the build in build/
#   BUILD_DIR=other scripts/bench.sh another build folder
#   ROUNDS=3 scripts/bench.sh        each program three times, the rows of every round in the table
#   ONLY=Xml scripts/bench.sh        the programs whose names hold that text
# Exits with 1 when any aim was missed or a program failed.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
ROUNDS="${ROUNDS:-1}"
ONLY="${ONLY:-}"
BENCH_DIR="$BUILD_DIR/benchmarks"

# Program and arguments; the modes that compare with a reference engine skip themselves when
# it is not installed.
RUNS=(
  "XmlBenchmark"
  "MapCacheBenchmark"
  "FileIndexBenchmark"
  "FilePickerBenchmark"
  "MeshTextureLoadBenchmark --benchmark_filter=BM_LoadAsFractionOfRead"
  "MapOpenBenchmark"
  "MapOpenBenchmark --beside-peer 3"
  "EditingBenchmark"
  "RendererBenchmark --beside-peer 3"
  "RendererBenchmark --peer 6"
  "PhysicsStepBenchmark"
  "CharacterStepBenchmark"
  "SoundMixerBenchmark"
)

if [ ! -d "$BENCH_DIR" ]; then
  echo "bench.sh: no benchmarks in $BENCH_DIR (build the benchmark targets first)" >&2
  exit 1
fi

export VYKE_HEADLESS=1 SDL_AUDIODRIVER=dummy
XVFB_PID=""
if [ -z "${DISPLAY:-}" ]; then
  # The GL programs need a display; a private one for this run.
  for lDisplay in $(seq 150 199); do
    if [ ! -e "/tmp/.X11-unix/X$lDisplay" ] && [ ! -e "/tmp/.X$lDisplay-lock" ]; then
      # -noreset: a server resetting as one benchmark leaves refuses the next one's connection.
      Xvfb ":$lDisplay" -noreset -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$lDisplay"
      sleep 1
      break
    fi
  done
fi
cleanup() { if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; fi; }
trap cleanup EXIT

LOG_DIR="$(mktemp -d)"
TABLE="$LOG_DIR/table"
: >"$TABLE"
STATUS=0
echo "load: $(uptime)"
for lRound in $(seq 1 "$ROUNDS"); do
  for lRun in "${!RUNS[@]}"; do
    sRun="${RUNS[$lRun]}"
    read -r -a vArgs <<<"$sRun"
    sProgram="${vArgs[0]}"
    if [ -n "$ONLY" ] && [[ "$sProgram" != *"$ONLY"* ]]; then continue; fi
    if [ ! -x "$BENCH_DIR/$sProgram" ]; then
      printf '%-28s %-52s %10s %-14s %s\n' "$sRun" "(not built)" "-" "-" "MISSING" >>"$TABLE"
      STATUS=1
      continue
    fi
    sLog="$LOG_DIR/${sProgram}_${lRound}_${lRun}.log"
    echo "== round $lRound: $sRun"
    sWork="$LOG_DIR/work/${lRound}_${lRun}"
    mkdir -p "$sWork"
    (cd "$sWork" && "$BENCH_DIR/$sProgram" "${vArgs[@]:1}") >"$sLog" 2>&1
    lCode=$?
    # "aim <name>: <figure> (at most|at least <aim>) met|MISSED"
    sed -n 's/^aim \(.*\): \([-0-9.e+]*\) (\(at [a-z]*\) \([-0-9.e+]*\)) \(met\|MISSED\)$/\1|\2|\3 \4|\5/p' "$sLog" |
      while IFS='|' read -r sName sFigure sAim sVerdict; do
        printf '%-28s %-52s %10s %-14s %s\n' "$sRun" "$sName" "$sFigure" "$sAim" "$sVerdict"
      done >>"$TABLE"
    if [ "$lCode" -ne 0 ]; then
      STATUS=1
      if ! grep -q "^aim .* MISSED$" "$sLog"; then
        printf '%-28s %-52s %10s %-14s %s\n' "$sRun" "(exit $lCode, see $sLog)" "-" "-" "FAILED" >>"$TABLE"
      fi
    fi
  done
done

echo
printf '%-28s %-52s %10s %-14s %s\n' "program" "figure" "value" "aim" "verdict"
cat "$TABLE"
echo "load: $(uptime)"
echo "logs: $LOG_DIR"
exit "$STATUS"
