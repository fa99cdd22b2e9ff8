#!/usr/bin/env bash
# The end-to-end walk: the editor started under Xvfb with the accessibility
# bus, on a program folder of its own, driven by walk.py.
# Arguments: the folder of the built programs, the source folder.
set -euo pipefail
BIN=$1
SRC=$2
work=$(mktemp -d /tmp/qzwalk.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "${QZ_WALK_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# The program folder: the shipped files, a second design to add, the demo as
# the last project.
app="$work/app"
cp -r "$SRC/dist" "$app"
cp -r "$app/designs/standard" "$app/designs/zweit"
sed -i 's/^1|Standard|Standard-Client (800x600)|/1|Zweit|Zweiter Client (800x600)|/' "$app/designs/zweit/client.qzc"
printf 'lastproject=%s\r\n' "$app/proj/Demo.qz3" > "$app/dat/exp.txt"

# Texts the walk looks for, from the language file and the editor bar.
export QZ_NOT_BUILT_TEXT=$(sed -n 's:.*<field id="not_built">\(.*\)</field>.*:\1:p' "$app/dat/lang.xml" | head -1)
bar=$(iconv -f CP1252 -t UTF-8 "$app/dat/outbar.txt")
export QZ_BAR_GROUPS=$(printf '%s\n' "$bar" | sed -n 's/^\([1-9]\)=\(.*\)$/\2/p' | paste -sd'|')
# Entries 103 and 112 are hidden without their project flags.
export QZ_BAR_ENTRIES=$(printf '%s\n' "$bar" | awk -F, '!/^#/ && NF>=5 && $3!=103 && $3!=112 {print $5}' | tr -d '\r' | paste -sd'|')
export QZ_DUPLICATE_TEXT=$(sed -n 's:.*<msg id="126">\(.*\)</msg>.*:\1:p' "$app/dat/lang.xml" | head -1)
export QZ_BAR_COUNT=$(printf '%s\n' "$QZ_BAR_ENTRIES" | tr '|' '\n' | grep -c .)

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

export QZ_PROGRAM_FOLDER="$app/"
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
unset QZ_UNATTENDED
export BIN app work
rc=0
dbus-run-session -- bash -c '
  set -u
  launcher=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -1)
  "$launcher" --launch-immediately &
  bus=$!
  sleep 1
  "$BIN/tqztav21" >"$work/app.log" 2>&1 &
  prog=$!
  timeout 720 /usr/bin/python3 "$(dirname "$0")/walk.py"
  rc=$?
  # The program ends after the walk closed it; otherwise that is a failure.
  for _ in $(seq 50); do kill -0 $prog 2>/dev/null || break; sleep 0.1; done
  if kill -0 $prog 2>/dev/null; then echo "FAIL the editor is still running after Exit"; kill $prog; rc=1; fi
  kill $bus 2>/dev/null
  exit $rc
' "$SRC/tests/e2e/walk.sh" || rc=$?
# Saved on closing: the project file changed, and holds the client, the two
# objects and the watch and central the walk added.
if cmp -s "$app/proj/Demo.qz3" "$SRC/dist/proj/Demo.qz3"; then
  echo "FAIL closing with saving left the project file as it was"
  rc=1
fi
if ! grep -a -q '^10005|[0-9]*|Zweit|' "$app/proj/Demo.qz3"; then
  echo "FAIL the added client was not saved"
  rc=1
fi
for caption in "Licht Flur" "Licht Bad"; do
  # Field 3 the caption, field 15 the group address.
  if ! grep -a -q -E "^11002\|[0-9]+\|$caption\|([^|]*\|){11}1/2/3\|" "$app/proj/Demo.qz3"; then
    echo "FAIL the object $caption on 1/2/3 was not saved"
    rc=1
  fi
done
for type in 11003 11004; do
  if ! grep -a -q -E "^$type\|0\|[0-9]+\|" "$app/proj/Demo.qz3"; then
    echo "FAIL the $type line the walk added was not saved"
    rc=1
  fi
done
exit $rc
