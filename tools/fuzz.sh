#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ (or $QZ_FUZZ_BUILD_DIR) and runs them over their corpora.
#   tools/fuzz.sh                      every harness, about $QZ_FUZZ_SECONDS (20) s in all
#   tools/fuzz.sh <harness> <seconds>  one harness, for a person
# The harnesses run in turns, $QZ_FUZZ_JOBS (the core count) at a time, each
# for an equal share of the cores over the budget: seconds * jobs / harnesses.
# Every run first replays the harness's whole corpus; the executions per
# second show a harness too slow to find anything in its share.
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
# No fill of fresh memory and a small quarantine: the harnesses allocate a
# lot per input, and fresh pages for every allocation cost more than the
# reader; a use after free within an input is still caught.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1:max_malloc_fill_size=0:quarantine_size_mb=16
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$ROOT/tests/fuzz/lsan.supp

# One harness: the shipped corpus is replayed, new inputs go to a scratch copy.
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
    local execs rate cov seeds
    execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    rate=$(grep -m1 'stat::average_exec_per_sec' "$log" | awk '{print $2}')
    cov=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n1 | sed -E 's/.*cov: ([0-9]+).*/\1/')
    seeds=$(find "$corpus" -type f | wc -l)
    # The seeds are all run before fuzzing starts; INITED marks the end.
    if ! grep -qE '^#[0-9]+[[:space:]]+INITED' "$log"; then
      printf '%-24s FAIL corpus of %s inputs not replayed within %s s (see %s)\n' "$name" "$seeds" "$seconds" "$log"
      return 1
    fi
    local slow=""
    [ "${rate:-0}" -lt 100 ] && slow="  slow"
    printf '%-24s ok %4s s %9s executions %7s/s  corpus %3s  coverage %s%s\n' \
      "$name" "$seconds" "${execs:-?}" "${rate:-?}" "$seeds" "${cov:-?}" "$slow"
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

budget=${QZ_FUZZ_SECONDS:-20}
jobs=${QZ_FUZZ_JOBS:-$(nproc)}
names=()
for exe in "$BUILD"/fuzz/fuzz_*; do
  names+=("$(basename "$exe")")
done
count=${#names[@]}
[ "$jobs" -gt "$count" ] && jobs=$count
share=$(( budget * jobs / count ))
[ "$share" -lt 1 ] && share=1
echo "fuzzing $count harnesses, $jobs at a time, $share s each"
status=0
running=0
for name in "${names[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_one "$name" "$share" >"$BUILD/findings/$name.result" 2>&1 &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
for name in "${names[@]}"; do
  cat "$BUILD/findings/$name.result"
done
exit $status
