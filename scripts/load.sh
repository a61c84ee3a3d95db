#!/usr/bin/env bash
# Keeps the machine busy, to run the tests as on a shared machine that is loaded several times
# over: every verdict has to hold there too. A parallel build beside the tests keeps more than the
# processors busy, so the memory and the disk can be loaded too.
#   scripts/load.sh                 4 busy processes per core until stopped (Ctrl-C, kill)
#   scripts/load.sh -m 2            2 per core
#   scripts/load.sh -m 4 -t 600     for 600 seconds, then stops
#   scripts/load.sh -m 5 -g 8 -w 4  also a process holding 8 GB of memory, and 4 writers that each
#                                   write a 256 MB file, sync it to the disk and remove it, in turn
#   -d folder                       where the writers write (default: the temporary folder)
# Every process it started ends with it, whether it ends at its time, by a signal or an error,
# and the writers' files are removed. Started in the background, stop it with: kill <its pid>
set -uo pipefail

usage() {
  echo "usage: $0 [-m multiple of the cores (whole number, default 4)] [-t seconds (default: until stopped)]" \
    "[-g gigabytes of memory to hold (default 0)] [-w disk writers (default 0)] [-d folder of the writers]" >&2
  exit 2
}

MULTIPLE=4
SECONDS_LEFT=""
MEMORY_GB=0
WRITERS=0
WRITE_DIR="${TMPDIR:-/tmp}"
while getopts "m:t:g:w:d:h" lOption; do
  case "$lOption" in
    m) MULTIPLE="$OPTARG" ;;
    t) SECONDS_LEFT="$OPTARG" ;;
    g) MEMORY_GB="$OPTARG" ;;
    w) WRITERS="$OPTARG" ;;
    d) WRITE_DIR="$OPTARG" ;;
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

if ! [[ "$MEMORY_GB" =~ ^[0-9]+$ ]] || [ "$MEMORY_GB" -gt 1024 ]; then
  echo "$0: the memory must be a whole number of gigabytes from 0 to 1024, not '$MEMORY_GB'" >&2
  exit 2
fi
if ! [[ "$WRITERS" =~ ^[0-9]+$ ]] || [ "$WRITERS" -gt 64 ]; then
  echo "$0: the writers must be a whole number from 0 to 64, not '$WRITERS'" >&2
  exit 2
fi
if [ "$WRITERS" -gt 0 ] && ! [ -d "$WRITE_DIR" ]; then
  echo "$0: the writers' folder '$WRITE_DIR' does not exist" >&2
  exit 2
fi

CORES="$(nproc)"
COUNT=$((CORES * MULTIPLE))
PIDS=()
WRITE_FOLDER=""

stop_burners() {
  trap - EXIT INT TERM HUP
  if [ ${#PIDS[@]} -gt 0 ]; then
    kill "${PIDS[@]}" 2>/dev/null
    wait "${PIDS[@]}" 2>/dev/null
  fi
  PIDS=()
  if [ -n "$WRITE_FOLDER" ]; then
    # A copy under way outlives its writer's loop: it ends too.
    pkill -TERM -f -- "of=$WRITE_FOLDER/" 2>/dev/null
    rm -rf "$WRITE_FOLDER"
    WRITE_FOLDER=""
  fi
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
if [ "$MEMORY_GB" -gt 0 ]; then
  # The string is written whole, so every page of it is resident; then the process only sleeps.
  # Perl is part of every Debian system.
  perl -e '$held = "\1" x ($ARGV[0] * 1024 * 1024 * 1024); sleep' "$MEMORY_GB" &
  PIDS+=($!)
  echo "load.sh: holding $MEMORY_GB GB of memory" >&2
fi
if [ "$WRITERS" -gt 0 ]; then
  WRITE_FOLDER="$(mktemp -d "$WRITE_DIR/vyke-load.XXXXXX")"
  for ((i = 0; i < WRITERS; ++i)); do
    (
      # Without its own traps a subshell would run the parent's stop handler.
      trap - EXIT INT TERM HUP
      while [ -d "$WRITE_FOLDER" ]; do
        dd if=/dev/zero of="$WRITE_FOLDER/writer-$i" bs=1M count=256 conv=fsync status=none || sleep 1
        rm -f "$WRITE_FOLDER/writer-$i"
      done
    ) &
    PIDS+=($!)
  done
  echo "load.sh: $WRITERS writers of 256 MB files in $WRITE_FOLDER" >&2
fi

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
