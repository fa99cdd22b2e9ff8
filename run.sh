#!/usr/bin/env bash
# Installs what is missing, builds, starts the editor on the demo project.
set -euo pipefail
cd "$(dirname "$0")"
./tools/deps.sh
./tools/build.sh
BUILD=${QZ_BUILD_DIR:-build}
APP="$PWD/$BUILD/app"
# A fresh program folder opens the demo project.
[ -f "$APP/dat/exp.txt" ] || printf 'lastproject=%s\r\n' "$APP/proj/Demo.qz3" > "$APP/dat/exp.txt"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  # No desktop session: run on a virtual screen.
  exec xvfb-run -a "$APP/tqztav21" "$@"
fi
exec "$APP/tqztav21" "$@"
