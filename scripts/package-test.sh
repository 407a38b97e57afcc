#!/usr/bin/env bash
# The package test: builds the Debian package in a build directory (build/ unless
# one is given) and checks it without installing it. lintian checks it as Debian
# would; apt resolves its dependencies in a simulated install, which needs no
# root and changes nothing; the package is unpacked into a temporary root; the
# binary from there shows its hardening and meets the cases of the launch test
# built beside it (tests/app/launch_test.cpp) and a few launches of its own, the
# desktop entry meets desktop-file-validate and the manual page meets man.
# Nothing is installed or removed on this machine.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ $# -gt 1 ]]; then
  echo "usage: $0 [BUILD-DIRECTORY]" >&2
  exit 2
fi
buildDir=$(realpath -m "${1:-$root/build}")
packageDir=$buildDir/package

passed=0
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unpacked=$work/root
program=$unpacked/usr/bin/veltrane-mail
manualPage=$unpacked/usr/share/man/man1/veltrane-mail.1.gz
desktopEntry=$unpacked/usr/share/applications/veltrane-mail.desktop
documents=$unpacked/usr/share/doc/veltrane-mail
iconSizes=(16 24 32 48 64 128 256)
icons=(/usr/share/icons/hicolor/scalable/apps/veltrane-mail.svg)
for size in "${iconSizes[@]}"; do
  icons+=("/usr/share/icons/hicolor/${size}x${size}/apps/veltrane-mail.png")
done
launchTests=$buildDir/tests/app/launch_tests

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
cmake --build "$buildDir" --target veltrane-mail launch_tests >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; Fail "building veltrane-mail and launch_tests in $buildDir failed"; }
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
for path in /usr/bin/veltrane-mail /usr/share/man/man1/veltrane-mail.1.gz \
  /usr/share/applications/veltrane-mail.desktop "${icons[@]}" \
  /usr/share/doc/veltrane-mail/copyright /usr/share/doc/veltrane-mail/changelog.gz; do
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
recommends=$(dpkg-deb -f "$deb" Recommends)
if [[ "$recommends" == qt6-wayland ]]; then
  Pass "the package recommends Qt's Wayland platform plugin"
else
  Miss "the package's Recommends is '$recommends', not qt6-wayland"
fi

# lintian as Debian runs it: any error or warning fails, and what it only
# informs about is shown. It warns against root, so root hands it to nobody,
# with a copy of the package that nobody can read.
lintianCommand=(lintian)
lintianDeb=$deb
if [[ $(id -u) -eq 0 ]]; then
  mkdir "$work/lintian"
  cp "$deb" "$work/lintian/"
  chmod a+x "$work"
  chmod -R a+rX "$work/lintian"
  lintianDeb=$work/lintian/$(basename "$deb")
  lintianCommand=(runuser -u nobody -- lintian)
fi
lintianStatus=0
"${lintianCommand[@]}" --display-info --fail-on error,warning "$lintianDeb" >"$work/lintian.log" 2>&1 ||
  lintianStatus=$?
lintianFindings=$(grep -E '^[EW]: ' "$work/lintian.log") || true
if [[ $lintianStatus -eq 0 && -z "$lintianFindings" && ! -s "$work/lintian.log" ]]; then
  Pass "lintian finds nothing"
elif [[ $lintianStatus -eq 0 && -z "$lintianFindings" ]]; then
  Pass "lintian finds no error and no warning; it informs:"
  grep -E '^I: ' "$work/lintian.log" | sed 's/^/  /' || true
elif [[ -n "$lintianFindings" ]]; then
  Miss "lintian finds:"$'\n'"$lintianFindings"
else
  Miss "lintian ended with status $lintianStatus: $(cat "$work/lintian.log")"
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

# Hardening, read from the packaged binary itself.
elfHeader=$(readelf --file-header "$program")
dynamicSection=$(readelf --dynamic "$program")
programHeaders=$(readelf --program-headers --wide "$program")
dynamicSymbols=$(readelf --dyn-syms --wide "$program")
if grep -Eq 'Type: +DYN ' <<<"$elfHeader" && grep -Eq 'FLAGS_1.*\bPIE\b' <<<"$dynamicSection"; then
  Pass "the binary is a position-independent executable"
else
  Miss "the binary is no position-independent executable: $(grep Type: <<<"$elfHeader")"
fi
if grep -q GNU_RELRO <<<"$programHeaders" && grep -Eq 'FLAGS_1.*\bNOW\b' <<<"$dynamicSection"; then
  Pass "the binary has full RELRO: GNU_RELRO and immediate binding"
else
  Miss "the binary lacks full RELRO: $(grep -E 'FLAGS' <<<"$dynamicSection")"
fi
if grep -q ' __stack_chk_fail' <<<"$dynamicSymbols"; then
  Pass "the binary is built with stack protection"
else
  Miss "the binary calls no __stack_chk_fail"
