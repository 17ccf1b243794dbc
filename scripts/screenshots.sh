#!/usr/bin/env bash
# Renders the window and the about box from the real widgets into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
dpkg-query -W -f='${Status}' fonts-noto-cjk 2>/dev/null | grep -q "install ok installed" ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends fonts-noto-cjk
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target ui-screenshots
# The review window on a real program of the shared corpus (a Doosan DNM 5700
# program whose re-seed changes results).
program=../shared/corpus/mikemacfarland--Doosan-DNM-5700--O0061
QT_QPA_PLATFORM=offscreen ./build/screenshots/mirelto docs /home/shop/parts/PART1.NC "$program"
