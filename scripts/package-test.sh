#!/usr/bin/env bash
# The package test: builds the Debian package in a build directory (build/ unless
# one is given) and checks it without installing it. lintian checks it as Debian
# would; apt resolves its dependencies in a simulated install, which needs no
# root and changes nothing; the package is unpacked into a temporary root; both
# programs from there show their hardening, the window meets the cases of the
# launch test built beside it (tests/app/launch_test.cpp) and a few launches of
# its own, the host a few launches of its own, the desktop entries meet
# desktop-file-validate and the manual pages meet man.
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
hostProgram=$unpacked/usr/bin/veltrane-host
programs=(veltrane-mail veltrane-host)
applications=$unpacked/usr/share/applications
desktopEntries=(veltrane-mail.desktop veltrane-host.desktop veltrane-host-mailto.desktop)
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
cmake --build "$buildDir" --target "${programs[@]}" launch_tests >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; Fail "building ${programs[*]} and launch_tests in $buildDir failed"; }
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
expectedPaths=("${icons[@]}" /usr/share/doc/veltrane-mail/copyright
  /usr/share/doc/veltrane-mail/changelog.gz)
for name in "${programs[@]}"; do
  expectedPaths+=("/usr/bin/$name" "/usr/share/man/man1/$name.1.gz")
done
for name in "${desktopEntries[@]}"; do
  expectedPaths+=("/usr/share/applications/$name")
done
for path in "${expectedPaths[@]}"; do
  if grep -q " \.$path\$" <<<"$contents"; then
    Pass "the package holds $path"
  else
    Miss "the package does not hold $path"
  fi
done
# The desktop entries are chosen by the user (xdg-mime), never by the package:
# it brings no mimeapps.list and no maintainer script that could write one.
defaults=$(grep -E '(^|/|-)mimeapps\.list$' <<<"$contents") || true
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -Ex '(\./)?(pre|post)(inst|rm)') || true
if [[ -z "$defaults" && -z "$scripts" ]]; then
  Pass "the package makes none of its desktop entries a default handler"
else
  Miss "the package may set default handlers: $defaults $scripts"
fi
# Debian's packages of the libraries each program links: Qt's for the window,
# GMime's and GLib's for the host (with the suffix t64 in later releases).
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 'libqt6widgets6(t64)?' 'libgmime-3\.0-0(t64)?' 'libglib2\.0-0(t64)?'; do
  if [[ ",$depends," =~ [,\ ]$library[\ ,] ]]; then
    Pass "the package depends on ${BASH_REMATCH[0]//[, ]/}"
  else
    Miss "the package's Depends lacks $library: '$depends'"
  fi
done
recommends=$(dpkg-deb -f "$deb" Recommends)
expectedRecommends='qt6-wayland, default-mta | mail-transport-agent'
if [[ "$recommends" == "$expectedRecommends" ]]; then
  Pass "the package recommends Qt's Wayland platform plugin and a mail transport"
else
  Miss "the package's Recommends is '$recommends', not '$expectedRecommends'"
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
# Run from the package's own folder: nobody may not enter the checkout's (a
# checkout in /root, say), and lintian gives up where it cannot enter its own.
(cd "$(dirname "$lintianDeb")" &&
  "${lintianCommand[@]}" --display-info --fail-on error,warning "$lintianDeb") >"$work/lintian.log" 2>&1 ||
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
for name in "${programs[@]}"; do
  [[ -x $unpacked/usr/bin/$name ]] || Fail "the unpacked package has no /usr/bin/$name"
done

