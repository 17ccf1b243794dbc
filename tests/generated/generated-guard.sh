#!/usr/bin/env bash
# Converts generated programs of several sizes and seeds (the sizes around
# the interpreter's re-seed points among them) and compares the SHA-256 of
# each output with the one recorded for it, so that a change meant to leave
# the output alone shows at once where it does not.
#
#   generated-guard.sh CLI GENERATOR HASHES           check
#   generated-guard.sh CLI GENERATOR HASHES --update  record the outputs as expected
#
# HASHES holds one program per line: LINES SEED OPTION-OR-"-" SHA256.
set -euo pipefail
cli="$1" generator="$2" hashes="$3" mode="${4:-check}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

actual="$work/actual"
while read -r lines seed option _; do
  [[ -z "$lines" || "$lines" == \#* ]] && continue
  "$generator" "$lines" "$seed" > "$work/program.nc"
  options=(-q)
  [[ "$option" != "-" ]] && options+=("$option")
  if "$cli" "${options[@]}" -o "$work/program.MIN" "$work/program.nc" 2>"$work/stderr"; then
    sum="$(sha256sum < "$work/program.MIN" | cut -d' ' -f1)"
  else
    sum="failed(exit $?)"
  fi
  printf '%s %s %s %s\n' "$lines" "$seed" "$option" "$sum" >> "$actual"
done < <(grep -v '^#' "$hashes")

if [[ "$mode" == --update ]]; then
  { grep '^#' "$hashes"; cat "$actual"; } > "$work/new" && cp "$work/new" "$hashes"
  echo "generated-guard: recorded $(wc -l < "$actual") outputs in $hashes"
  exit 0
fi

if ! diff -u --label expected --label actual <(grep -v '^#' "$hashes") "$actual"; then
  echo "generated-guard: the outputs above differ from the recorded ones" >&2
  exit 1
fi
echo "generated-guard: $(wc -l < "$actual") outputs as recorded"
