#!/usr/bin/env bash
# Builds the libFuzzer targets into build/fuzz (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer, leak detection), gathers their seeds, and runs
# each one for FUZZ_SECONDS (default 60). A crash, a sanitizer report, a
# time-out, a leak or a broken property fails the run; the input is kept in
# build/fuzz/artifacts/<target>/ and the command to replay it is printed.
# What the fuzzers learn stays in build/fuzz/corpus/<target>/ for the next run.
#
#   fuzz/run.sh [TARGET...]        (default: every target)
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BUILD=$ROOT/build/fuzz
SECONDS_EACH=${FUZZ_SECONDS:-60}
TIMEOUT=${FUZZ_TIMEOUT:-10}   # seconds one input may take

targets=("$@")
[ ${#targets[@]} -eq 0 ] && mapfile -t targets <"$HERE/targets.txt"

max_len() {
  case $1 in
    fuzz_html_rewrite | fuzz_check_document) echo 12288 ;;  # longer seeds (real pages) are cut to this
    fuzz_zip_intake) echo 65536 ;;
    fuzz_markdown) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

# Two runs at once (one target each, say) share the build: one builds while
# the other waits. Each run has seeds of its own.
mkdir -p "$BUILD"
exec 9>"$BUILD/.lock"
flock 9
cmake -S "$HERE" -B "$BUILD" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target "${targets[@]}"
flock -u 9
SEEDS=$(mktemp -d "$BUILD/seeds.XXXXXX")
trap 'rm -rf "$SEEDS"' EXIT
bash "$HERE/seeds.sh" "$SEEDS"

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:quarantine_size_mb=32:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

failed=()
for t in "${targets[@]}"; do
  corpus=$BUILD/corpus/$t
  artifacts=$BUILD/artifacts/$t
  log=$BUILD/logs/$t.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  # The target's working files.
  export TMPDIR=$BUILD/tmp/$t
  rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
  echo "== $t: ${SECONDS_EACH}s"
  start=$(date +%s)
  if "$BUILD/$t" -max_total_time="$SECONDS_EACH" -timeout="$TIMEOUT" -rss_limit_mb=2048 \
      -max_len="$(max_len "$t")" -detect_leaks=1 -print_final_stats=1 \
      -dict="$HERE/dicts/$t.dict" -artifact_prefix="$artifacts/" \
      "$corpus" "$SEEDS/$t" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "   clean: ${runs:-?} inputs in $(($(date +%s) - start))s, corpus $(ls "$corpus" | wc -l) files"
  else
    failed+=("$t")
    echo "   FAILED (log: $log)"
    grep -aE 'ERROR|PROPERTY BROKEN|SUMMARY|Test unit written|runtime error' "$log" | head -20 | sed 's/^/   /'
    newest=$(ls -t "$artifacts" 2>/dev/null | head -1)
    [ -n "$newest" ] && echo "   replay: $BUILD/$t $artifacts/$newest"
  fi
  rm -rf "$TMPDIR"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing clean: ${targets[*]}"
