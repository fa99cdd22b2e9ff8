#!/usr/bin/env bash
# The window sweep: the sweep program (the editor's start-up wiring, opening
# every registered window in turn) under Xvfb with the accessibility bus,
# read by sweep.py. Arguments: the sweep program, the source folder, the
# folder for the screenshots.
set -euo pipefail
PROGRAM=$1
SRC=$2
SHOTS=$3
work=$(mktemp -d /tmp/qzsweep.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A program folder of its own: the shipped files, the demo as the last project.
app="$work/app"
cp -r "$SRC/dist" "$app"
printf 'lastproject=%s\r\n' "$app/proj/Demo.qz3" > "$app/dat/exp.txt"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

export QZ_PROGRAM_FOLDER="$app/"
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
unset QZ_UNATTENDED
export PROGRAM SHOTS
dbus-run-session -- bash -c '
  set -u
  launcher=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -1)
  "$launcher" --launch-immediately &
  bus=$!
  sleep 1
  timeout 420 /usr/bin/python3 "$(dirname "$0")/sweep.py" "$PROGRAM" "$SHOTS"
  rc=$?
  kill $bus 2>/dev/null
  exit $rc
' "$SRC/tests/e2e/sweep.sh"
