#!/usr/bin/env bash
# Installs the Debian packages that are missing: `build` for what the program needs to
# build and run, `package` for that and what makes its .deb, `test` for those and what the
# tests need, `ci` for all that and what makes a fresh Debian root; further names are
# added. As root it runs apt-get; otherwise it prints the command to run as root.
set -euo pipefail

purpose=${1:-test}
shift || true
build=(g++ cmake make pkg-config libncurses-dev libcli11-dev nlohmann-json3-dev libcairo2-dev libfreetype-dev
       libdxflib-dev fonts-dejavu-core libpaper-dev libcups2-dev libtomlplusplus-dev libcpp-httplib-dev
       libocct-modeling-algorithms-dev libocct-data-exchange-dev)
# cpack reads the binary with file and its dependencies with dpkg-shlibdeps.
packaging=(file dpkg-dev)
tests=(lintian locales librecad inkscape googletest libgtest-dev tmux procps valgrind clang clang-format libclang-rt-14-dev python3 mandoc man-db
       poppler-utils librsvg2-bin python3-ezdxf python3-pil chromium iproute2 util-linux linuxcnc-uspace
       cups cups-client cups-filters strace freecad-python3 admesh)
case "$purpose" in
  build) packages=("${build[@]}" "$@") ;;
  package) packages=("${build[@]}" "${packaging[@]}" "$@") ;;
  test) packages=("${build[@]}" "${packaging[@]}" "${tests[@]}" "$@") ;;
  ci) packages=("${build[@]}" "${packaging[@]}" "${tests[@]}" mmdebstrap "$@") ;;
  *) echo "usage: $0 build|package|test|ci [package ...]" >&2; exit 2 ;;
esac

# The browser tests' node and npm: Debian's, unless the machine has its own.
if [ "$purpose" = test ] || [ "$purpose" = ci ]; then
  if [ "${TALVO_LIST_ONLY:-}" = 1 ] || ! command -v npm >/dev/null 2>&1; then packages+=(nodejs npm); fi
fi

if [ "${TALVO_LIST_ONLY:-}" = 1 ]; then  # the packages asked for, for scripts/package-figures.sh
  echo "${packages[*]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  # apt's own output goes to the log; one line here says what is installed and how long it took.
  log=${TALVO_INSTALL_LOG:-$(cd "$(dirname "$0")/.." && pwd)/build/logs/install.log}
  mkdir -p "$(dirname "$log")"
  start=$SECONDS
  printf 'installing %d packages and what they need (apt-get, its output in %s) ... ' ${#missing[@]} "$log"
  if ! { apt-get update && DEBIAN_FRONTEND=noninteractive $install; } >>"$log" 2>&1; then
    echo "failed"
    tail -n 20 "$log" >&2
    echo "installing ${missing[*]} failed; see $log" >&2
    exit 1
  fi
  echo "done in $((SECONDS - start)) s"
else
  echo "Missing packages: ${missing[*]}" >&2
  if command -v sudo >/dev/null 2>&1; then
    echo "Install them with: sudo apt-get update && sudo $install" >&2
  else
    echo "Install them as root with: su -c 'apt-get update && $install'" >&2
  fi
  exit 1
fi
