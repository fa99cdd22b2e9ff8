#!/usr/bin/env bash
# Generates the spoken PIN prompts of dist/pin/<language>/ as raw 8 kHz A-law
# audio (mono, 8 bit), the format of an ISDN line: vPin.isdn asks for the
# PIN, v0.isdn .. v9.isdn speak the digits. Needs espeak-ng and sox (only
# here; the build and the tests use the committed files).
set -euo pipefail
cd "$(dirname "$0")/.."
lang=${1:-deutsch}
voice=${2:-de}
out=dist/pin/$lang
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

say() { # text file
    espeak-ng -v "$voice" -s 140 -w "$tmp/say.wav" "$1"
    sox "$tmp/say.wav" -t raw -r 8000 -c 1 -e a-law -b 8 "$out/$2" norm -3
}

say "Bitte PIN eingeben" vPin.isdn
digits=(null eins zwei drei vier fünf sechs sieben acht neun)
for d in 0 1 2 3 4 5 6 7 8 9; do
    say "${digits[$d]}" "v$d.isdn"
done
ls -l "$out"
