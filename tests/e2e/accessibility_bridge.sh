#!/usr/bin/env bash
# What another program on the accessibility bus can do to the window's text
# controls through the toolkit's AT-SPI bridge, on buses of the test's own: in
# view mode every control refuses every edit, whatever offsets and lengths it
# is asked for, and the program goes on unharmed; in compose mode the body
# alone takes edits, an insert's text cut to the length the client gave before
# the body sees it, and nothing at an offset out of range.
source "$(dirname "$0")/e2e_lib.sh"

client=$(dirname "$0")/tools/atspi_text_client.py
launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $launcher ]] || Fail "$launcher is missing (at-spi2-core)"

sessionPid=
launcherPid=
StopBuses() {
  [[ -n $launcherPid ]] && kill "$launcherPid" 2>/dev/null
  [[ -n $sessionPid ]] && kill "$sessionPid" 2>/dev/null
  rm -rf "$scratch"
}
trap StopBuses EXIT

dbus-daemon --session --fork --print-address=3 --print-pid=4 \
  3>"$scratch/session.address" 4>"$scratch/session.pid"
sessionPid=$(cat "$scratch/session.pid")
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/session.address")
export DBUS_SESSION_BUS_ADDRESS
"$launcher" --launch-immediately 2>"$scratch/launcher.log" &
launcherPid=$!
for _ in $(seq 50); do
  /usr/bin/python3 -c 'from gi.repository import Gio
Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync("org.a11y.Bus", "/org/a11y/bus",
  "org.a11y.Bus", "GetAddress", None, None, 0, 1000, None)' 2>/dev/null && break
  sleep 0.1
done
# Without a screen reader that asks for it, the bridge stays off.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# The bridge exports the window's objects a moment after the window shows.
RunClient() {
  local mode=$1
  for _ in $(seq 20); do
    if /usr/bin/python3 "$client" "$programPid" "$mode" 2>"$scratch/client.log" >"$scratch/client.out"; then
      cat "$scratch/client.out"
      return
    fi
    grep -q "^FAIL: no \(application\|object\)" "$scratch/client.log" || break
    sleep 0.25
  done
  Fail "$mode: $(cat "$scratch/client.log")"
}

ResidentMegabytes() { awk '/^VmRSS:/ { print int($2 / 1024) }' "/proc/$programPid/status"; }

mkdir "$scratch/outbox"
WriteMessage "$scratch/view.vtmsg" 'anna.berg@example.org' 'you@example.org' 'lars@example.org' \
  -- 'Hello from Anna'
StartProgram E you@example.org "$scratch/view.vtmsg" "$scratch/outbox"
RunClient read-only
StillRunning || Fail "the program ended after the edits it refused"
(($(ResidentMegabytes) < 400)) || Fail "the program holds $(ResidentMegabytes) MB after the refused edits"
kill "$programPid"
wait "$programPid" 2>/dev/null || true

WriteMessage "$scratch/compose.vtmsg" 'you@example.org' 'anna.berg@example.org' -- 'Draft'
StartProgram E you@example.org "$scratch/compose.vtmsg" "$scratch/outbox"
RunClient editable
StillRunning || Fail "the program ended after the edits"
kill "$programPid"
wait "$programPid" 2>/dev/null || true
[[ -z $(ls -A "$scratch/outbox") ]] || Fail "the outbox holds files: $(ls -A "$scratch/outbox")"
echo "view mode refused every edit; compose mode's body took the insert cut to its length"
