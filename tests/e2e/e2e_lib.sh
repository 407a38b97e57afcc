# Shared steps of the end-to-end tests: start the built program in the current
# session, drive it with xdotool as a person would, and check what it leaves
# in the outbox. Sourced by each test; VELTRANE_MAIL names the binary.
# In an X session (x_session.sh) the program opens an X window. In a Wayland
# session (wayland_session.sh, which sets WAYLAND_DISPLAY) it is started without
# DISPLAY, so that it can only talk Wayland, while xdotool's keys still go to
# the compositor's window on DISPLAY.
set -euo pipefail

export LC_ALL=C.UTF-8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
programPid=
programWindow=
onWayland=false
[[ -n ${WAYLAND_DISPLAY:-} ]] && onWayland=true

Fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# What the program said on standard error, without the Wayland protocol trace.
ProgramErrors() {
  grep -v -E '^\[ *[0-9]+\.[0-9]+\] ' "$scratch/stderr" || true
}

# The steps that find the program's windows by X's means.
RequireX() {
  $onWayland && Fail "$1 finds windows through X, and the program's Wayland windows are not X windows"
  return 0
}

# StartProgram LANGUAGE OWN MESSAGE OUTBOX: runs it and waits for its window;
# sets programPid, and programWindow under X. Every search below says --all:
# without it xdotool takes a window that meets any one condition, so the
# program's own pid alone would match every window it has.
StartProgram() {
  if $onWayland; then
    env -u DISPLAY WAYLAND_DEBUG=1 "$VELTRANE_MAIL" "$@" >"$scratch/stdout" 2>"$scratch/stderr" &
    programPid=$!
    WaitForWaylandWindow
    return
  fi
  "$VELTRANE_MAIL" "$@" >"$scratch/stdout" 2>"$scratch/stderr" &
  programPid=$!
  programWindow=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$programPid" \
    --name '^Veltrane Mail' | head -n 1) || Fail "no window appeared: $(ProgramErrors)"
  WaitForFocus "$programWindow"
}

# A Wayland window cannot be found from outside; the program's protocol trace
# (WAYLAND_DEBUG, on its standard error) tells instead. The compositor gives the
# mapped window the keyboard (wl_keyboard.enter); the toolkit makes the window
# active only a round trip later and then draws its focus, so the window takes
# keys once a frame has followed the enter and the trace has stayed still for a
# moment. Keys sent before that would reach a window that is not yet active.
WaitForWaylandWindow() {
  local trace=$scratch/stderr size lastSize='' still=0
  for _ in $(seq 600); do
    kill -0 "$programPid" 2>/dev/null || Fail "the program ended before its window appeared: $(ProgramErrors)"
    if awk '/ wl_keyboard@[0-9]+\.enter\(/ { entered = 1 }
            entered && /-> wl_surface@[0-9]+\.commit\(\)/ { drawn = 1; exit }
            END { exit !drawn }' "$trace"; then
      size=$(stat -c %s "$trace")
      [[ $size == "$lastSize" ]] && still=$((still + 1)) || still=0
      lastSize=$size
      if [[ $still -ge 6 ]]; then
        grep -q -E -- '-> xdg_toplevel@[0-9]+\.set_title\("Veltrane Mail' "$trace" ||
          Fail "the window that took the keyboard is not titled Veltrane Mail"
        # The compositor finds the desktop entry, and with it the icon, by this id.
        grep -q -E -- '-> xdg_toplevel@[0-9]+\.set_app_id\("veltrane-mail"\)' "$trace" ||
          Fail "the window's app id is not veltrane-mail"
        return 0
      fi
    fi
    sleep 0.05
  done
  Fail "no Wayland window took the keyboard within 30 s: $(ProgramErrors)"
}

# The first activation gives the window the keyboard focus without a click;
# keys sent before that would go elsewhere.
WaitForFocus() {
  RequireX WaitForFocus
  for _ in $(seq 200); do
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]] && return 0
    sleep 0.05
  done
  Fail "window $1 never got the keyboard focus"
}

# ExpectEnd STATUS WHAT: waits for the program to end and fails unless it ended
# with STATUS. The status is read here, in the shell that started the program:
# a subshell cannot reap it, and a Fail inside one would not end the test.
ExpectEnd() {
  local expected=$1 what=$2 status=0
  for _ in $(seq 100); do
    kill -0 "$programPid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$programPid" 2>/dev/null; then
    kill "$programPid" 2>/dev/null || true
    wait "$programPid" 2>/dev/null || true
    Fail "$what: the program did not end; standard error: $(ProgramErrors)"
  fi
  wait "$programPid" || status=$?
  [[ $status -eq $expected ]] ||
    Fail "$what: exit status $status, not $expected; standard error: $(ProgramErrors)"
}

# ExpectErrorBox WHAT: the program shows its error box, captioned with the
# title alone (the window adds its date line).
ExpectErrorBox() {
  RequireX ExpectErrorBox
  timeout 10 xdotool search --all --sync --onlyvisible --pid "$programPid" --name '^Veltrane Mail$' \
    >/dev/null && return 0
  local state="the program had ended"
  kill -0 "$programPid" 2>/dev/null && state="the program still runs"
  Fail "no error box appeared: $1; $state; standard error: $(ProgramErrors)"
}

# Gives the window the focus again once a box has closed.
RefocusProgram() {
  xdotool windowactivate --sync "$programWindow" 2>/dev/null || true
  WaitForFocus "$programWindow"
}

