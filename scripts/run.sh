#!/usr/bin/env bash
# Installs missing dependencies, builds, and starts the editor. Extra arguments go to the program.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target mapwright vyke_data

exec build/bin/mapwright "$@"
