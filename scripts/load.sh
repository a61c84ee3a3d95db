#!/usr/bin/env bash
# Keeps the processor busy, to run the tests as on a shared machine that is loaded several times
# over: every verdict has to hold there too.
#   scripts/load.sh                 4 busy processes per core until stopped (Ctrl-C, kill)
#   scripts/load.sh -m 2            2 per core
#   scripts/load.sh -m 4 -t 600     for 600 seconds, then stops
# Every busy process it started ends with it, whether it ends at its time, by a signal or an
# error. Started in the background, stop it with: kill <its pid>
set -uo pipefail

usage() {
  echo "usage: $0 [-m multiple of the cores (whole number, default 4)] [-t seconds (default: until stopped)]" >&2
  exit 2
}

MULTIPLE=4
SECONDS_LEFT=""
while getopts "m:t:h" lOption; do
  case "$lOption" in
    m) MULTIPLE="$OPTARG" ;;
    t) SECONDS_LEFT="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 0 ] || usage

if ! [[ "$MULTIPLE" =~ ^[0-9]+$ ]] || [ "$MULTIPLE" -lt 1 ] || [ "$MULTIPLE" -gt 64 ]; then
  echo "$0: the multiple must be a whole number from 1 to 64, not '$MULTIPLE'" >&2
  exit 2
fi
if [ -n "$SECONDS_LEFT" ] && { ! [[ "$SECONDS_LEFT" =~ ^[0-9]+$ ]] || [ "$SECONDS_LEFT" -lt 1 ]; }; then
  echo "$0: the time must be a whole number of seconds above 0, not '$SECONDS_LEFT'" >&2
  exit 2
fi

CORES="$(nproc)"
COUNT=$((CORES * MULTIPLE))
PIDS=()

stop_burners() {
  trap - EXIT INT TERM HUP
  if [ ${#PIDS[@]} -gt 0 ]; then
    kill "${PIDS[@]}" 2>/dev/null
    wait "${PIDS[@]}" 2>/dev/null
  fi
  PIDS=()
}
trap stop_burners EXIT
# A signal stops the burners, then ends the script with the signal's usual status.
trap 'stop_burners; exit 130' INT
trap 'stop_burners; exit 143' TERM
trap 'stop_burners; exit 129' HUP

for ((i = 0; i < COUNT; ++i)); do
  # Hashing endless zeros never reads a file nor writes one: pure processor time.
  sha256sum /dev/zero >/dev/null 2>&1 &
  PIDS+=($!)
done
echo "load.sh: $COUNT busy processes ($MULTIPLE per core, $CORES cores), pid $$" >&2

# A sleep in the background lets the traps run at once when a signal comes.
if [ -n "$SECONDS_LEFT" ]; then
  sleep "$SECONDS_LEFT" &
else
  sleep infinity &
fi
SLEEPER=$!
PIDS+=("$SLEEPER")
wait "$SLEEPER"
stop_burners
exit 0
