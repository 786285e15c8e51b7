#!/usr/bin/env bash
# Installs as a user would: `cmake --install` into a temporary prefix, the man page
# rendered and linted, and the .deb built, its contents and dependencies read, checked by
# lintian, unpacked into a temporary root and its `talvo frets` run from there. A failing
# step shows its own output.
set -u
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
[ -x "$work/prefix/bin/talvo" ] || fail "no bin/talvo under the prefix"
page="$work/prefix/share/man/man1/talvo.1.gz"
[ -f "$page" ] || fail "no share/man/man1/talvo.1.gz under the prefix"
# Warnings and errors: the page names its own system in .Os, which mandoc only remarks on.
lint=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint: $lint"
[ -z "$lint" ] || fail "mandoc -T lint warns: $lint"
rendered=$(MANWIDTH=80 man -l "$page" 2>&1)
# A macro not at the start of its line shows as text: ". Cm json".
grep -nE '(^|[ (])\.(Cm|Fl|Ar|Ql|It|Pa|Dl|Op) ' <<<"$rendered" && fail "the rendered man page shows a macro as text"
grep -q "BSD  " <<<"$(tail -n 2 <<<"$rendered")" && fail "the rendered man page's footer names BSD, not TALVO"
grep -q "nut=a,end=b," <<<"$rendered" || fail "the rendered man page breaks the overhang's nut=a,end=b"
for text in "talvo frets --scale length" "EXIT STATUS" "--units unit" "EXAMPLES"; do
  grep -qF -- "$text" <<<"$rendered" || fail "the rendered man page lacks [$text]"
done
"$work/prefix/bin/talvo" frets --scale 25.5in --format csv | grep -q '^12,12,12,12.75,' || fail "the installed talvo frets gave no table"

packaging=$(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" 2>&1) || fail "cpack -G DEB failed: $packaging"
package=$(ls "$work"/talvo_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || { fail "no .deb was made"; exit 1; }
contents=$(dpkg-deb -c "$package" | awk '{print $NF}' | grep -v '/$')
expected=(./usr/bin/talvo ./usr/libexec/talvo/talvo-designer ./usr/libexec/talvo/talvo-solid ./usr/share/bash-completion/completions/talvo ./usr/share/doc/talvo/changelog.gz
          ./usr/share/doc/talvo/copyright ./usr/share/man/man1/talvo.1.gz)
[ "$contents" = "$(printf '%s\n' "${expected[@]}")" ] || fail "the .deb holds [$contents]"
depends=$(dpkg-deb -f "$package" Depends)
for needed in libc6 libtinfo6 libcairo2 libfreetype6 fonts-dejavu-core libocct-data-exchange-7.6; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "the .deb does not depend on $needed: $depends"
done
grep -q -- '-dev' <<<"$depends" && fail "the .deb depends on a build package: $depends"
description=$(dpkg-deb -f "$package" Description)
[ "$(wc -l <<<"$description")" -gt 2 ] || fail "the .deb has no extended description: $description"
# Errors and warnings only: lintian's informational tags are advice.
# In a temporary folder of the test's own: lintian leaves its mldbm-elf-* files in TMPDIR.
mkdir "$work/lintian-tmp"
findings=$(TMPDIR="$work/lintian-tmp" lintian --fail-on error,warning "$package" 2>&1) ||
  fail "lintian: $findings"
grep -E '^[EW]: ' <<<"$findings" && fail "lintian reports errors or warnings"
dpkg -x "$package" "$work/root" || fail "the .deb did not unpack"
rows=$("$work/root/usr/bin/talvo" frets --config d --frets short --scale 25-1/2in --format csv | wc -l)
[ "$rows" = 16 ] || fail "talvo frets from the unpacked .deb gave $rows lines, not 16"

[ "$failures" -eq 0 ] && echo "installed, packaged and run from the package"
exit $((failures > 0))
