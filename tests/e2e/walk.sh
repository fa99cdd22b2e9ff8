#!/usr/bin/env bash
# The end-to-end walk: the editor started under Xvfb with the accessibility
# bus, on a program folder of its own, driven by walk.py.
# Arguments: the folder of the built programs, the source folder, the folder
# for the screenshots of each step.
set -euo pipefail
BIN=$1
SRC=$2
source "$SRC/tests/e2e/session.sh"
qz_work qzwalk
# The screenshots of each step, kept for a person to look at.
export QZ_WALK_SHOTS=${3:-$work/shots}
rm -rf "$QZ_WALK_SHOTS"
mkdir -p "$QZ_WALK_SHOTS"

# The program folder: the shipped files, a second design to add, the demo as
# the last project.
qz_program_folder
cp -r "$app/designs/standard" "$app/designs/zweit"
sed -i 's/^1|Standard|Standard-Client (800x600)|/1|Zweit|Zweiter Client (800x600)|/' "$app/designs/zweit/client.qzc"
# The help viewer beside the editor, where F1 starts it.
ln -s "$BIN/hilfe" "$app/hilfe"
# The fixtures the walk imports.
export QZ_WALK_FIXTURES="$work/fixtures"
mkdir -p "$QZ_WALK_FIXTURES"
cp "$SRC/tests/objects/fixtures/printout.txt" "$SRC/tests/objects/fixtures/export.esf" \
   "$SRC/tests/e2e/fixtures/objekte.csv" "$QZ_WALK_FIXTURES/"

# Texts the walk looks for, from the language file and the editor bar.
export QZ_NOT_BUILT_TEXT=$(sed -n 's:.*<field id="not_built">\(.*\)</field>.*:\1:p' "$app/dat/lang.xml" | head -1)
bar=$(iconv -f CP1252 -t UTF-8 "$app/dat/outbar.txt")
export QZ_BAR_GROUPS=$(printf '%s\n' "$bar" | sed -n 's/^\([1-9]\)=\(.*\)$/\2/p' | paste -sd'|')
# Entries 103 and 112 are hidden without their project flags.
export QZ_BAR_ENTRIES=$(printf '%s\n' "$bar" | awk -F, '!/^#/ && NF>=5 && $3!=103 && $3!=112 {print $5}' | tr -d '\r' | paste -sd'|')
export QZ_DUPLICATE_TEXT=$(sed -n 's:.*<msg id="126">\(.*\)</msg>.*:\1:p' "$app/dat/lang.xml" | head -1)
export QZ_BAR_COUNT=$(printf '%s\n' "$QZ_BAR_ENTRIES" | tr '|' '\n' | grep -c .)

qz_display 1280x1024
# A German keyboard: typed umlauts and capitals come as a user types them.
setxkbmap de
export BIN SRC
rc=0
qz_on_bus '
  "$BIN/tqztav21" >"$work/app.log" 2>&1 &
  prog=$!
  timeout 1080 /usr/bin/python3 "$SRC/tests/e2e/walk.py"
  rc=$?
  # The program ends after the walk closed it; otherwise that is a failure.
  for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.1; done
  if kill -0 $prog 2>/dev/null; then echo "FAIL the editor is still running after Exit"; kill $prog; rc=1; fi
  exit $rc
' || rc=$?
# Saved on closing: the new project holds the client, the objects as typed
# and mended, the watch and central the walk added, the timer, all in
# Windows-1252.
project="$app/proj/Rundgang.qz3"
if [ ! -s "$project" ]; then
  echo "FAIL the new project Rundgang was not saved"
  exit 1
fi
export LC_ALL=C
if ! grep -a -q '^10005|[0-9]*|Zweit|' "$project"; then
  echo "FAIL the added client was not saved"
  rc=1
fi
for object in $'Licht K\xfcche|1/2/3' $'Rollo S\xfcd|1/2/7'; do
  caption=${object%|*}
  address=${object#*|}
  # Field 3 the caption, field 15 the group address.
  if ! grep -a -q -E "^11002\|[0-9]+\|$caption\|([^|]*\|){11}$address\|" "$project"; then
    echo "FAIL the object $(printf '%s' "$caption" | iconv -f CP1252 -t UTF-8) on $address was not saved"
    rc=1
  fi
done
for type in 11003 11004; do
  if ! grep -a -q -E "^$type\|0\|[0-9]+\|" "$project"; then
    echo "FAIL the $type line the walk added was not saved"
    rc=1
  fi
done
if ! grep -a -q $'Uhr K\xfcche' "$project"; then
  echo "FAIL the timer was not saved"
  rc=1
fi
echo "screenshots in $QZ_WALK_SHOTS"
exit $rc
