#!/usr/bin/env bash
# Converts every file of a folder with two builds of mirelto-cli and compares
# what each gives: exit code, messages, output bytes and review report.  A
# refactor or a speed-up must give the same on every file.
#
#   differential.sh CLI_BEFORE CLI_AFTER FOLDER [OPTIONS...]
set -euo pipefail
before="$1" after="$2" folder="$3"
shift 3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {  # run CLI NAME INPUT: leaves NAME.exit, NAME.err, NAME.out, NAME.report
  local cli="$1" name="$2" input="$3" code=0
  cp "$input" "$work/P.NC"
  # The same paths for both builds: the report and the messages name them.
  "$cli" -q ${options[@]+"${options[@]}"} --report="$work/P.report" -o "$work/P.MIN" "$work/P.NC" \
    2>"$work/$name.err" >/dev/null || code=$?
  echo "$code" >"$work/$name.exit"
  touch "$work/P.MIN" "$work/P.report"
  mv "$work/P.MIN" "$work/$name.out"
  mv "$work/P.report" "$work/$name.report"
}

options=("$@")
files=0 differing=0
for input in "$folder"/*; do
  [[ -f "$input" ]] || continue
  files=$((files + 1))
  run "$before" a "$input"
  run "$after" b "$input"
  for part in exit err out report; do
    if ! cmp -s "$work/a.$part" "$work/b.$part"; then
      echo "differential: $input: the $part differs" >&2
      differing=$((differing + 1))
      break
    fi
  done
  rm -f "$work"/a.* "$work"/b.*
done
echo "differential: $files files, $differing differ"
((differing == 0))
