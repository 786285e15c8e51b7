#!/usr/bin/env bash
# Renders the first page of a template, made by the build's own binary, as the README's
# picture: doc/template-page-1.png.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build --target talvo -j "$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/talvo frets --config modified --frets long --scale 25-1/2in --kerf 0.6mm --paper letter --format pdf -o "$work/template.pdf"
pdftoppm -r 60 -f 1 -l 1 -png -singlefile "$work/template.pdf" doc/template-page-1
echo "doc/template-page-1.png"
