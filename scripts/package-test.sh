#!/usr/bin/env bash
# The package test: builds the Debian package in a build directory (build/ unless
# one is given) and checks it without installing it. apt resolves its dependencies
# in a simulated install, which needs no root and changes nothing; the package is
# unpacked into a temporary root, and the binary and manual page from there meet
# the launch checks and man. Nothing is installed or removed on this machine.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ $# -gt 1 ]]; then
  echo "usage: $0 [BUILD-DIRECTORY]" >&2
  exit 2
fi
buildDir=$(realpath -m "${1:-$root/build}")
packageDir=$buildDir/package
usageLine="usage: veltrane-mail N|F|E|D OWN-ADDRESS MESSAGE-FILE OUTBOX-DIRECTORY"

passed=0
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unpacked=$work/root
program=$unpacked/usr/bin/veltrane-mail
manualPage=$unpacked/usr/share/man/man1/veltrane-mail.1.gz

Fail() {
  echo "package-test: $*" >&2
  exit 1
}

Pass() {
  echo "ok: $1"
  passed=$((passed + 1))
}

Miss() {
  echo "FAILED: $1" >&2
  failed=$((failed + 1))
}

# Build the package.
if [[ ! -f "$buildDir/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/build.log" 2>&1 ||
    { cat "$work/build.log" >&2; Fail "configuring $buildDir failed"; }
fi
cmake --build "$buildDir" --target veltrane-mail >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; Fail "building veltrane-mail in $buildDir failed"; }
rm -f "$packageDir"/*.deb
cpack --config "$buildDir/CPackConfig.cmake" -G DEB -B "$packageDir" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; Fail "cpack -G DEB failed"; }
shopt -s nullglob
debs=("$packageDir"/*.deb)
shopt -u nullglob
[[ ${#debs[@]} -eq 1 ]] || Fail "expected one .deb in $packageDir, found ${#debs[@]}"
deb=${debs[0]}
echo "package-test: built $deb"

# What the package holds, before it goes near the system.
contents=$(dpkg-deb -c "$deb")
for path in /usr/bin/veltrane-mail /usr/share/man/man1/veltrane-mail.1.gz; do
  if grep -q " \.$path\$" <<<"$contents"; then
    Pass "the package holds $path"
  else
    Miss "the package does not hold $path"
  fi
done
depends=$(dpkg-deb -f "$deb" Depends)
if [[ "$depends" == *libqt6widgets6* && "$depends" == *libc6* ]]; then
  Pass "the package depends on the libraries the binary links: $depends"
else
  Miss "the package's Depends lacks the binary's libraries: '$depends'"
fi

# apt resolves what the package needs, as an install would, without doing it.
if apt-get install --simulate -q "$deb" >"$work/simulate.log" 2>&1 &&
  grep -Eq '^Inst veltrane-mail ' "$work/simulate.log"; then
  Pass "apt-get resolves the package's dependencies in a simulated install"
else
  Miss "apt-get cannot install the package: $(cat "$work/simulate.log")"
fi

dpkg-deb -x "$deb" "$unpacked" || Fail "dpkg-deb -x $deb failed"
[[ -x $program ]] || Fail "the unpacked package has no $program"

# The launch checks: each case is the expected status, a pattern for the one line
# on standard error, and the arguments. Nothing may appear on standard output.
mkdir "$work/outbox" "$work/directory"
message=$work/message.vtmsg
printf 'ann@example.org\r\n22.12.2026 09:15:00\r\nyou@example.org\r\n\r\nHello,\r\n' >"$message"
usagePattern="^${usageLine//|/\\|}\$"

CheckLaunch() {
  local name=$1 status=$2 pattern=$3
  shift 3
  local actual=0
  QT_QPA_PLATFORM=offscreen "$program" "$@" >"$work/stdout" 2>"$work/stderr" || actual=$?
  local lines
  lines=$(wc -l <"$work/stderr")
  if [[ $actual -ne $status ]]; then
    Miss "$name: exit status $actual, expected $status; stderr: $(cat "$work/stderr")"
  elif [[ -s "$work/stdout" ]]; then
    Miss "$name: wrote to standard output: $(cat "$work/stdout")"
  elif [[ $lines -ne 1 ]] || ! grep -Eq "$pattern" "$work/stderr"; then
    Miss "$name: standard error is not one line matching /$pattern/: $(cat "$work/stderr")"
  else
    Pass "$name: status $status, $(cat "$work/stderr")"
  fi
}

outbox=$work/outbox
CheckLaunch "no arguments" 2 "$usagePattern"
CheckLaunch "three arguments" 2 "$usagePattern" E you@example.org "$message"
CheckLaunch "five arguments" 2 "$usagePattern" E you@example.org "$message" "$outbox" extra
CheckLaunch "an empty own address is not counted" 2 "$usagePattern" E "" "$message" "$outbox"
CheckLaunch "lower-case language code" 2 '^veltrane-mail: .*language' e you@example.org "$message" "$outbox"
CheckLaunch "unknown language code" 2 '^veltrane-mail: .*language' X you@example.org "$message" "$outbox"
CheckLaunch "missing message file" 2 '^veltrane-mail: .*message file' \
  E you@example.org "$work/absent.vtmsg" "$outbox"
CheckLaunch "message file is a directory" 2 '^veltrane-mail: .*message file' \
  E you@example.org "$work/directory" "$outbox"

# Without any display the installed binary still says so in one line.
actual=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$program" E you@example.org "$message" "$outbox" >/dev/null 2>"$work/stderr" || actual=$?
if [[ $actual -eq 1 ]] && grep -q 'cannot open display' "$work/stderr" &&
  [[ $(wc -l <"$work/stderr") -eq 1 ]]; then
  Pass "no display: status 1, $(cat "$work/stderr")"
else
  Miss "no display: exit status $actual, expected 1 and one line; stderr: $(cat "$work/stderr")"
fi

# A sound launch loads its Qt plugins and waits in its window until it is ended.
actual=0
QT_QPA_PLATFORM=offscreen timeout 3 "$program" E you@example.org "$message" "$outbox" \
  >/dev/null 2>"$work/stderr" || actual=$?
if [[ $actual -eq 124 ]]; then
  Pass "a sound launch keeps its window open until it is ended"
else
  Miss "a sound launch ended by itself with status $actual; stderr: $(cat "$work/stderr")"
fi

if [[ -z "$(ls -A "$outbox")" ]]; then
  Pass "no launch wrote into the outbox"
else
  Miss "launches wrote into the outbox: $(ls -A "$outbox")"
fi

# The manual page, where man-db is there to read it: found on a MANPATH that
# holds the unpacked tree, and rendered without warnings.
if ! command -v man >/dev/null; then
  echo "skipped: the manual page (man-db is not installed)"
else
  found=$(MANPATH=$unpacked/usr/share/man man -w veltrane-mail 2>&1) || true
  if [[ "$found" == "$manualPage" ]]; then
    Pass "man -w veltrane-mail finds the packaged page"
  else
    Miss "man -w veltrane-mail gave '$found', expected $manualPage"
  fi
  warnings=$(MANWIDTH=80 man --warnings -l "$manualPage" 2>&1 >/dev/null) || true
  if [[ -z "$warnings" ]]; then
    Pass "the manual page renders without warnings"
  else
    Miss "the manual page warns: $warnings"
  fi
fi

echo "package-test: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
