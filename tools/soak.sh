#!/usr/bin/env bash
# A long bot session: the game plays LEVELS levels headless under the address and undefined-behaviour
# checks, and passes when it ends cleanly (exit 0, no sanitizer report, no leak) with its resident
# memory during the last level within 5 % of what it was during level EARLY.
#
#   tools/soak.sh [LEVELS [BINARY]]      defaults: 500 build/asan/webfling
#   SOAK_EARLY=N    the level compared against (default 50; half of LEVELS when LEVELS < 100: the
#                   sanitizer's quarantine of freed memory takes some levels to fill)
#   SOAK_GROWTH=P   the growth allowed, in percent (default 5)
#   SOAK_ARGS=...   more game options (e.g. "--variant annoying")
#
# Every level end reaches analytics ({"LVL_7":"Complete"} or "Fail"), which the simulated services
# journal to events.jsonl in the data directory (the game's own log is off unless logs are switched
# on); the script counts those lines while it samples VmRSS of the process every 0.2 s, and keeps the
# last sample taken during each level.
set -u

levels=${1:-500}
binary=${2:-build/asan/webfling}
growth=${SOAK_GROWTH:-5}
if [[ -n "${SOAK_EARLY:-}" ]]; then
  early=$SOAK_EARLY
elif ((levels >= 100)); then
  early=50
else
  early=$((levels / 2))
fi
if ! [[ "$levels" =~ ^[0-9]+$ && "$early" =~ ^[0-9]+$ && "$growth" =~ ^[0-9]+$ ]] || ((levels < 2 || early < 1 || early >= levels)); then
  echo "soak: LEVELS must be a whole number >= 2 and SOAK_EARLY one below it (got $levels, $early)" >&2
  exit 2
fi
if [[ ! -x "$binary" ]]; then
  echo "soak: no game executable at $binary (build it with: cmake --preset asan && cmake --build build/asan --target webfling)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/webfling-soak.XXXXXX")
log="$work/game.log"
journal="$work/data/events.jsonl"
levelEnds() { grep -cE '\\"LVL_[0-9]+\\":\\"(Complete|Fail)\\"' "$journal" 2>/dev/null || true; }
echo "soak: $levels levels with $binary; data and log in $work"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=23${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# shellcheck disable=SC2086
"$binary" --headless --autoplay --levels "$levels" --data-dir "$work/data" ${SOAK_ARGS:-} >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null' INT TERM

declare -A rssAt=()
last=0
lastRss=0
started=$(date +%s)
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  ended=$(levelEnds)
  ended=${ended:-0}
  if [[ -n "$rss" ]]; then
    # The sample belongs to the level being played: level ended+1.
    rssAt[$((ended + 1))]=$rss
    lastRss=$rss
  fi
  if ((ended != last)); then
    for ((l = last + 1; l <= ended; ++l)); do
      if ((l == early || l % 50 == 0 || l == levels)); then
        echo "soak: level $l done after $(($(date +%s) - started)) s, resident ${rssAt[$l]:-$lastRss} kB"
      fi
    done
    last=$ended
  fi
  sleep 0.2
done
wait "$pid"
status=$?
ended=$(levelEnds)
ended=${ended:-0}

fail=0
if ((status != 0)); then
  echo "soak: FAIL: the game exited with status $status"
  fail=1
fi
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer' "$log"; then
  echo "soak: FAIL: sanitizer report:"
  grep -E -m 20 -A 12 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log"
  fail=1
fi
if ((ended < levels)); then
  echo "soak: FAIL: only $ended of $levels levels ended"
  fail=1
fi
earlyRss=${rssAt[$early]:-}
finalRss=${rssAt[$levels]:-$lastRss}
if [[ -z "$earlyRss" || -z "$finalRss" || "$finalRss" == 0 ]]; then
  echo "soak: FAIL: no resident-memory sample for level $early or level $levels"
  fail=1
else
  echo "soak: resident memory: level $early $earlyRss kB, level $levels $finalRss kB"
  if ((finalRss * 100 > earlyRss * (100 + growth))); then
    echo "soak: FAIL: resident memory grew by more than $growth % from level $early to level $levels"
    fail=1
  fi
fi
if ((fail)); then
  echo "soak: the game's output is in $log"
  exit 1
fi
echo "soak: passed ($levels levels, no crash, no leak, memory within $growth %)"
rm -rf "$work"
