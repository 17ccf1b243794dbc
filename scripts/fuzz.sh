#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs one of them (default
# convert-fuzzer; also motion-fuzzer, motion-check-fuzzer) for SECONDS
# (default 60) on the sample programs and test fixtures.  Findings land in
# build-fuzz/findings.
#
#   fuzz.sh [SECONDS [FUZZER]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
fuzzer="${2:-convert-fuzzer}"

bash scripts/deps.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DMIRELTO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$(nproc)"

seeds=build-fuzz/seeds
corpus="build-fuzz/corpus"
[[ "$fuzzer" == convert-fuzzer ]] || corpus="build-fuzz/corpus-$fuzzer"
mkdir -p "$seeds" build-fuzz/findings "$corpus"
cp examples/*.NC "$seeds"/
for kind in golden bad; do
  find "tests/fixtures/$kind" -type f -name '*.NC' | while read -r f; do
    cp "$f" "$seeds/$kind-$(basename "$(dirname "$f")").NC"
  done
done
# A per-input timeout of 2 s: every input here is small, and a pathological
# slow-down (a quadratic scan) shows up as a timeout.
"build-fuzz/fuzz/$fuzzer" -max_total_time="$seconds" -timeout=2 -max_len=8192 \
  -artifact_prefix=build-fuzz/findings/ -print_final_stats=1 "$corpus" "$seeds"
