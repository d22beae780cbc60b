#!/usr/bin/env bash
# Runs ctest in an address-sanitizer build directory and passes its arguments on.
#
# The leak checker can crash by itself at a test's exit while it stops and scans the graphics driver's
# threads ("LeakSanitizer has encountered a fatal error"): that says nothing about our code. When every
# failed test failed that way alone (its own checks passed, and there is no leak, memory error or
# undefined-behaviour report), those tests run once more without the leak checker and must pass then.
# Any other failure fails the run as it is.
#
#   tools/asan-tests.sh BUILD_DIR [CTEST ARGS...]
set -u

dir=$1
shift
cd "$dir" || exit 2
log=$(mktemp)
trap 'rm -f "$log"' EXIT

ctest --output-on-failure "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" = 0 ] && exit 0

failed_list=Testing/Temporary/LastTestsFailed.log
[ -s "$failed_list" ] || exit "$status"
failed=$(wc -l <"$failed_list")
checker_crashes=$(grep -c "LeakSanitizer has encountered a fatal error" "$log")
if [ "$checker_crashes" != "$failed" ] ||
  grep -qE "ERROR: (LeakSanitizer: detected|AddressSanitizer)|runtime error:|\[  FAILED  \]|\*\*\*(Timeout|Exception)" "$log"; then
  exit "$status"
fi

echo
echo "The leak checker itself crashed in $failed test(s), which passed their own checks:"
sed 's/^/  /' "$failed_list"
echo "Running them again without leak checks."
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" ctest --output-on-failure --rerun-failed
