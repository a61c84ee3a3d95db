#!/usr/bin/env bash
# Fails when a source includes a header of a folder its target doesn't link, or when libraries
# link each other in a cycle.
#   scripts/check-includes.sh [build-dir]
# The build's configure step writes include-map.txt (cmake/IncludeMap.cmake): the folders of every
# target and its direct link line. A .cpp is held to each target that compiles it; a header to
# the targets of its folder (one of them must allow it). Header-only helpers under tests/ (those of
# tests/support and the fixtures of one test folder that tests of another folder share) are
# compiled into the tests that include them, so their includes count for those tests.
set -euo pipefail

# VYKE_CHECK_ROOT points the check at another tree (its own tests use a small one).
ROOT="${VYKE_CHECK_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
BUILD_DIR="${1:-build}"
[[ "$BUILD_DIR" = /* ]] || BUILD_DIR="$ROOT/$BUILD_DIR"
MAP="$BUILD_DIR/include-map.txt"
if [ ! -f "$MAP" ]; then
  echo "check-includes: $MAP is missing; configure the build first" >&2
  exit 2
fi
cd "$ROOT"

declare -A FOLDER_TARGETS FILE_TARGETS TARGET_FOLDERS LINKS ALLOWED
while read -r kind a b; do
  case "$kind" in
    F) FOLDER_TARGETS[$a]+=" $b"; TARGET_FOLDERS[$b]+=" $a" ;;
    S) FILE_TARGETS[$a]+=" $b" ;;
    L) LINKS[$a]+=" $b" ;;
  esac
done <"$MAP"

# A target may include its own folders and those of the targets it links directly.
for target in "${!TARGET_FOLDERS[@]}"; do
  for folder in ${TARGET_FOLDERS[$target]}; do ALLOWED["$target|$folder"]=1; done
  for linked in ${LINKS[$target]:-}; do
    for folder in ${TARGET_FOLDERS[$linked]:-}; do ALLOWED["$target|$folder"]=1; done
  done
done

# Static libraries that link each other in a cycle build only by luck of the link order.
declare -A STATE
visit() {
  local target="$1" linked
  STATE[$target]=active
  for linked in ${LINKS[$target]:-}; do
    [ -n "${TARGET_FOLDERS[$linked]:-}" ] || continue
    if [ "${STATE[$linked]:-}" = active ]; then
      echo "link cycle: $target links $linked, which leads back to it"
      cycles=$((cycles + 1))
    elif [ -z "${STATE[$linked]:-}" ]; then
      visit "$linked"
    fi
  done
  STATE[$target]=done
}
cycles=0
for target in "${!TARGET_FOLDERS[@]}"; do
  [ -z "${STATE[$target]:-}" ] && visit "$target"
done

is_inlined_helper() { [[ "$1" == tests/*.h ]]; }

# The repository files a file includes, following header-only test helpers.
declare -A SEEN
includes_of() {
  local file="$1" inc
  while read -r inc; do
    [ -f "$inc" ] || continue
    echo "$inc"
    if is_inlined_helper "$inc" && [ -z "${SEEN[$inc]:-}" ]; then
      SEEN[$inc]=1
      includes_of "$inc"
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
}

failures=0
while read -r file; do
  is_inlined_helper "$file" && continue
  folder="$(dirname "$file")"
  if [[ "$file" == *.cpp && -n "${FILE_TARGETS[$file]:-}" ]]; then
    targets="${FILE_TARGETS[$file]}"
    need_all=1
  else
    targets="${FOLDER_TARGETS[$folder]:-}"
    need_all=0
  fi
  if [ -z "$targets" ]; then
    echo "$file: no target builds this file or its folder"
    failures=$((failures + 1))
    continue
  fi
  SEEN=()
  for inc in $(includes_of "$file" | sort -u); do
    inc_folder="$(dirname "$inc")"
    [ "$inc_folder" = "$folder" ] && continue
    # A test folder's fixture has no library of its own; what it includes was checked above.
    [[ "$inc" == tests/*.h && "$inc" != tests/support/* ]] && continue
    bad=""
    ok=0
    for target in $targets; do
      if [ -n "${ALLOWED["$target|$inc_folder"]:-}" ]; then
        ok=1
      else
        bad+=" $target"
      fi
    done
    if { [ "$need_all" = 1 ] && [ -n "$bad" ]; } || [ "$ok" = 0 ]; then
      echo "$file: includes $inc, but${bad} doesn't link the library of $inc_folder"
      failures=$((failures + 1))
    fi
  done
done < <(find engine editor app tests benchmarks -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)

# The asset loaders and meshes build skeletons, bones, nodes and animations without a world:
# none of them may reach the world or entity headers, directly or through another header.
declare -A REACHED
reach() {
  local file="$1" inc
  while read -r inc; do
    [ -f "$inc" ] || continue
    [ -n "${REACHED[$inc]:-}" ] && continue
    REACHED[$inc]=1
    reach "$inc"
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
}
while read -r file; do
  REACHED=()
  reach "$file"
  for inc in "${!REACHED[@]}"; do
    case "$inc" in
      engine/scene/World.h | engine/scene/*Entity*.h)
        echo "$file: an asset loader or mesh source reaches $inc"
        failures=$((failures + 1)) ;;
    esac
  done
done < <(find engine/resources engine/graphics -type f \( -name 'Mesh*' -o -name 'SubMesh*' -o -name '*Loader*' -o -name 'AnimationManager*' \) 2>/dev/null | sort)

failures=$((failures + cycles))
if [ "$failures" -gt 0 ]; then
  echo "check-includes: $failures include(s) outside the link lines or link cycles (see ARCHITECTURE.md)" >&2
  exit 1
fi
echo "check-includes: every include is within its target's link line, and no libraries link in a cycle"
