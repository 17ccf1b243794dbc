#!/usr/bin/env bash
# The path pane on the 1,000,000-line bench program, under Xvfb with Mesa's
# software OpenGL: the time until the path shows, the frames of a scripted
# orbit, the memory.  Usage: bash bench/path.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
b="${1:-build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$b/bench/gen-program" 1000000 > "$work/p1m.nc"
echo "1,000,000-line program: $(wc -c < "$work/p1m.nc") bytes"
QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$b/bench/path-orbit" "$work/p1m.nc"
