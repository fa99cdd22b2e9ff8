#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ (or $QZ_FUZZ_BUILD_DIR) and runs them over their corpora.
#   tools/fuzz.sh                      every harness for $QZ_FUZZ_SECONDS (20) s, in parallel
#   tools/fuzz.sh <harness> <seconds>  one harness, for a person
# Inputs that crash, leak or time out are kept in build-fuzz/findings/<harness>/;
# copy them into tests/fuzz/corpus/<harness>/ once the reader is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${QZ_FUZZ_BUILD_DIR:-build-fuzz}
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DQZ_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" --target fuzzers -j "$(nproc)"
mkdir -p "$BUILD/findings"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$ROOT/tests/fuzz/lsan.supp

# One harness: the shipped corpus is read, new inputs go to a scratch copy.
run_one() {
  local name=$1 seconds=$2
  local work="$BUILD/fuzz-work/$name" findings="$BUILD/findings/$name"
  rm -rf "$work"
  mkdir -p "$work" "$findings"
  local corpus="$ROOT/tests/fuzz/corpus/$name"
  mkdir -p "$corpus"
  local log="$BUILD/findings/$name.log"
  if "$BUILD/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
       -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$corpus" >"$log" 2>&1; then
    local execs cov
    execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    cov=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n1 | sed -E 's/.*cov: ([0-9]+).*/\1/')
    printf '%-24s ok   %10s executions  coverage %s\n' "$name" "${execs:-?}" "${cov:-?}"
  else
    printf '%-24s FAIL (see %s)\n' "$name" "$log"
    grep -m5 -E 'ERROR|fuzz check failed|runtime error|SUMMARY' "$log" | sed 's/^/    /'
    return 1
  fi
}

if [ $# -ge 1 ]; then
  run_one "$1" "${2:-600}"
  exit
fi

seconds=${QZ_FUZZ_SECONDS:-20}
status=0
pids=()
names=()
for exe in "$BUILD"/fuzz/fuzz_*; do
  name=$(basename "$exe")
  run_one "$name" "$seconds" >"$BUILD/findings/$name.result" 2>&1 &
  pids+=($!)
  names+=("$name")
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
  cat "$BUILD/findings/${names[$i]}.result"
done
exit $status
