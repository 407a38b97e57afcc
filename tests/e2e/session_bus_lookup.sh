#!/usr/bin/env bash
# The ways libdbus finds a session bus without DBUS_SESSION_BUS_ADDRESS still
# work for the window, whose start-up skips the search only where it cannot
# find a bus: a bus on the runtime directory's socket is connected to, and
# where no bus is there, an installed dbus-launch is still asked for one that
# an earlier program started for the display.
source "$(dirname "$0")/e2e_lib.sh"

busPid=
StopBus() {
  [[ -n $busPid ]] && kill "$busPid" 2>/dev/null
  rm -rf "$scratch"
}
trap StopBus EXIT

unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR" "$scratch/outbox" "$scratch/bin"
WriteMessage "$scratch/message.vtmsg" 'anna.berg@example.org' 'you@example.org' -- 'Hello'

# A dbus-launch that says where it was asked and finds no bus.
cat >"$scratch/bin/dbus-launch" <<LAUNCHER
#!/bin/sh
echo "\$@" >>"$scratch/launcher.log"
exit 1
LAUNCHER
chmod +x "$scratch/bin/dbus-launch"
export PATH=$scratch/bin:$PATH

if [[ -x /usr/bin/dbus-launch ]]; then
  echo "libdbus runs /usr/bin/dbus-launch before any on PATH: the case without a bus is left out"
else
  StartProgram E you@example.org "$scratch/message.vtmsg" "$scratch/outbox"
  Keys Escape
  ExpectEnd 0 "the window without a session bus"
  grep -q -- --autolaunch "$scratch/launcher.log" ||
    Fail "dbus-launch was not asked for the display's bus"
  rm "$scratch/launcher.log"
fi

dbus-daemon --session --fork --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-pid=3 \
  3>"$scratch/bus.pid"
busPid=$(cat "$scratch/bus.pid")
BusClients() {
  DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus" dbus-send --session --print-reply \
    --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.ListNames |
    grep -c 'string ":'
}
StartProgram E you@example.org "$scratch/message.vtmsg" "$scratch/outbox"
# Besides the query's own connection, the window's.
(($(BusClients) >= 2)) || Fail "the window did not connect to the bus in its runtime directory"
Keys Escape
ExpectEnd 0 "the window with the runtime directory's bus"
[[ ! -e $scratch/launcher.log ]] || Fail "dbus-launch was asked although a bus was there"
echo "the runtime directory's bus was used, and dbus-launch asked where there was none"
