#!/usr/bin/env bash
# Renders the window under a virtual X server with the openbox window manager and
# writes one PNG per language and mode to docs/screenshots/<language>-<mode>.png:
# view mode on examples/incoming.vtmsg, compose mode on examples/draft.vtmsg.
# Usage: screenshots.sh [--build-dir DIR] [--out DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
buildDir="$root/build"
outDir="$root/docs/screenshots"
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build-dir) buildDir=$(realpath -m "$2"); shift 2 ;;
    --out) outDir=$(realpath -m "$2"); shift 2 ;;
    *) echo "usage: $0 [--build-dir DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done

# The capture tool is needed here only, so it is not one of the build's packages.
screenshotPackages=(imagemagick)
# shellcheck source-path=SCRIPTDIR
source "$root/scripts/install_packages.sh"

# Escape, as a person would leave the window; should the key go astray, the
# window is not left standing in the way of the next one.
EndProgram() {
  xdotool key --delay 60 Escape
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill "$1" 2>/dev/null || true
  wait "$1" || true
}

# Runs inside the X session: one window at a time, captured with its frame.
CaptureAll() {
  local scratch
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$outDir" "$scratch/outbox"
  local language mode sample programPid window languages
  # The language codes as the program's own usage line names them.
  languages=$(QT_QPA_PLATFORM=offscreen "$buildDir/veltrane-mail" 2>&1 |
    sed -nE 's/^usage: veltrane-mail ([^ ]+) .*/\1/p' | tr '|' ' ')
  [[ -n $languages ]] || { echo "screenshots: no usage line from $buildDir/veltrane-mail" >&2; exit 1; }
  for language in $languages; do
    for mode in view compose; do
      sample=incoming
      [[ $mode == compose ]] && sample=draft
      "$buildDir/veltrane-mail" "$language" you@example.org "$root/examples/$sample.vtmsg" \
        "$scratch/outbox" 2>"$scratch/stderr" &
      programPid=$!
      window=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$programPid" \
        --name '^Veltrane Mail' | head -n 1) || {
        echo "screenshots: no window for $language $mode: $(cat "$scratch/stderr")" >&2
        kill "$programPid" 2>/dev/null || true
        return 1
      }
      # The first activation shifts the window and moves the focus; let it paint after.
      sleep 1
      # Without the time stamps a picture that did not change stays the same file.
      import -frame -window "$window" -strip "$outDir/$language-$mode.png"
      echo "screenshots: $outDir/$language-$mode.png"
      EndProgram "$programPid"
    done
  done
}

bash "$root/scripts/install-deps.sh"
InstallPackages screenshots "${screenshotPackages[@]}"
if [[ ! -f "$buildDir/build.ninja" ]]; then
  cmake -S "$root" -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$buildDir" --target veltrane-mail
export LC_ALL=C.UTF-8
export -f CaptureAll EndProgram
export root buildDir outDir
bash "$root/tests/e2e/x_session.sh" --wm --screen 1024x768x24 -- bash -c CaptureAll
