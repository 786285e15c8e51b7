#!/usr/bin/env bash
# The fuzz script fails when a fuzzer finds a fault: a target with a planted crash, leak
# and hang makes it exit 1 and name a reproducer that exists; with nothing planted it passes.
set -u
cd "$(dirname "$0")/../.."
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for fault in crash leak hang; do
  output=$(TALVO_PLANTED_FAULT=$fault scripts/fuzz.sh 60 planted_fault_fuzzer 2>&1)
  status=$?
  [ "$status" -eq 1 ] || fail "a planted $fault left the fuzz script at exit $status: $output"
  reproducer=$(sed -n 's/^reproduce with: [^ ]* //p' <<<"$output")
  [ -n "$reproducer" ] && [ -f "$reproducer" ] || fail "a planted $fault named no reproducer that exists: $output"
  rm -f "$reproducer"
done
output=$(scripts/fuzz.sh 2 planted_fault_fuzzer 2>&1) || fail "with nothing planted the fuzz script failed: $output"

[ "$failures" -eq 0 ] && echo "a planted crash, leak and hang each fail the fuzz script"
exit $((failures > 0))
