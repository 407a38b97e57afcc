#!/usr/bin/env bash
# Under a window manager the frame arrives after the window is mapped, and
# the first random shift moves the window while its size may still be on the
# way. Start after start, the outer size (the frame included) stays the
# design's, 300 x 304 at the font's scale.
source "$(dirname "$0")/e2e_lib.sh"

WriteMessage "$scratch/message.vtmsg" 'anna.berg@example.org' 'you@example.org' -- 'Hello'
mkdir "$scratch/outbox"

# OuterSize WINDOW: "width height" of the client plus the frame extents.
OuterSize() {
  local left right top bottom width height
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
  eval "$(xdotool getwindowgeometry --shell "$1")"
  width=$WIDTH
  height=$HEIGHT
  echo "$((width + left + right)) $((height + top + bottom))"
}

sizes=()
for _ in 1 2 3 4 5 6; do
  StartProgram E you@example.org "$scratch/message.vtmsg" "$scratch/outbox"
  sleep 0.5
  sizes+=("$(OuterSize "$programWindow")")
  Keys Escape
  ExpectEnd 0 "Escape"
done

read -r width height <<<"${sizes[0]}"
# At scale s the outer height is round(292 s) + round(12 s), the width round(300 s).
expected=$((width * 304 / 300))
((height >= expected - 2 && height <= expected + 2)) ||
  Fail "outer size ${width}x${height} is not the design's proportion"
for size in "${sizes[@]}"; do
  [[ $size == "${sizes[0]}" ]] || Fail "outer sizes differ between starts: ${sizes[*]}"
done
echo "outer size ${width}x${height} in every start"
