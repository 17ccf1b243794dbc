#!/usr/bin/env bash
# The performance table: end-to-end time against the getline floor and wc -l
# (file to file, and to /dev/null beside the fsync and rename alone, so the
# conversion is seen apart from the disk), the window against the command
# line, peak memory, instructions per line, the targets beside the figures,
# and degenerate lines.  Usage: bash bench/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"

bash scripts/deps.sh
for p in time valgrind; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p"
done
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMIRELTO_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null
b=build-bench
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$b/bench/gen-program" 1000000 > "$work/p1m.nc"
"$b/bench/gen-program" 1000000 | cmp -s - "$work/p1m.nc" || { echo "the generator is not deterministic"; exit 1; }
"$b/bench/gen-program" 5000000 > "$work/p5m.nc"
"$b/bench/gen-program" 20000 > "$work/p20k.nc"

# median of RUNS timings of a command, in seconds
median() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}'
}

echo "1,000,000-line program: $(wc -c < "$work/p1m.nc") bytes"
t_wc=$(median wc -l "$work/p1m.nc")
t_floor=$(median "$b/bench/getline-floor" "$work/p1m.nc")
t_cli=$(median "$b/src/cli/mirelto-cli" -q -o "$work/out.MIN" "$work/p1m.nc")
# The same conversion written to a device, which is streamed to and never
# replaced: no temporary, no fsync, no rename.  Beside it the durable
# replace alone (the fsync and rename of an output of the same size), so
# that the conversion's own figure is seen apart from the disk's.
t_null=$(median "$b/src/cli/mirelto-cli" -q -o /dev/null "$work/p1m.nc")
t_replace=$("$b/bench/durable-replace" "$work/out.MIN" "$runs")
t_win=$(median "$b/bench/window-convert" "$work/p1m.nc")
printf '| %-34s | %8s |\n' "what (median of $runs)" "seconds"
printf '| %-34s | %8s |\n' "----" "----"
printf '| %-34s | %8s |\n' "wc -l" "$t_wc"
printf '| %-34s | %8s |\n' "getline loop counting words" "$t_floor"
printf '| %-34s | %8s |\n' "mirelto-cli, file to file" "$t_cli"
printf '| %-34s | %8s |\n' "mirelto-cli, to /dev/null" "$t_null"
printf '| %-34s | %8s |\n' "fsync and rename of the output" "$t_replace"
printf '| %-34s | %8s |\n' "window (offscreen), file to file" "$t_win"
echo
printf 'mirelto-cli / getline floor: %.2f\n' "$(echo "$t_cli / $t_floor" | bc -l)"
printf 'to /dev/null / getline floor: %.2f\n' "$(echo "$t_null / $t_floor" | bc -l)"
printf 'window / mirelto-cli:        %.2f\n' "$(echo "$t_win / $t_cli" | bc -l)"
printf 'lines per second (cli):      %.0f\n' "$(echo "1000000 / $t_cli" | bc -l)"
echo
# The motion check beside a plain conversion of the same program, the two
# run in turn so that the machine's load falls on both alike.  The check
# exits 3 when it finds an unsafe block.
check_motion() { "$b/src/cli/mirelto-cli" -q --check-motion -o "$work/out.MIN" "$1" || [ $? -eq 3 ]; }
plains=() motions=()
for ((i = 0; i < runs; i++)); do
  plains+=("$(runs=1 median "$b/src/cli/mirelto-cli" -q -o "$work/out.MIN" "$work/p1m.nc")")
  motions+=("$(runs=1 median check_motion "$work/p1m.nc")")
done
middle() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}'; }
t_plain=$(middle "${plains[@]}")
t_motion=$(middle "${motions[@]}")
printf -- '--check-motion on p1m: %s s (plain conversion %s s, ratio %.2f)\n' "$t_motion" "$t_plain" \
  "$(echo "$t_motion / $t_plain" | bc -l)"
