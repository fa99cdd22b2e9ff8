#!/usr/bin/env bash
# Installs what is missing, builds, starts the editor on the demo project.
set -euo pipefail
cd "$(dirname "$0")"
./tools/deps.sh
./tools/build.sh
BUILD=${QZ_BUILD_DIR:-build}
APP="$PWD/$BUILD/app"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  # No desktop session: run on a virtual screen.
  exec xvfb-run -a "$APP/tqztav21" "$@"
fi
exec "$APP/tqztav21" "$@"
