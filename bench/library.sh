#!/usr/bin/env bash
# A program library in one run: a tree of at least 200 programs made from the
# shared corpus, converted with -j 1 and with -j 2; both times, their ratio,
# and the peak memory of -j 2.  Then many small programs in one flat folder
# against as many spread over 100 folders: a run must stay linear in the
# number of files, however they are filed.
# Usage: bash bench/library.sh [RUNS [SMALL_FILES]]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}"
small_files="${2:-10000}"
corpus="${MIRELTO_CORPUS:-../shared/corpus}"

bash scripts/deps.sh
dpkg-query -W -f='${Status}' time 2>/dev/null | grep -q "install ok installed" ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMIRELTO_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null
cli=build-bench/src/cli/mirelto-cli
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Four copies of every corpus program that reads as UTF-8, in shop-like
# folders: by machine, then by customer.
files=0
for copy in 1 2 3 4; do
  while IFS=$'\t' read -r name _ _ _ _ _ _ note; do
    [[ "$note" == *non-UTF-8* ]] && continue
    dir="$work/lib/machine$copy/customer$((files % 5))"
    mkdir -p "$dir"
    cp "$corpus/$name" "$dir/$name"
    files=$((files + 1))
  done < <(tail -n +2 "$corpus/MANIFEST.tsv")
done
chosen=$("$cli" -r "$work/lib" --output-dir "$work/out" --summary-json "$work/s.json" -q && \
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["converted"], d["failed"], d["lines"])' "$work/s.json")
read -r converted failed lines <<< "$chosen"
echo "library: $files files copied, $converted converted, $failed failed, $lines lines"

# median of RUNS timings of a library run with the given job count, in seconds
median_run() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out"
    local start end
    start=$(date +%s.%N)
    "$cli" -q -r -j "$1" --output-dir "$work/out" "$work/lib"
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}'
}

t1=$(median_run 1)
cp -r "$work/out" "$work/out-j1"
t2=$(median_run 2)
diff -r -q "$work/out-j1" "$work/out" >/dev/null || { echo "-j 2 gives other bytes than -j 1"; exit 1; }
# CPU seconds of one run each: on a busy machine, elapsed time alone hides
# whether the two jobs really ran side by side.
cpu() { { /usr/bin/time -f "%e %U %S" "$cli" -q -r -j "$1" --output-dir "$work/out" "$work/lib"; } 2>&1 | tail -1 |
  awk '{printf "%.2f s elapsed, %.2f s CPU", $1, $2 + $3}'; }
echo "one run -j 1: $(cpu 1); -j 2: $(cpu 2); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
kb=$( { /usr/bin/time -f %M "$cli" -q -r -j 2 --output-dir "$work/out" "$work/lib"; } 2>&1 | tail -1)
printf '| %-28s | %8s |\n' "library run (median of $runs)" "seconds"
printf '| %-28s | %8s |\n' "----" "----"
printf '| %-28s | %8s |\n' "-j 1" "$t1"
printf '| %-28s | %8s |\n' "-j 2" "$t2"
echo
printf -- '-j 1 / -j 2: %.2f\n' "$(echo "$t1 / $t2" | bc -l)"
echo "peak resident memory, -j 2: $((kb / 1024)) MiB"

# The flat folder against the spread one: the same small program, the same
# number of files.
python3 - "$work" "$small_files" <<'PY'
import os, sys
work, count = sys.argv[1], int(sys.argv[2])
program = "%\nO1000\nG90G54G0X0.Y0.\nT1M6\nG43H1Z50.\nG01X10.Y10.F100.\nG02X20.Y20.R10.\nG28\nM30\n%\n"
for i in range(count):
    for folder in (os.path.join(work, "flat"), os.path.join(work, "spread", "d%02d" % (i % 100))):
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "P%05d.NC" % i), "w") as f:
            f.write(program)
PY
# elapsed, user and system seconds of one run over the folder
small_run() {
  find "$work/$1" -name '*.MIN' -delete
  { /usr/bin/time -f "%e %U %S" "$cli" -q -r -j 2 "$work/$1"; } 2>&1 | tail -1
}
read -r flat_e flat_u flat_s <<< "$(small_run flat)"
read -r spread_e spread_u spread_s <<< "$(small_run spread)"
echo
printf '| %-32s | %8s | %8s | %8s |\n' "$small_files small files, -j 2" "elapsed" "user" "system"
printf '| %-32s | %8s | %8s | %8s |\n' "----" "----" "----" "----"
printf '| %-32s | %8s | %8s | %8s |\n' "one flat folder" "$flat_e" "$flat_u" "$flat_s"
printf '| %-32s | %8s | %8s | %8s |\n' "spread over 100 folders" "$spread_e" "$spread_u" "$spread_s"
echo
printf -- 'flat / spread: %.2f elapsed, %.2f CPU (the aim: at most 1.20)\n' "$(echo "$flat_e / $spread_e" | bc -l)" \
  "$(echo "($flat_u + $flat_s) / ($spread_u + $spread_s)" | bc -l)"
# Each small file's output is made durable (fsync, then rename): on a disk
# that syncs slowly, that is most of the elapsed time of both.
