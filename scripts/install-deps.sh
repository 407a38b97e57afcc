#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Veltrane Mail need.
# Each package is checked first, so a second run installs nothing and says so.
# With --bench it also installs the tools that only the benchmarks compare against.
set -euo pipefail

# Build, program, unit, window and end-to-end tests, and the reader's fuzz target.
# xclip stands in for another program on the X clipboard and primary selection.
# weston and Qt's Wayland platform plugin run the main path under a real compositor.
# Qt's private headers let the body's accessibility tests switch accessibility on
# without a screen reader.
packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  qt6-base-dev qt6-base-private-dev fonts-dejavu-core
  libgtest-dev libgmock-dev
  xvfb xauth xdotool openbox x11-utils xclip
  weston qt6-wayland
  locales
  clang libclang-rt-14-dev
  libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev
)
# The package test checks the .deb and its desktop entry with Debian's own tools.
packages+=(lintian desktop-file-utils)

# Only the first-paint benchmark uses these: the dialog tools it measures beside ours,
# and GNU time for the children's peak memory.
bench_packages=(yad zenity time)

if [[ "${1:-}" == "--bench" ]]; then
  packages+=("${bench_packages[@]}")
elif [[ $# -gt 0 ]]; then
  echo "usage: $0 [--bench]" >&2
  exit 2
fi

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/install_packages.sh"
InstallPackages install-deps "${packages[@]}"
