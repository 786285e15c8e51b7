#!/usr/bin/env bash
# Renders the README's pictures from the build's own binary: the first page of a template,
# doc/template-page-1.png, and a whole fanned board, doc/fanned-board.png.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build --target talvo -j "$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/talvo frets --config modified --frets long --scale 25-1/2in --kerf 0.6mm --paper letter --format pdf -o "$work/template.pdf"
pdftoppm -r 60 -f 1 -l 1 -png -singlefile "$work/template.pdf" doc/template-page-1
build/talvo frets --scale 25.5in --bass-scale 27in --perpendicular 7 --frets 24 --overhang 3mm --board-end 6mm \
  --markers guitar --gauges 0.046in,0.036in,0.026in,0.017in,0.013in,0.010in --spacing proportional --kerf 0.6mm \
  --format svg -o "$work/fanned.svg"
rsvg-convert --dpi-x 30 --dpi-y 30 -b white -o doc/fanned-board.png "$work/fanned.svg"
echo "doc/template-page-1.png doc/fanned-board.png"