for f in p1m p5m; do
  kb=$( { /usr/bin/time -f %M "$b/src/cli/mirelto-cli" -q --check-motion -o "$work/out.MIN" "$work/$f.nc" || true; } 2>&1 | tail -1)
  echo "peak resident memory, --check-motion, $f: $((kb / 1024)) MiB"
done
echo
# The review window on the same program: from "Review…" to its first screen,
# and the slowest of a few scrolls and jumps (seconds; median of RUNS).
# Then "Review…" chosen while the review is still being read: the window up
# with its progress bar, and filled in.
opens=() scrolls=() ups=() fulls=()
for ((i = 0; i < runs; i++)); do
  read -r o s u f < <("$b/bench/review-open" "$work/p1m.nc" 2>/dev/null)
  opens+=("$o") scrolls+=("$s") ups+=("$u") fulls+=("$f")
done
mid() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}'; }
t_up=$(mid "${ups[@]}")
echo "review window, 1,000,000 lines: opens in $(mid "${opens[@]}") s; slowest scroll or jump $(mid "${scrolls[@]}") s"
echo "review window asked for while the review is read: up in $t_up s, filled in after $(mid "${fulls[@]}") s"
echo
# The review read as the window collects it (bench/ReviewRead.cpp) beside a
# plain conversion, the two run in turn; its peak memory.
reads=() converts=()
for ((i = 0; i < runs; i++)); do
  converts+=("$(runs=1 median "$b/src/cli/mirelto-cli" -q -o "$work/out.MIN" "$work/p1m.nc")")
  reads+=("$(runs=1 median "$b/bench/review-read" "$work/p1m.nc")")
done
t_read=$(middle "${reads[@]}")
t_conv=$(middle "${converts[@]}")
read_kb=$( { /usr/bin/time -f %M "$b/bench/review-read" "$work/p1m.nc" >/dev/null; } 2>&1 | tail -1)
printf 'review read on p1m: %s s (conversion %s s, ratio %.2f), peak resident memory %d MiB\n' "$t_read" "$t_conv" \
  "$(echo "$t_read / $t_conv" | bc -l)" "$((read_kb / 1024))"
echo
peak_kb=0
for f in p1m p5m; do
  kb=$( { /usr/bin/time -f %M "$b/src/cli/mirelto-cli" -q -o "$work/out.MIN" "$work/$f.nc"; } 2>&1 | tail -1)
  echo "peak resident memory, $f: $((kb / 1024)) MiB"
  if ((kb > peak_kb)); then peak_kb=$kb; fi
