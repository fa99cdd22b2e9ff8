#!/usr/bin/env bash
# The logic editor under Xvfb: a library drag with xdotool and a screenshot.
# Arguments: the test binary, the folder for the screenshot.
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/../e2e/session.sh"
qz_work qzscreen
qz_xvfb 1280x1024
export QT_QPA_PLATFORM=xcb QZ_SCREEN_DIR="$out" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
rm -f "$out/logicgui.png"
"$bin" --gtest_filter='LogicScreenTest.*'
test -s "$out/logicgui.png"
