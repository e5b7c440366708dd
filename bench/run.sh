#!/usr/bin/env bash
# Builds with the bench preset and runs every benchmark; the inputs
# (about 60 MB) are generated under build/bench/data.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target voxtrim_bench
build/bench/bench/voxtrim_bench build/bench/data

# The pronunciation lexicon: the same page with and without 10,000 rules.
cmake --build --preset bench --target voxtrim_lexicon_bench
build/bench/bench/voxtrim_lexicon_bench build/bench/data

# The folder sources: needs the program itself, pandoc and python3.
cmake --build --preset bench --target voxtrim voxtrim_intake_bench
build/bench/bench/voxtrim_intake_bench build/bench/voxtrim build/bench/data/intake
