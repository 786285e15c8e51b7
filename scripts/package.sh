#!/usr/bin/env bash
# Builds TALVO and makes its Debian package in build/ (installing what is missing,
# dpkg-shlibdeps and file among it), and prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh package
log=build/logs/package.log
mkdir -p build/logs
if ! { cmake -S . -B build && cmake --build build -j "$(nproc)" && (cd build && cpack -G DEB); } >"$log" 2>&1; then
  echo "packaging failed:" >&2
  cat "$log" >&2
  exit 1
fi
ls build/talvo_*.deb