# Hardening, read from each packaged binary itself.
for name in "${programs[@]}"; do
  binary=$unpacked/usr/bin/$name
  elfHeader=$(readelf --file-header "$binary")
  dynamicSection=$(readelf --dynamic "$binary")
  programHeaders=$(readelf --program-headers --wide "$binary")
  dynamicSymbols=$(readelf --dyn-syms --wide "$binary")
  if grep -Eq 'Type: +DYN ' <<<"$elfHeader" && grep -Eq 'FLAGS_1.*\bPIE\b' <<<"$dynamicSection"; then
    Pass "$name is a position-independent executable"
  else
    Miss "$name is no position-independent executable: $(grep Type: <<<"$elfHeader")"
  fi
  if grep -q GNU_RELRO <<<"$programHeaders" && grep -Eq 'FLAGS_1.*\bNOW\b' <<<"$dynamicSection"; then
    Pass "$name has full RELRO: GNU_RELRO and immediate binding"
  else
    Miss "$name lacks full RELRO: $(grep -E 'FLAGS' <<<"$dynamicSection")"
  fi
  if grep -q ' __stack_chk_fail' <<<"$dynamicSymbols"; then
    Pass "$name is built with stack protection"
  else
    Miss "$name calls no __stack_chk_fail"
  fi
  fortified=$(grep -Eo ' __[a-z0-9_]+_chk(@|$)' <<<"$dynamicSymbols" | tr -d ' @' | sort -u) || true
  if [[ -n "$fortified" ]]; then
    Pass "$name calls the checked functions of _FORTIFY_SOURCE: $(echo $fortified)"
  else
    Miss "$name calls none of the checked functions of _FORTIFY_SOURCE"
  fi
done

# The desktop entries, valid and hidden from menus. The window's gives one name
# to the entry, its icon and the window's class, which the window identity test
# checks on a running window. The host's open a file (%f) and a mailto: URI
# (%u) with the command that takes each.
declare -A expectedEntries=(
  [veltrane-mail.desktop]='Exec=veltrane-mail|StartupWMClass=veltrane-mail'
  [veltrane-host.desktop]='Exec=veltrane-host open -- %f|MimeType=message/rfc822;'
  [veltrane-host-mailto.desktop]='Exec=veltrane-host compose -- %u|MimeType=x-scheme-handler/mailto;'
)
for name in "${desktopEntries[@]}"; do
  desktopEntry=$applications/$name
  [[ -f $desktopEntry ]] || continue
  validation=$(desktop-file-validate "$desktopEntry" 2>&1) || true
  if [[ -z "$validation" ]]; then
    Pass "desktop-file-validate accepts $name"
  else
    Miss "desktop-file-validate $name: $validation"
  fi
  declare -A entry=()
  while IFS='=' read -r key value; do
    entry[$key]=$value
  done < <(grep -E '^[A-Za-z]+=' "$desktopEntry")
  IFS='|' read -r -a expectedKeys <<<"${expectedEntries[$name]}"
  for expected in 'Type=Application' 'Name=Veltrane Mail' 'Icon=veltrane-mail' 'NoDisplay=true' \
    'Terminal=false' 'Categories=Network;Email;' "${expectedKeys[@]}"; do
    if [[ "${entry[${expected%%=*}]-}" == "${expected#*=}" ]]; then
      Pass "$name says $expected"
    else
      Miss "$name says ${expected%%=*}=${entry[${expected%%=*}]-}, not $expected"
    fi
  done
  if [[ "${entry[Exec]-}" =~ ^([^ ]+) && -x "$unpacked/usr/bin/${BASH_REMATCH[1]}" ]]; then
    Pass "$name runs the packaged program: Exec=${entry[Exec]}"
  else
    Miss "$name's Exec=${entry[Exec]-} is no program of the package"
  fi
  unset entry
done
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

