#!/usr/bin/env bash
# Prints what the failed tests of the last CTest run in a build folder said about their failure,
# so it stands at the end of a long run's output, beside the summary that names them.
#   scripts/failed-tests.sh build
# For each failed test: its GoogleTest failures ("file:line: Failure" and the lines after it up
# to the next GoogleTest line), a sanitizer's report, or, when it printed neither (a crash, a
# time-out), the last lines it printed.
set -euo pipefail
LOG="${1:?build folder}/Testing/Temporary/LastTest.log"
[ -f "$LOG" ] || exit 0
awk '
  function flush(   i, lShown, lInBlock) {
    print "== test.sh: " sName " failed:"
    lShown = 0
    lInBlock = 0
    for (i = 1; i <= lCount && lShown < 60; ++i) {
      if (vLines[i] ~ /: Failure$/ || vLines[i] ~ /(AddressSanitizer|LeakSanitizer|ThreadSanitizer|runtime error):/) lInBlock = 1
      else if (vLines[i] ~ /^\[ *[A-Z]+ *\]/) lInBlock = 0
      if (lInBlock) { print "  " vLines[i]; ++lShown }
    }
    if (lShown == 0)
      for (i = (lCount > 20 ? lCount - 19 : 1); i <= lCount; ++i) print "  " vLines[i]
  }
  /^[0-9]+\/[0-9]+ Testing: / { sName = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", sName); lCount = 0; lOutput = 0; lEnded = 0; next }
  /^Output:$/ { lOutput = 1; getline; next }
  /^<end of output>$/ { lOutput = 0; lEnded = 1; next }
  lOutput { vLines[++lCount] = $0; next }
  lEnded && /^Test (Passed|Failed|Timeout|time out)/ { if ($0 !~ /^Test Passed/) flush(); lEnded = 0; next }
  lEnded && /^-+$/ { next }
  lEnded && /^Test time = / { next }
  lEnded && !/^Test Passed/ && /^[A-Z]/ { flush(); lEnded = 0 }
' "$LOG"
