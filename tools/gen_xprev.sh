#!/usr/bin/env bash
# Draws dist/dat/xprev1.jpg, the sample camera picture of the HTML preview
# (320x240), with ImageMagick. Run from the source root.
set -euo pipefail
convert -size 320x240 gradient:'#2080c0-#103050' -fill '#e0e0e0' -draw "rectangle 40,150 280,200" \
  -fill '#c04020' -draw "circle 160,90 160,50" -quality 85 dist/dat/xprev1.jpg
