#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Veltrane Mail need.
# Each package is checked first, so a second run installs nothing and says so.
# With --bench it also installs the tools that only the benchmarks compare against.
set -euo pipefail

# Build, program, unit, window and end-to-end tests, and the reader's fuzz target.
# xclip stands in for another program on the X clipboard and primary selection;
# xmodmap gives a test session's keyboard the characters a test types.
# weston and Qt's Wayland platform plugin run the main path under a real compositor.
# Qt's private headers let the body's accessibility tests switch accessibility on
# without a screen reader.
packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  qt6-base-dev qt6-base-private-dev fonts-dejavu-core
  libgtest-dev libgmock-dev
  xvfb xauth xdotool openbox x11-utils x11-xserver-utils xclip
  weston qt6-wayland
  locales
  clang libclang-rt-14-dev
  libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev
)
# The package test checks the .deb and its desktop entry with Debian's own tools.
packages+=(lintian desktop-file-utils)
# The host reads and builds messages with GMime; its tests send through msmtp to
# SMTP servers of their own on aiosmtpd.
packages+=(libgmime-3.0-dev msmtp python3-aiosmtpd)
# A notification service of the tests' own on a private session bus, and the
# accessibility bus a screen-reader client of the tests' own talks to the window on.
packages+=(dbus-daemon python3-gi at-spi2-core)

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

# Installed packages other than Postfix that provide mail-transport-agent.
OtherMailTransports() {
  dpkg-query -W -f='${db:Status-Status} ${Package} ${Provides}\n' 2>/dev/null |
    awk '$1 != "not-installed" && $1 != "config-files" && $2 != "postfix" &&
         / mail-transport-agent([ ,(]|$)/ { print $2 }' | paste -s -d ' '
}

# The host's tests run private Postfix instances. Only one package may provide
# mail-transport-agent, so installing Postfix would make apt remove the user's
# own mail transport: there it is left out, and those tests are skipped.
# "No configuration" leaves the system's Postfix without a main.cf, and so
# never running.
if ! IsPackageInstalled postfix; then
  otherTransports=$(OtherMailTransports)
  if [[ -n $otherTransports ]]; then
    echo "install-deps: postfix left out: $otherTransports already provides the mail transport, which apt would remove; the host's Postfix tests will be skipped"
  else
    PreseedDebconf install-deps "postfix postfix/main_mailer_type select No configuration"
    packages+=(postfix)
  fi
else
  packages+=(postfix)
fi

InstallPackages install-deps "${packages[@]}"
