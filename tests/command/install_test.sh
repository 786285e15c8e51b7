#!/usr/bin/env bash
# Installs as a user would: `cmake --install` into a temporary prefix, the man page
# rendered and linted, and the .deb built, its contents and dependencies read, unpacked
# into a temporary root and its `talvo frets` run from there.
set -u
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
[ -x "$work/prefix/bin/talvo" ] || fail "no bin/talvo under the prefix"
page="$work/prefix/share/man/man1/talvo.1"
[ -f "$page" ] || fail "no share/man/man1/talvo.1 under the prefix"
lint=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint: $lint"
[ -z "$lint" ] || fail "mandoc -T lint warns: $lint"
rendered=$(MANWIDTH=80 man -l "$page" 2>&1)
for text in "talvo frets --scale length" "EXIT STATUS" "--units unit" "EXAMPLES"; do
  grep -qF -- "$text" <<<"$rendered" || fail "the rendered man page lacks [$text]"
done
"$work/prefix/bin/talvo" frets --scale 25.5in --format csv | grep -q '^12,12,12,12.75,' || fail "the installed talvo frets gave no table"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null 2>&1) || fail "cpack -G DEB failed"
package=$(ls "$work"/talvo_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || { fail "no .deb was made"; exit 1; }
contents=$(dpkg-deb -c "$package" | awk '{print $NF}' | grep -v '/$')
[ "$contents" = "$(printf '%s\n' ./usr/bin/talvo ./usr/share/man/man1/talvo.1)" ] || fail "the .deb holds [$contents]"
depends=$(dpkg-deb -f "$package" Depends)
grep -qE 'libtinfo6|libncursesw6' <<<"$depends" || fail "the .deb does not depend on the ncurses runtime: $depends"
grep -q -- '-dev' <<<"$depends" && fail "the .deb depends on a build package: $depends"
dpkg -x "$package" "$work/root" || fail "the .deb did not unpack"
rows=$("$work/root/usr/bin/talvo" frets --config d --frets short --scale 25-1/2in --format csv | wc -l)
[ "$rows" = 16 ] || fail "talvo frets from the unpacked .deb gave $rows lines, not 16"

[ "$failures" -eq 0 ] && echo "installed, packaged and run from the package"
exit $((failures > 0))
