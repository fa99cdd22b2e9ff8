#!/usr/bin/env bash
# Configures and builds into build/ (or $QZ_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${QZ_BUILD_DIR:-build}
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# Precompiled headers are cached only with these.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" -j "$(nproc)"
