#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Skips the install when all of them are present already.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libglew-dev libglu1-mesa-dev
  libtinyxml-dev libdevil-dev libsparsehash-dev
  libogg-dev libvorbis-dev libtheora-dev
  angelscript-dev
  xvfb xauth libgl1-mesa-dri mesa-utils
  # The program test reads its window back from the X server.
  libx11-dev
  # The end-to-end map test drives the program's window with synthetic mouse and keys.
  libxtst-dev
  # The fuzz targets (scripts/fuzz.sh): clang, its sanitizer and libFuzzer runtimes, and the
  # symbolizer for readable reports.
  clang-14 libclang-rt-14-dev llvm-14
  # A modelling-tool exporter, so the COLLADA tests read documents as real exporters write them.
  assimp-utils
  # The FBX scene back end reads files through this import library.
  libassimp-dev
  # The build renders the GUI's bitmap fonts from these outline fonts (tools/gui_assets).
  libfreetype-dev fonts-dejavu-core
  # The split map format's tests make real conflict copies with a version-control update.
  subversion
  # The physics back end steps its worlds on this rigid-body library.
  libbullet-dev
  # A second XML reader, the XML benchmark's reference only (never linked into the engine).
  libpugixml-dev
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
