#!/usr/bin/env bash
# Installs what is missing, then runs every test: the build with warnings as
# errors, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# a short fuzzing run, and the Debian package built, installed and used.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

bash scripts/deps.sh

echo "== the layers: no include runs back up, no two units include each other"
bash scripts/check-layers.sh

echo "== tests"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DMIRELTO_WERROR=ON
cmake --build build-test -j"$jobs"
(cd build-test && ctest --output-on-failure -j"$jobs")

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRELTO_SANITIZE=ON -DMIRELTO_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

echo "== fuzzing for 60 s, and the motion check for 30 s"
bash scripts/fuzz.sh 60
bash scripts/fuzz.sh 30 motion-check-fuzzer

echo "== the Debian package"
bash scripts/package-check.sh
