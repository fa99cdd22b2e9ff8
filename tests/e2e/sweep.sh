#!/usr/bin/env bash
# The window sweep: the sweep program (the editor's start-up wiring, opening
# every registered window in turn) under Xvfb with the accessibility bus,
# read by sweep.py. Arguments: the sweep program, the source folder, the
# folder for the screenshots.
set -euo pipefail
PROGRAM=$1
SRC=$2
SHOTS=$3
source "$SRC/tests/e2e/session.sh"
qz_work qzsweep
qz_program_folder
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
qz_display 1600x1000
export PROGRAM SHOTS SRC
qz_on_bus 'timeout 420 /usr/bin/python3 "$SRC/tests/e2e/sweep.py" "$PROGRAM" "$SHOTS"'
