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
# The check itself runs in one process (a loop of shell tools per file took minutes on a busy
# machine); perl is part of every Debian system.
exec perl "$(dirname "${BASH_SOURCE[0]}")/check-includes.pl" "$ROOT" "$MAP"
