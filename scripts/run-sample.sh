#!/usr/bin/env bash
# Installs what is missing, builds, and converts the bundled sample program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMIRELTO_BUILD_TESTS=OFF -DMIRELTO_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)"

./build/src/cli/mirelto-cli examples/SAMPLE.NC
echo "--- examples/SAMPLE.MIN ---"
cat examples/SAMPLE.MIN
