#!/usr/bin/env bash
# Configures and builds into build/ (or $QZ_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${QZ_BUILD_DIR:-build}
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" -j "$(nproc)"
