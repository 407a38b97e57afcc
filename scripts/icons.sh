#!/usr/bin/env bash
# Renders the program's icon, packaging/icons/hicolor/scalable/apps/veltrane-mail.svg,
# into the PNG sizes of the hicolor theme beside it. The PNGs are committed, so
# only a changed drawing needs this script, and only it needs the renderer.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
theme=$root/packaging/icons/hicolor
drawing=$theme/scalable/apps/veltrane-mail.svg
sizes=(16 24 32 48 64 128 256)

if [[ $# -gt 0 ]]; then
  echo "usage: $0" >&2
  exit 2
fi

# shellcheck source-path=SCRIPTDIR
source "$root/scripts/install_packages.sh"
InstallPackages icons librsvg2-bin

for size in "${sizes[@]}"; do
  directory=$theme/${size}x${size}/apps
  mkdir -p "$directory"
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$directory/veltrane-mail.png" "$drawing"
  echo "icons: $directory/veltrane-mail.png"
done
