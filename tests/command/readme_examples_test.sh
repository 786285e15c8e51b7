#!/usr/bin/env bash
# Every `talvo ...` example in the README and the guides in doc/ run exactly as written,
# in their order, from one folder laid out
# like the project's root (its examples/), with the built talvo first on the path: each
# exits 0, and each -o file it names is written and not empty.
set -u
talvo=$(realpath "$1")
source_dir=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$talvo" "$work/bin/talvo"
ln -s "$source_dir/examples" "$work/examples"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

examples=$(sed -n 's/^    \(talvo .*\)$/\1/p' "$source_dir/README.md" "$source_dir"/doc/*.md)
[ "$(wc -l <<<"$examples")" -ge 30 ] || fail "the README and doc/ have too few talvo examples: [$examples]"
while IFS= read -r example; do
  if [[ $example == "talvo serve"* ]]; then  # runs until stopped: on a loopback of its own, stopped once it has said where
    output=$(cd "$work" && PATH="$work/bin:$PATH" unshare --net bash -c 'ip link set lo up && timeout -s TERM 3 bash -c "$0"' \
      "$example" 2>&1 </dev/null)
    grep -q "the designer is at http://127.0.0.1:[0-9]*/" <<<"$output" || fail "[$example] said: $(head -n 3 <<<"$output")"
    continue
  fi
  output=$(cd "$work" && PATH="$work/bin:$PATH" bash -c "$example" 2>&1 </dev/null) ||
    { fail "[$example] exited $?: $(head -n 3 <<<"$output")"; continue; }
  written=$(sed -n 's/.* -o \([^ ]*\).*/\1/p' <<<"$example")
  [ -z "$written" ] || [ -s "$work/$written" ] || fail "[$example] wrote no $written"
done <<<"$examples"

[ "$failures" -eq 0 ] && echo "every example of the README and doc/ ran as written"
exit $((failures > 0))
