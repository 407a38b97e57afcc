#!/usr/bin/env bash
# The window as an X11 desktop sees it: its class is the desktop entry's
# StartupWMClass, whatever name the host started the program under, and it
# carries the icon in the PNG sizes of the package's hicolor theme up to 64 pixels.
# Usage: window_identity.sh DESKTOP-ENTRY ICON-THEME-DIRECTORY
source "$(dirname "$0")/e2e_lib.sh"

desktopEntry=$1
iconTheme=$2

WriteMessage "$scratch/message.vtmsg" 'anna.berg@example.org' 'you@example.org' -- 'Hello'
mkdir "$scratch/outbox"
# A host may start the binary through a link of its own naming.
ln -s "$VELTRANE_MAIL" "$scratch/host-viewer"
VELTRANE_MAIL=$scratch/host-viewer

expectedClass=$(sed -n 's/^StartupWMClass=//p' "$desktopEntry")
[[ -n $expectedClass ]] || Fail "$desktopEntry has no StartupWMClass"
# The theme's sizes up to 64 pixels: the larger ones come from the theme.
expectedIcons=$(find "$iconTheme" -path '*/apps/veltrane-mail.png' |
  sed -E 's|.*/([0-9]+)x([0-9]+)/apps/.*|\1 x \2|' | awk '$1 <= 64' | sort -n)
[[ -n $expectedIcons ]] || Fail "no PNG icons in $iconTheme"

StartProgram E you@example.org "$scratch/message.vtmsg" "$scratch/outbox"
xprop -id "$programWindow" WM_CLASS >"$scratch/wm_class"
xprop -len 100000000 -id "$programWindow" _NET_WM_ICON >"$scratch/icon"
Keys Escape
ExpectEnd 0 "Escape"

# WM_CLASS(STRING) = "instance", "class"
[[ $(cat "$scratch/wm_class") == "WM_CLASS(STRING) = \"host-viewer\", \"$expectedClass\"" ]] ||
  Fail "the window's class is not the desktop entry's $expectedClass: $(cat "$scratch/wm_class")"
actualIcons=$(sed -nE 's/.*Icon \(([0-9]+ x [0-9]+)\):.*/\1/p' "$scratch/icon" | sort -n)
[[ $actualIcons == "$expectedIcons" ]] ||
  Fail "the window's icon sizes are $(echo $actualIcons) instead of $(echo $expectedIcons)"
echo "the window's class is $expectedClass and its icon has the sizes $(echo $actualIcons)"
