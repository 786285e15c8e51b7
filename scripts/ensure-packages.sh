#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named on the command
# line, when any is missing. As root it runs apt-get; otherwise it prints the one line to run.
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev googletest libgtest-dev tmux procps valgrind clang libclang-rt-14-dev "$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
