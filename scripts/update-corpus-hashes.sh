#!/usr/bin/env bash
# Records the SHA-256 of every corpus program's output as the expected one.
# Run it only for a change that is meant to alter outputs; the diff of
# tests/fixtures/corpus.sha256 then shows which programs changed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMIRELTO_BUILD_TESTS=OFF -DMIRELTO_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target mirelto-cli
bash tests/corpus/corpus-guard.sh build/src/cli/mirelto-cli ../shared/corpus tests/fixtures/corpus.sha256 --update
