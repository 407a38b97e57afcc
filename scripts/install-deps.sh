#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Veltrane Mail need.
# Each package is checked first, so a second run installs nothing and says so.
# With --bench it also installs the tools that only the benchmarks compare against.
set -euo pipefail

# Build, program, unit, window and end-to-end tests, and the reader's fuzz target.
packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  qt6-base-dev fonts-dejavu-core
  libgtest-dev libgmock-dev
  xvfb xauth xdotool openbox x11-utils
  locales
  clang libclang-rt-14-dev
  libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev
)

# Only the first-paint benchmark uses these: the dialog tools it measures beside ours,
# and GNU time for the children's peak memory.
bench_packages=(yad zenity time)

if [[ "${1:-}" == "--bench" ]]; then
  packages+=("${bench_packages[@]}")
elif [[ $# -gt 0 ]]; then
  echo "usage: $0 [--bench]" >&2
  exit 2
fi

IsInstalled() {
  [[ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" == "installed" ]]
}

missing=()
for package in "${packages[@]}"; do
  IsInstalled "$package" || missing+=("$package")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all ${#packages[@]} packages are already installed."
  exit 0
fi

asRoot=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: missing packages: ${missing[*]}" >&2
    echo "install-deps: run this script as root, or install sudo." >&2
    exit 1
  fi
  asRoot=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
"${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q -o DPkg::Lock::Timeout=300
"${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}"