StillRunning() {
  sleep 0.5
  kill -0 "$programPid" 2>/dev/null
}

Keys() {
  xdotool key --delay 60 "$@"
  sleep 0.3
}

Type() {
  xdotool type --delay 40 "$1"
  sleep 0.3
}

# MapKeysyms KEYSYM...: gives each keysym a key of its own, one that has none,
# for the rest of the session, before the program starts. For a character
# the keyboard lacks, xdotool binds a spare key to it, presses it and unbinds
# it at once; a program that reads the changed keymap only after the unbinding
# sees a key without a character, and the character is lost.
MapKeysyms() {
  $onWayland && Fail "MapKeysyms binds keys of the X server, which a Wayland window does not read"
  local keycodes
  mapfile -t keycodes < <(xmodmap -pke | awk 'NF == 3 { print $2 }' | tail -n $#)
  [[ ${#keycodes[@]} -eq $# ]] || Fail "the keyboard has no $# keys without a character"
  local index=0 keysym
  for keysym in "$@"; do
    xmodmap -e "keycode ${keycodes[index]} = $keysym"
    index=$((index + 1))
  done
}

# WriteMessage FILE SENDER RECIPIENT... -- BODY (printf escapes in every part).
WriteMessage() {
  local file=$1 sender=$2
  shift 2
  printf "$sender\r\n19-6-1999 14:05:33\r\n" >"$file"
  while [[ $1 != -- ]]; do
    printf "$1\r\n" >>"$file"
    shift
  done
  printf '\r\n' >>"$file"
  printf "$2" >>"$file"
}

# ExpectOutboxFile OUTBOX OWN RECIPIENT EXPECTED-BODY-FILE: exactly one file,
# named after the recipient and a send stamp, holding the message byte for byte.
ExpectOutboxFile() {
  local outbox=$1 own=$2 recipient=$3 body=$4
  local files
  files=$(ls -A "$outbox")
  [[ $(echo "$files" | wc -l) -eq 1 ]] || Fail "expected one outbox file, found: $files"
  [[ $files =~ ^${recipient}_[0-9]{14}\.vtmsg$ ]] || Fail "unexpected outbox file name $files"
  local file="$outbox/$files" dateLine
  dateLine=$(sed -n 2p "$file" | tr -d '\r')
  [[ $dateLine =~ ^[0-9]{2}/[0-9]{2}/[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2})?$ ]] ||
    Fail "unexpected date line '$dateLine'"
  {
    printf '%s\r\n%s\r\n%s\r\n\r\n' "$own" "$dateLine" "$recipient"
    cat "$body"
  } >"$scratch/expected"
  cmp "$scratch/expected" "$file" || Fail "outbox file differs from the expected bytes"
}

# FindBody: where the body is in the program's window, in the window's own
# pixels, from its width and the design: the body at (2, 96) of an outer width
# of 300, 22 narrower than that and 168 lower than the window, its text 5 in
# from its edge in lines of 13, all at the font's scale (the design's line
# height of 13 against the font's). Waits first until the first activation's
# shift has moved the window: a point found before it would miss the body.
# Sets bodyLeft, bodyTop, bodyWidth, bodyHeight and bodyLineHeight.
FindBody() {
  RequireX FindBody
  local last='' now still=0
  for _ in $(seq 100); do
    now=$(xdotool getwindowgeometry "$programWindow") || Fail "cannot read where the window is"
    [[ $now == "$last" ]] && still=$((still + 1)) || still=0
    last=$now
    [[ $still -ge 5 ]] && break
    sleep 0.1
  done
  [[ $still -ge 5 ]] || Fail "the window kept moving"
  local WIDTH HEIGHT frame=(0 0 0 0) extents
  eval "$(xdotool getwindowgeometry --shell "$programWindow" | grep -E '^(WIDTH|HEIGHT)=')"
  extents=$(xprop -id "$programWindow" _NET_FRAME_EXTENTS)
  [[ $extents =~ =\ *([0-9]+),\ *([0-9]+),\ *([0-9]+),\ *([0-9]+) ]] &&
    frame=("${BASH_REMATCH[@]:1}")
  read -r bodyLeft bodyTop bodyWidth bodyHeight bodyLineHeight < <(
    awk -v width=$((WIDTH + frame[0] + frame[1])) -v height=$((HEIGHT + frame[2] + frame[3])) 'BEGIN {
      s = width / 300
      printf "%d %d %d %d %d\n", 2 * s + 0.5, 96 * s + 0.5, width - 22 * s + 0.5,
        height - 168 * s + 0.5, 13 * s + 0.5
    }')
}

# MouseToBody LINE WHERE: moves the pointer onto the body's line LINE (from 1)
# where a click stands the cursor at the line's start (WHERE start: in the
# margin before the text), a few pixels into its first word (word) or at its
# end (end: far to the right of a short line). These places need no
# character's width.
MouseToBody() {
  local line=$1 x y
  case $2 in
    start) x=$((bodyLeft + 3)) ;;
    word) x=$((bodyLeft + 5 + bodyLineHeight / 3)) ;;
    end) x=$((bodyLeft + bodyWidth - 8)) ;;
    *) Fail "MouseToBody: no place $2" ;;
  esac
  y=$((bodyTop + 5 + (line - 1) * bodyLineHeight + bodyLineHeight / 2))
  ((y < bodyTop + bodyHeight - 5)) || Fail "MouseToBody: line $line is below the body"
  xdotool mousemove --window "$programWindow" --sync "$x" "$y"
}
