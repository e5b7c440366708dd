#!/usr/bin/env bash
# Builds with the bench preset and runs every benchmark; the inputs
# (about 60 MB) are generated under build/bench/data.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target voxtrim_bench
build/bench/bench/voxtrim_bench build/bench/data

# Whole -html runs on pages shaped as writers' are, this build against the
# one before the first pass followed the body's tags (97661dc) and the one
# before the tag reader followed HTML's quotes and comments (6e0ca08), each
# built once from its own sources under build/bench/earlier-<commit>.
EARLIER=(97661dc 6e0ca08)
earlier_programs=()
for commit in "${EARLIER[@]}"; do
  dir=build/bench/earlier-$commit
  if [ ! -x "$dir/build/voxtrim" ]; then
    rm -rf "$dir" && mkdir -p "$dir/src"
    git archive "$commit" | tar -x -C "$dir/src"
    cmake -S "$dir/src" -B "$dir/build" -G Ninja \
      -DCMAKE_BUILD_TYPE=Release -DVOXTRIM_TESTS=OFF >/dev/null
    cmake --build "$dir/build" --target voxtrim -j 2 >/dev/null
  fi
  earlier_programs+=("$dir/build/voxtrim")
done
cmake --build --preset bench --target voxtrim
build/bench/bench/voxtrim_bench build/bench/data build/bench/voxtrim "${earlier_programs[@]}"

# The pronunciation lexicon: the same page with and without 10,000 rules.
cmake --build --preset bench --target voxtrim_lexicon_bench
build/bench/bench/voxtrim_lexicon_bench build/bench/data

# -changed: the paragraph diff, and the rewrite with -changed beside without.
cmake --build --preset bench --target voxtrim_changed_bench
build/bench/bench/voxtrim_changed_bench build/bench/data

# The folder sources: needs the program itself, pandoc and python3.
cmake --build --preset bench --target voxtrim voxtrim_intake_bench
build/bench/bench/voxtrim_intake_bench build/bench/voxtrim build/bench/data/intake

# The folder scan, woken by the folder against polling every 500 ms.
cmake --build --preset bench --target voxtrim voxtrim_scan_bench
build/bench/bench/voxtrim_scan_bench build/bench/voxtrim build/bench/data

# The hand-off benchmarks need an X display, Xvfb's when there is none.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

# The hand-off with -readaloud.
cmake --build --preset bench --target voxtrim voxtrim_hand_off_bench bench_test_window
with_display build/bench/bench/voxtrim_hand_off_bench build/bench/voxtrim \
  build/bench/bench/bench_test_window build/bench/data

# The hand-off's five seconds when no window comes, on both builds: the
# Windows one runs under Wine (its first build also builds libarchive for
# Windows, a few minutes).
cmake --build --preset bench --target voxtrim_five_seconds_bench
with_display build/bench/bench/voxtrim_five_seconds_bench build/bench/voxtrim \
  build/bench/bench/bench_test_window build/bench/data
cmake --preset windows >/dev/null
cmake --build --preset windows --target voxtrim win32_test_window
export WINEDEBUG=-all WINEPREFIX="$PWD/build/windows/wineprefix"
[ -f "$WINEPREFIX/system.reg" ] || { scripts/wine-layout wineboot -i >/dev/null 2>&1; wineserver -w; }
with_display scripts/wine-layout build/bench/bench/voxtrim_five_seconds_bench --wine build/windows/voxtrim.exe \
  build/windows/tests/win32_test_window.exe build/bench/data