fi
fortified=$(grep -Eo ' __[a-z0-9_]+_chk(@|$)' <<<"$dynamicSymbols" | tr -d ' @' | sort -u) || true
if [[ -n "$fortified" ]]; then
  Pass "the binary calls the checked functions of _FORTIFY_SOURCE: $(echo $fortified)"
else
  Miss "the binary calls none of the checked functions of _FORTIFY_SOURCE"
fi

# The desktop entry, valid, and one name for the entry, its icon and the
# window's class, which the window identity test checks on a running window.
validation=$(desktop-file-validate "$desktopEntry" 2>&1) || true
if [[ -z "$validation" ]]; then
  Pass "desktop-file-validate accepts the desktop entry"
else
  Miss "desktop-file-validate: $validation"
fi
declare -A entry=()
while IFS='=' read -r key value; do
  entry[$key]=$value
done < <(grep -E '^[A-Za-z]+=' "$desktopEntry")
for expected in 'Type=Application' 'Name=Veltrane Mail' 'Icon=veltrane-mail' 'NoDisplay=true' \
  'StartupWMClass=veltrane-mail'; do
  if [[ "${entry[${expected%%=*}]-}" == "${expected#*=}" ]]; then
    Pass "the desktop entry says $expected"
  else
    Miss "the desktop entry says ${expected%%=*}=${entry[${expected%%=*}]-}, not $expected"
  fi
done
if [[ "${entry[Exec]-}" =~ ^([^ ]+) && -x "$unpacked/usr/bin/${BASH_REMATCH[1]}" ]]; then
  Pass "the desktop entry runs the packaged program: Exec=${entry[Exec]}"
else
  Miss "the desktop entry's Exec=${entry[Exec]-} is no program of the package"
fi
# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in "${iconSizes[@]}"; do
  picture=$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/veltrane-mail.png
  [[ -f $picture ]] || continue
  dimensions=$(od -An -tu4 --endian=big -j16 -N8 "$picture" | awk '{ print $1 "x" $2 }')
  if [[ $dimensions == "${size}x${size}" ]]; then
    Pass "the ${size}x${size} icon is $dimensions pixels"
  else
    Miss "the ${size}x${size} icon is $dimensions pixels"
  fi
done

# The changelog's latest entry is the package's version; the copyright file
# holds the licence of LICENSE word for word.
if [[ -f $documents/changelog.gz ]]; then
  changelogVersion=$(gzip -dc "$documents/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>&1) || true
  packageVersion=$(dpkg-deb -f "$deb" Version)
  if [[ "$changelogVersion" == "$packageVersion" ]]; then
    Pass "the changelog's latest entry is version $packageVersion"
  else
    Miss "the changelog's latest entry is '$changelogVersion', the package's version $packageVersion"
  fi
fi
if [[ -f $documents/copyright ]]; then
  if cmp -s <(sed -n '/^License: Expat$/,$p' "$documents/copyright" | tail -n +2 |
    sed -E 's/^ //; s/^\.$//') <(sed -n '/^Permission is hereby granted/,$p' "$root/LICENSE"); then
    Pass "the copyright file holds the licence of LICENSE"
  else
    Miss "the copyright file's licence differs from LICENSE: $(cat "$documents/copyright")"
  fi
fi

# The launch checks are the launch test's own cases, run on the unpacked binary;
# each case it reports passed or failed counts here as one check.
launchStatus=0
# The flags win over any GTEST_ variables of the caller's shell, so that every
# case runs and reports in the form read below.
VELTRANE_MAIL=$program QT_QPA_PLATFORM=offscreen "$launchTests" --gtest_color=no \
  --gtest_filter='*' --gtest_brief=0 --gtest_print_time=1 >"$work/launch.log" 2>&1 ||
  launchStatus=$?
if grep -qxF "launch checks of $program" "$work/launch.log"; then
  Pass "the launch test ran on the unpacked binary"
else
  Miss "the launch test did not name the unpacked binary as the one it ran: $(cat "$work/launch.log")"
fi
launchCases=0
launchMisses=0
while read -r verdict name; do
  launchCases=$((launchCases + 1))
  if [[ $verdict == OK ]]; then
    Pass "launch check ${name##*/}"
  else
    launchMisses=$((launchMisses + 1))
    Miss "launch check ${name##*/}: $(awk -v name="$name" \
      '$1 == "[" && $2 == "RUN" { on = ($4 == name) } on' "$work/launch.log")"
  fi
done < <(sed -nE 's/^\[ +(OK|FAILED) +\] ([^ ,]+).* \([0-9]+ ms\)$/\1 \2/p' "$work/launch.log")
# A crash, or a run that found no case, fails without a case to blame.
if [[ $launchCases -eq 0 || ($launchStatus -ne 0 && $launchMisses -eq 0) ]]; then
  Miss "the launch test ended with status $launchStatus after $launchCases cases: $(cat "$work/launch.log")"
fi

mkdir "$work/outbox"
outbox=$work/outbox
message=$work/message.vtmsg
printf 'ann@example.org\r\n22.12.2026 09:15:00\r\nyou@example.org\r\n\r\nHello,\r\n' >"$message"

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
