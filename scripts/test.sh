#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DMIRELTO_WERROR=ON
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)"
