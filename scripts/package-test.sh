#!/usr/bin/env bash
# The package test: builds the Debian package in a build directory (build/ unless
# one is given), installs it, checks how the installed program meets a bad launch
# and that its manual page is found, then removes the package again, also when a
# check or the script fails. Packages that the install pulled in go with it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ $# -gt 1 ]]; then
  echo "usage: $0 [BUILD-DIRECTORY]" >&2
  exit 2
fi
buildDir=$(realpath -m "${1:-$root/build}")
packageDir=$buildDir/package
packageName=veltrane-mail
program=/usr/bin/veltrane-mail
manualPage=/usr/share/man/man1/veltrane-mail.1.gz
usageLine="usage: veltrane-mail N|F|E|D OWN-ADDRESS MESSAGE-FILE OUTBOX-DIRECTORY"
# Another engineer's apt run holds the lock for a while; waiting beats failing.
aptOptions=(-y -q --no-install-recommends -o DPkg::Lock::Timeout=300)

passed=0
failed=0
installStarted=0
packagesBefore=""
work=$(mktemp -d)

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

asRoot=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || Fail "installing a package needs root: run as root, or install sudo"
  asRoot=(sudo)
fi

AptGet() {
  "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${aptOptions[@]}" "$@"
}

PackageStatus() {
  dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true
}

InstalledPackages() {
  dpkg-query -W -f='${db:Status-Status} ${Package}:${Architecture}\n' |
    awk '$1 == "installed" { print $2 }' | sort
}

RemovePackage() {
  [[ $installStarted -eq 1 ]] || return 0
  local ok=1
  if [[ "$(PackageStatus "$packageName")" != "not-installed" ]]; then
    AptGet purge "$packageName" >"$work/remove.log" 2>&1 || ok=0
  fi
  # Whatever the install pulled in for the package leaves with it.
  local pulled
  pulled=$(comm -13 <(echo "$packagesBefore") <(InstalledPackages))
  if [[ -n "$pulled" ]]; then
    # shellcheck disable=SC2086 # one package name per word
    AptGet purge $pulled >>"$work/remove.log" 2>&1 || ok=0
  fi
  if [[ $ok -eq 0 || -e $program ]]; then
    cat "$work/remove.log" >&2
    echo "package-test: could not remove $packageName; remove it by hand" >&2
    return 1
  fi
  echo "package-test: removed $packageName${pulled:+ and ${pulled//$'\n'/ }}"
}

Cleanup() {
  local status=$?
  RemovePackage || status=1
  rm -rf "$work"
  exit "$status"
}
trap Cleanup EXIT

# A copy installed by someone else would be gone after this test: leave it alone.
if [[ "$(PackageStatus "$packageName")" == "installed" ]]; then
  Fail "$packageName is already installed; remove it first, this test installs its own"
fi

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
for path in "$program" "$manualPage"; do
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

# Install it.
packagesBefore=$(InstalledPackages)
installStarted=1
AptGet install "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; Fail "installing $deb failed"; }
[[ "$(PackageStatus "$packageName")" == "installed" ]] || Fail "$packageName is not installed after apt-get install"
[[ -x $program ]] || Fail "$program is missing after the install"
echo "package-test: installed $packageName $(dpkg-query -W -f='${Version}' "$packageName")"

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

# The manual page, where man-db is there to look for it.
if ! command -v man >/dev/null; then
  echo "skipped: man -w veltrane-mail (man-db is not installed)"
elif [[ ! -e $manualPage ]]; then
  echo "skipped: man -w veltrane-mail (dpkg's configuration leaves manual pages out here)"
else
  found=$(man -w veltrane-mail 2>&1) || true
  if [[ "$found" == "$manualPage" ]]; then
    Pass "man -w veltrane-mail finds $found"
  else
    Miss "man -w veltrane-mail gave '$found', expected $manualPage"
  fi
  warnings=$(MANWIDTH=80 man --warnings veltrane-mail 2>&1 >/dev/null) || true
  if [[ -z "$warnings" ]]; then
    Pass "man veltrane-mail renders without warnings"
  else
    Miss "man veltrane-mail warns: $warnings"
  fi
fi

echo "package-test: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
