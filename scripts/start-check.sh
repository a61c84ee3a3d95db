#!/usr/bin/env bash
# Checks the README's start command the way a fresh clone meets it: builds only what
# scripts/run.sh builds, in an empty build folder, starts the program on a virtual display,
# waits for its first drawn frame, ends it with SIGTERM, and fails when the exit is not clean or
# the log holds an "ERROR" or "FATAL" line. The build folder is removed afterwards unless kept.
#   scripts/start-check.sh [build folder] [--keep]    (default: build-start)
# With --keep the build folder stays for a later build to go on from.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

BUILD_DIR="${1:-build-start}"
KEEP=0
if [ "${2:-}" = "--keep" ]; then
  KEEP=1
fi
# How long the program may take from its start to its first frame.
FIRST_FRAME_TIMEOUT="${VYKE_FIRST_FRAME_TIMEOUT:-120}"

rm -rf "$BUILD_DIR"
SCRATCH="$(mktemp -d)"
cleanup() {
  rm -rf "$SCRATCH"
  if [ "$KEEP" = 0 ]; then
    rm -rf "$ROOT/$BUILD_DIR"
  fi
}
trap cleanup EXIT

VYKE_RUN_BUILD_DIR="$BUILD_DIR" bash scripts/run.sh --build-only

PROGRAM="$ROOT/$BUILD_DIR/bin/mapwright"
HOME_DIR="$SCRATCH/home"
mkdir -p "$HOME_DIR"
LOG="$HOME_DIR/Documents/VYKE3/Mapwright.log"

# Runs inside the virtual display's session: starts the program, waits for the log's line of
# the first frame, then sends SIGTERM and hands back the program's exit code.
cat >"$SCRATCH/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -uo pipefail
program="$1" log="$2" timeout="$3" err="$4"
"$program" 2>"$err" &
pid=$!
deadline=$((SECONDS + timeout))
until grep -q "^First frame drawn$" "$log" 2>/dev/null; do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "start-check: the program ended (exit $?) before it drew a frame" >&2
    exit 90
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "start-check: no frame drawn within $timeout s" >&2
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit 91
  fi
  sleep 0.5
done
kill -TERM "$pid"
wait "$pid"
SESSION

set +e
# A private home: the editor's settings, preferences and log go there, not into the user's.
env HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" VYKE_HEADLESS=1 SDL_AUDIODRIVER=dummy \
  ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24" \
  bash "$SCRATCH/session.sh" "$PROGRAM" "$LOG" "$FIRST_FRAME_TIMEOUT" "$SCRATCH/stderr.txt"
status=$?
set -e

failed=0
if [ "$status" -ne 0 ]; then
  echo "start-check: the program's exit was not clean (status $status)" >&2
  failed=1
fi
if [ ! -f "$LOG" ]; then
  echo "start-check: the program wrote no log" >&2
  failed=1
elif grep -n -E "ERROR|FATAL" "$LOG" >&2; then
  echo "start-check: the log above holds errors" >&2
  failed=1
fi
if [ -s "$SCRATCH/stderr.txt" ]; then
  echo "start-check: the program's standard error:" >&2
  cat "$SCRATCH/stderr.txt" >&2
fi
if [ "$failed" -ne 0 ]; then
  [ -f "$LOG" ] && tail -n 40 "$LOG" >&2
  exit 1
fi
echo "start-check: first frame drawn, clean exit on SIGTERM, no error in the log"