done
# --plot on the 1,000,000-line program: its time and peak memory (the plot
# keeps a bounded picture, not the moves).
t_plot=$(median "$b/src/cli/mirelto-cli" -q --plot="$work/p1m.svg" -o "$work/out.MIN" "$work/p1m.nc")
kb=$( { /usr/bin/time -f %M "$b/src/cli/mirelto-cli" -q --plot="$work/p1m.svg" -o "$work/out.MIN" "$work/p1m.nc"; } 2>&1 | tail -1)
echo "--plot on p1m: $t_plot s, peak resident memory $((kb / 1024)) MiB, SVG $(wc -c < "$work/p1m.svg") bytes"
echo
# Streaming to standard output against file to file, on the same program.
to_stdout() { "$b/src/cli/mirelto-cli" -q -o - "$work/p1m.nc" > "$work/out-stdout.MIN"; }
t_file=$(median "$b/src/cli/mirelto-cli" -q -o "$work/out.MIN" "$work/p1m.nc")
t_stdout=$(median to_stdout)
cmp -s "$work/out.MIN" "$work/out-stdout.MIN" || { echo "-o - gives other bytes than file to file"; exit 1; }
kb=$( { /usr/bin/time -f %M "$b/src/cli/mirelto-cli" -q -o - "$work/p1m.nc" > /dev/null; } 2>&1 | tail -1)
echo "-o - on p1m: $t_stdout s (file to file $t_file s, ratio $(printf '%.2f' "$(echo "$t_stdout / $t_file" | bc -l)")), peak resident memory $((kb / 1024)) MiB"
kb=$( { /usr/bin/time -f %M "$b/src/cli/mirelto-cli" -q - -o - < "$work/p1m.nc" > /dev/null; } 2>&1 | tail -1)
echo "standard input to -o - on p1m: peak resident memory $((kb / 1024)) MiB"
echo
ir=$(valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$b/src/cli/mirelto-cli" -q -o "$work/out.MIN" \
  "$work/p20k.nc" 2>&1 | awk '/refs:/ {gsub(",", "", $NF); print $NF}')
echo "instructions per line (callgrind, 20,000 lines): $((ir / 20000))"
# The same program twice as long: the difference is the cost of a line with
# the start-up (loading, the digest's set-up, the options) left out.
"$b/bench/gen-program" 40000 > "$work/p40k.nc"
ir40=$(valgrind --tool=callgrind --callgrind-out-file="$work/cg40.out" "$b/src/cli/mirelto-cli" -q -o "$work/out.MIN" \
  "$work/p40k.nc" 2>&1 | awk '/refs:/ {gsub(",", "", $NF); print $NF}')
echo "instructions per line, start-up apart (40,000 lines less 20,000): $(((ir40 - ir) / 20000))"
echo

# The targets beside the figures measured above, in this one run.
target() { printf '| %-40s | %10s | %10s |\n' "$1" "$2" "$3"; }
target "target" "measured" "aim"
target "----" "----" "----"
target "file to file / getline loop" "$(printf '%.2f' "$(echo "$t_file / $t_floor" | bc -l)")" "<= 4.00"
target "standard output / getline loop" "$(printf '%.2f' "$(echo "$t_stdout / $t_floor" | bc -l)")" "-"
target "/dev/null / getline loop (no disk)" "$(printf '%.2f' "$(echo "$t_null / $t_floor" | bc -l)")" "-"
target "instructions per line (callgrind)" "$((ir / 20000))" "<= 3500"
target "the same, start-up apart" "$(((ir40 - ir) / 20000))" "-"
target "peak memory of a conversion (p1m, p5m)" "$((peak_kb / 1024)) MiB" "< 32 MiB"
target "review read / conversion (p1m)" "$(printf '%.2f' "$(echo "$t_read / $t_conv" | bc -l)")" "<= 3.00"
target "peak memory of the review read (p1m)" "$((read_kb / 1024)) MiB" "<= 100 MiB"
target "review window up, review still read" "$t_up s" "<= 0.50 s"
echo

echo "degenerate lines (seconds; an ordinary program of the same size beside each):"
python3 - "$work" <<'PY'
import sys
w = sys.argv[1]
mb = 1 << 20
open(f"{w}/g01.nc", "w").write("G01" * (mb // 3) + "\n")
open(f"{w}/open.nc", "w").write("(" * mb + "\n")
open(f"{w}/close.nc", "w").write("(OPEN\n" + ")" * mb + "\n")
open(f"{w}/pieces.nc", "w").write("X1(C)" * 100000 + "\n")
open(f"{w}/empty.nc", "w").write("\n" * 5000000)
PY
for f in g01 open close pieces empty; do
  size=$(wc -c < "$work/$f.nc")
  lines=$((size / 35 + 1))
  "$b/bench/gen-program" "$lines" > "$work/ordinary.nc"
  t=$(median "$b/src/cli/mirelto-cli" -q -o "$work/out.MIN" "$work/$f.nc")
  t_ord=$(median "$b/src/cli/mirelto-cli" -q -o "$work/out.MIN" "$work/ordinary.nc")
  printf '  %-8s %9d bytes  %7s s   ordinary: %7s s\n' "$f" "$size" "$t" "$t_ord"
done

echo
echo "encoding chain: generated programs read in the right encoding, and comments written back byte for byte:"
"$b/bench/encoding-chain"
