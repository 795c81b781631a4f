#!/usr/bin/env bash
# Runs the capture harness into a fresh folder and expects one non-empty PNG for every picture it lists.
set -euo pipefail
capture="$1"
out="$2"
rm -rf "$out"
"$capture" --out "$out" >/dev/null
missing=0
while read -r name; do
  file="$out/$name.png"
  if [ ! -s "$file" ] || [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    echo "no picture for $name"; missing=1
  fi
done < <("$capture" --list)
[ "$(ls "$out" | wc -l)" -eq "$("$capture" --list | wc -l)" ] || { echo "unexpected files in $out"; missing=1; }
exit "$missing"
