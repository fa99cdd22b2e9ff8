#!/usr/bin/env bash
# Installs what is missing, builds, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./tools/deps.sh
./tools/build.sh
BUILD=${QZ_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)" --timeout 300)
# Every reader of outside input under the sanitizers, briefly.
./tools/fuzz.sh
