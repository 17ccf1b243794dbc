#!/usr/bin/env bash
# Lists the includes between the folders of src/ and fails on an arrow that
# runs back up the layers, or on two files that include each other.
#
# The layers, from the bottom up; a folder may include its own files and
# those of the layers before it.  Folders of one layer ("interp motion":
# two readings of a block) stand side by side: neither includes the other.
set -euo pipefail
cd "$(dirname "$0")/../src"
layers=(util io naming nc "interp motion" convert compare review picture run library cli ui)

rank() {
  local i folder
  for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do [[ "$folder" == "$1" ]] && { echo "$i"; return; }; done
  done
  echo -1
}

status=0
declare -A arrows includes
while IFS= read -r line; do
  file="${line%%:*}"
  target="$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")"
  from="${file%%/*}" to="${target%%/*}"
  [[ "$target" == */* ]] || continue
  [[ -e "$to" ]] || continue  # generated headers and the like
  includes["${file%.*}>${target%.*}"]=1
  [[ "$from" == "$to" ]] && continue
  arrows["$from -> $to"]=$((${arrows["$from -> $to"]:-0} + 1))
  rf="$(rank "$from")" rt="$(rank "$to")"
  if ((rf < 0 || rt < 0)); then
    echo "check-layers: $from or $to is not in the list of layers ($file includes $target)" >&2
    status=1
  elif ((rt > rf)); then
    echo "check-layers: back arrow: $file includes $target ($from is below $to)" >&2
    status=1
  elif ((rt == rf)); then
    echo "check-layers: $file includes $target ($from and $to stand side by side)" >&2
    status=1
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' -E '^#include "' . | sed -E 's#^\./##; s/:[0-9]+:/:/')

# Two units (a header and its source) that include each other.
for pair in "${!includes[@]}"; do
  a="${pair%%>*}" b="${pair#*>}"
  [[ "$a" != "$b" && -n "${includes["$b>$a"]:-}" ]] || continue
  [[ "$a" < "$b" ]] || continue
  echo "check-layers: $a and $b include each other" >&2
  status=1
done

echo "Includes between folders (layers: ${layers[*]}):"
for arrow in "${!arrows[@]}"; do printf '  %-22s %4d\n' "$arrow" "${arrows[$arrow]}"; done | sort
exit "$status"
