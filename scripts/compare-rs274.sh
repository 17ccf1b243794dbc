#!/usr/bin/env bash
# Holds the FANUC motion model against LinuxCNC's standalone interpreter
# rs274: the same programs read by both, their moves compared line by line,
# by kind, end point and arc centre, in machine millimetres.  For
# developers; not run by the tests.
#
#   compare-rs274.sh [MIRELTO_CLI] [PROGRAMS]   (PROGRAMS: generated ones, default 40)
#
# rs274 comes from the Debian package linuxcnc-uspace, fetched with
# apt-get download and unpacked into a cache folder, never installed.
#
# rs274 prints its positions in program units, from the work offset and the
# G92/G52 offset in force, and the offsets apart (SET_G5X_OFFSET,
# SET_G92_OFFSET, SET_XY_ROTATION, USE_LENGTH_UNITS, USE_TOOL_LENGTH_OFFSET):
# compare-rs274.py adds the offsets back and makes inches mm.  rs274 is given
# G54 ... G59 offsets and a G30 position of its own (see FRAMES there), so
# that a move read in the wrong frame shows; the G28 position stays at
# machine zero, the reference point, where both start.  The model's moves
# name their base ("w2+10", "home-5", "ref2"), which the same table turns
# into machine mm.
#
# The generated programs (seeded: the same every run) switch planes,
# G90/G91, G20/G21 and frames mid-program, set G52 and G92, return through
# an intermediate point with G28/G30, move with G53, drill every canned
# cycle in every plane with G98/G99, K or L repeats and Q pecks, and write
# blanks inside words.  Where LinuxCNC writes a cycle otherwise, rs274 reads
# a copy of the program (L for K, G86 for a G76 without shift, its own words
# for G87); what rs274 gets wrong they keep clear of (tapping outside G17, L
# with G74, G20/G21 under a tool length offset).
#
# Every move falls in one class: it agrees; it differs where the model
# chooses otherwise and says so in its comments; it differs where LinuxCNC
# does what a FANUC control does not; or it is unclassified, printed with
# the first examples.  Moves that go nowhere are left out on both sides, and
# an axis the model calls unknown is not compared: a move along such axes
# only is counted apart.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
helper="$here/scripts/compare-rs274.py"
cli="${1:-$here/build/src/cli/mirelto-cli}"
count="${2:-40}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/mirelto/rs274"
root="$cache/root"

fetch() {  # the package and the one library rs274 needs that Debian does not install with us
  mkdir -p "$cache"
  (cd "$cache" && apt-get download linuxcnc-uspace libboost-python1.74.0 >/dev/null)
  for deb in "$cache"/*.deb; do dpkg-deb -x "$deb" "$root"; done
  printf 'T1 P1 D0.125 Z+0.511 ;\n' >"$cache/tool.tbl"
}
[ -x "$root/usr/bin/rs274" ] || fetch

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/programs" "$work/rs274" "$work/out"
python3 "$helper" params "$work/params"

rs274() {  # rs274 PROGRAM: its canonical calls on standard output, its error on standard error
  # It writes its parameters back at the end (a G92 would be there for the
  # next run): each run starts from a fresh copy.
  cp "$work/params" "$work/params.var"
  HOME="$cache" LD_LIBRARY_PATH="$root/usr/lib:$root/usr/lib/x86_64-linux-gnu:$root/usr/lib/linuxcnc" \
    "$root/usr/bin/rs274" -t "$cache/tool.tbl" -v "$work/params.var" -g "$1"
}

# The generated programs (seeded: the same every run), and LinuxCNC's
# examples that stay within what both read.
python3 "$helper" generate "$work/programs" "$work/rs274" "$count"
python3 "$helper" examples "$root/usr/share/doc/linuxcnc/examples/nc_files" "$work/programs"

for program in "$work"/programs/*.ngc; do
  name="$(basename "$program")"
  copy="$work/rs274/$name"
  [ -f "$copy" ] || copy="$program"
  rs274 "$copy" >"$work/out/$name.canon" 2>"$work/out/$name.err" || true
  if ! "$cli" -q --moves="$work/out/$name.moves" -o "$work/out.MIN" "$program" 2>"$work/out/$name.clierr"; then
    rm -f "$work/out/$name.moves"
  fi
done
python3 "$helper" compare "$work/programs" "$work/rs274" "$work/out"
