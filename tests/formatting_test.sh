#!/usr/bin/env bash
# Every C++ file follows .clang-format, so that a change's diff holds only what it changes.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src tests fuzz bench \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
clang-format --dry-run -Werror "${files[@]}"
echo "${#files[@]} files as .clang-format writes them"
