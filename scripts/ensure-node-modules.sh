#!/usr/bin/env bash
# The browser tests' modules from the npm registry (puppeteer-core, which drives Debian's
# Chromium and downloads no browser), as tests/designer/package-lock.json pins them, into
# FOLDER/node_modules; nothing is done when they are there for the same lock.
set -euo pipefail
folder=$1
here=$(cd "$(dirname "$0")/.." && pwd)
lock=$here/tests/designer/package-lock.json
mkdir -p "$folder"
if cmp -s "$lock" "$folder/package-lock.json" && [ -d "$folder/node_modules/puppeteer-core" ]; then exit 0; fi
cp "$here/tests/designer/package.json" "$lock" "$folder/"
# The system's authorities, which hold any a machine adds (a proxy's), in place of node's own.
cafile=()
[ -f /etc/ssl/certs/ca-certificates.crt ] && cafile=(--cafile=/etc/ssl/certs/ca-certificates.crt)
(cd "$folder" && npm ci --no-audit --no-fund --loglevel=error "${cafile[@]}")
