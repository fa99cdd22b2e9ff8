#!/usr/bin/env bash
# The logic editor under Xvfb: a library drag with xdotool and a screenshot.
# Arguments: the test binary, the folder for the screenshot.
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d /tmp/qzscreen.XXXXXX)
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb QZ_SCREEN_DIR="$out" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
rm -f "$out/logicgui.png"
"$bin" --gtest_filter='LogicScreenTest.*'
test -s "$out/logicgui.png"
