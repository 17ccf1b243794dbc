#!/usr/bin/env bash
# Renders the window and the about box from the real widgets into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
dpkg-query -W -f='${Status}' fonts-noto-cjk 2>/dev/null | grep -q "install ok installed" ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends fonts-noto-cjk
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target ui-screenshots path-screenshot
# The review window on a real program of the shared corpus (a Doosan DNM 5700
# program whose re-seed changes results).
program=../shared/corpus/mikemacfarland--Doosan-DNM-5700--O0061
QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1600x1000x24" ./build/screenshots/mirelto docs /home/shop/parts/PART1.NC "$program"
# The review window with the tool paths, drawn by Mesa's software OpenGL
# under Xvfb: a Haas program whose G53 Y0. (line 179) passes through, and
# the OSP control makes to Y0 of the work frame.
QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1600x1000x24" ./build/screenshots/path-screenshot \
  "../shared/corpus/CadeKiely--Hass-CNC-Programs--CNC_MILL-4x3_block_-_o78244.nc" 179 docs/review-window-path.png
