#!/usr/bin/env bash
# Converts every program of the shared corpus with mirelto-cli and compares
# the SHA-256 of each output with the one recorded for it, so that any change
# of an output byte names the programs it touches.
#
#   corpus-guard.sh CLI CORPUS HASHES           check
#   corpus-guard.sh CLI CORPUS HASHES --update  record the outputs as expected
#
# Every program is converted with the default options, as a user would.
set -euo pipefail
cli="$1" corpus="$2" hashes="$3" mode="${4:-check}"

if [[ ! -f "$corpus/MANIFEST.tsv" ]]; then
  echo "corpus-guard: no corpus at $corpus (MANIFEST.tsv missing); the corpus is needed to check the outputs" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

actual="$work/actual.sha256"
while IFS=$'\t' read -r name _; do
  options=(-q)
  cp "$corpus/$name" "$work/input"
  if "$cli" "${options[@]}" -o "$work/output.MIN" "$work/input" 2>"$work/stderr"; then
    printf '%s  %s\n' "$(sha256sum <"$work/output.MIN" | cut -d' ' -f1)" "$name" >>"$actual"
  else
    printf 'failed(exit %s)  %s\n' "$?" "$name" >>"$actual"
  fi
  rm -f "$work/output.MIN"
done < <(tail -n +2 "$corpus/MANIFEST.tsv")

if [[ "$mode" == --update ]]; then
  cp "$actual" "$hashes"
  echo "corpus-guard: recorded $(wc -l <"$hashes") outputs in $hashes"
  exit 0
fi

if ! diff -u --label expected --label actual "$hashes" "$actual"; then
  echo "corpus-guard: the outputs above differ from the recorded ones" >&2
  echo "corpus-guard: if an intended change made them, record them with scripts/update-corpus-hashes.sh" >&2
  exit 1
fi
echo "corpus-guard: $(wc -l <"$actual") programs give their recorded outputs"
