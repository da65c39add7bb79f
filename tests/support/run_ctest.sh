#!/usr/bin/env bash
# Runs the tests of one ctest preset for `make test` and prints what a person reads of them: one
# line per suite (the first part of a test's name: host, library, script, ...), each failed test
# with its output, and ctest's own closing lines. ctest's whole report goes to LOG.
#
# Usage: run_ctest.sh PRESET LOG [CTEST-OPTION...]
set -uo pipefail

if (( $# < 2 )); then
  echo "usage: run_ctest.sh PRESET LOG [CTEST-OPTION...]" >&2
  exit 2
fi
preset=$1
log=$2
shift 2

# Keyboard mode is off unless a test asks for it, whatever the caller's own environment says.
unset QX_KEYBOARD QX_LOOK
mkdir -p "$(dirname "$log")"
echo "run_ctest: running the $preset tests; ctest's whole report goes to $log"
ctest --preset "$preset" --output-on-failure "$@" >"$log" 2>&1
status=$?

# A result line reads "  12/305 Test  #12: NAME ......   Passed    0.01 sec"; a failed one has
# "***Failed", "***Timeout", "***Exception: ..." or "***Not Run" where "Passed" stands. With
# --output-on-failure ctest writes a failed test's output right below its result line.
awk -v preset="$preset" -v status="$status" '
  function flush() { if (current != "") { output[current] = block; current = "" } }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    flush()
    name = $4
    rest = $0
    sub(/^.*#[0-9]+: [^ ]+ /, "", rest)
    sub(/^[ .]*/, "", rest)
    sub(/ +[0-9.]+ sec$/, "", rest)
    sub(/^\*+/, "", rest)
    secs = $(NF - 1)
    suite = name
    sub(/\/.*/, "", suite)
    if (!(suite in count)) order[++suites] = suite
    count[suite]++
    time[suite] += secs
    if (rest == "Passed") passed[suite]++
    else if (rest ~ /Skipped/) skipped[suite]++
    else {
      failed[suite]++
      failures[++nfail] = name
      how[name] = rest
      current = name
      block = ""
    }
    next
  }
  /^ *Start +[0-9]+: / { flush(); next }
  /^[0-9]+% tests passed/ { flush(); closing = 1 }
  closing && /^Label Time Summary:/ { labels = 1; next }
  closing && labels { if ($0 == "") labels = 0; next }
  closing { tail = tail $0 "\n"; next }
  current != "" { block = block $0 "\n"; next }
  { other = other $0 "\n" }
  END {
    flush()
    for (i = 1; i <= suites; i++)
      for (j = i + 1; j <= suites; j++)
        if (order[j] < order[i]) { t = order[i]; order[i] = order[j]; order[j] = t }
    printf "\nsuites of the %s tests:\n", preset
    for (i = 1; i <= suites; i++) {
      s = order[i]
      line = sprintf("%d passed", passed[s])
      if (failed[s]) line = line sprintf(", %d FAILED", failed[s])
      if (skipped[s]) line = line sprintf(", %d skipped", skipped[s])
      printf "  %-10s %-30s %8.2f s\n", s, line, time[s]
    }
    for (i = 1; i <= nfail; i++) {
      printf "\n---- FAILED: %s (%s) ----\n%s", failures[i], how[failures[i]], output[failures[i]]
    }
    # When ctest stopped before running anything (a test program that cannot be listed, say),
    # what it said is all there is to show.
    if (status != 0 && nfail == 0) printf "\n%s", other
    printf "\n%s", tail
  }
' "$log"
exit "$status"
