#!/usr/bin/env bash
# The designer's page in Chromium, inside a network namespace with only loopback up: the
# server and the browser both on 127.0.0.1, and nothing can leave the machine.
# page_session.sh TALVO NODE_MODULES [PICTURES]: the examples beside the tests
set -euo pipefail
talvo=$(realpath "$1")
modules=$(realpath "$2")
pictures=${3:+$(realpath "$3")}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The script beside its modules, as node finds them: in the work folder, linked.
ln -s "$modules" "$work/node_modules"
cp "$here/page_session.mjs" "$work/"
mkdir "$work/run"
unshare --net bash -c 'ip link set lo up && exec node "$0" "$1" "$2" "$3" "$4"' "$work/page_session.mjs" "$talvo" \
  "$here/../../examples" "$work/run" "$pictures"