# The host's launches that need neither a window nor a transport, each in a
# home of its own that holds nothing, without EMAIL, so that no setting of
# this machine's user reaches it. A case is its name, the exit status, the
# pattern that standard output must match, the patterns (between &) that
# standard error must each match, and the arguments. @CONFIG@ stands for the
# settings file of the case's home, @MESSAGE@ for a message from someone else.
hostCases=(
  '--help prints the usage on standard output|0|^usage: veltrane-host .*open.*compose.*flush.*list.*drop|^$|--help'
  'no arguments are a usage error|2|^$|^veltrane-host: .*usage: veltrane-host|'
  'open without an own address names the settings file and its key|2|^$|@CONFIG@&"own[ "=]|open @MESSAGE@'
)
hostMessage=$work/incoming.eml
printf 'From: Ann <ann@example.org>\r\nTo: you@example.org\r\nSubject: Hello\r\n\r\nHello,\r\n' \
  >"$hostMessage"
caseNumber=0
for hostCase in "${hostCases[@]}"; do
  IFS='|' read -r name expectedStatus stdoutPattern stderrPatterns arguments <<<"$hostCase"
  caseNumber=$((caseNumber + 1))
  home=$work/host-home-$caseNumber
  mkdir "$home"
  # The path as a pattern that matches only itself.
  config=$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$home/veltrane-host/config")
  stderrPatterns=${stderrPatterns//@CONFIG@/"$config"}
  arguments=${arguments//@MESSAGE@/"$hostMessage"}
  read -r -a argumentList <<<"$arguments"
  actual=0
  env -u EMAIL -u VELTRANE_MAIL HOME="$home" XDG_CONFIG_HOME="$home" XDG_STATE_HOME="$home/state" \
    timeout 10 "$hostProgram" "${argumentList[@]}" >"$work/stdout" 2>"$work/stderr" || actual=$?
  output=$(cat "$work/stdout")
  errors=$(cat "$work/stderr")
  matches=true
  [[ $actual -eq $expectedStatus && $output =~ $stdoutPattern ]] || matches=false
  IFS='&' read -r -a patterns <<<"$stderrPatterns"
  for pattern in "${patterns[@]}"; do
    [[ $errors =~ $pattern ]] || matches=false
  done
  if $matches; then
    Pass "veltrane-host: $name (status $actual)"
  else
    Miss "veltrane-host: $name: status $actual, expected $expectedStatus;"\
" stdout: '$output'; stderr: '$errors'"
  fi
done

# The host runs the window that lies beside it, not one from PATH: with
# nothing on PATH, open of a message starts the packaged window, which waits
# until it is ended. A host that found no window would end at once, with
# status 1.
home=$work/host-home-window
mkdir "$home"
actual=0
timeout -k 5 3 env -u VELTRANE_MAIL HOME="$home" XDG_CONFIG_HOME="$home" XDG_STATE_HOME="$home/state" \
  PATH="$work/empty" QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
  "$hostProgram" --own you@example.org --language E open "$hostMessage" \
  >/dev/null 2>"$work/stderr" || actual=$?
if [[ $actual -eq 124 ]]; then
  Pass "veltrane-host runs the veltrane-mail beside it, whose window stays open until it is ended"
else
  Miss "veltrane-host open ended by itself with status $actual; stderr: $(cat "$work/stderr")"
fi

# The manual pages, where man-db is there to read them: found on a MANPATH
# that holds the unpacked tree, and rendered without warnings.
if ! command -v man >/dev/null; then
  echo "skipped: the manual pages (man-db is not installed)"
else
  for name in "${programs[@]}"; do
    manualPage=$unpacked/usr/share/man/man1/$name.1.gz
    found=$(MANPATH=$unpacked/usr/share/man man -w "$name" 2>&1) || true
    if [[ "$found" == "$manualPage" ]]; then
      Pass "man -w $name finds the packaged page"
    else
      Miss "man -w $name gave '$found', expected $manualPage"
    fi
    warnings=$(MANWIDTH=80 man --warnings -l "$manualPage" 2>&1 >/dev/null) || true
    if [[ -z "$warnings" ]]; then
      Pass "the manual page of $name renders without warnings"
    else
      Miss "the manual page of $name warns: $warnings"
    fi
  done
fi

echo "package-test: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
