#!/usr/bin/env bash
# The runner at its edges, run against the built binary: every way a headless run is ended stores
# the game under way (as the background does), a wait longer than a day is a malformed line, a
# screen too large to draw plays without pictures, and a dump past a file-size limit is an error
# line rather than the end of the process.
# Usage: tests/runner/runner-edges.sh PATH/TO/vantor
set -u
bin=$(readlink -f "$1")
failed=0
fail() { echo "FAIL: $*"; failed=1; }
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
run() { timeout 300 "$bin" --headless --no-render --seed 7 --host splash=0 "$@"; }

# The first game of a fresh folder, one piece dropped: only quitting stores that piece.
play='wait 1
tap 562 1098
wait 1.5
tap 1047 2155
wait 1
swipe 562 1900 562 1500 0.2
wait 2.5'
board_key=datkajtabycegamedkleskdd
stored_board() {
  grep -A1 "<key>$board_key</key>" "$1/settings.plist" 2>/dev/null | sed -n 's/.*<string>\(.*\)<\/string>.*/\1/p'
}

# The script's quit.
printf '%s\nquit\n' "$play" | run --data-dir "$work/quit" >"$work/quit.log" 2>&1; rc=$?
[ "$rc" -eq 0 ] || fail "a run ended by quit exits $rc"
[ -n "$(stored_board "$work/quit")" ] || fail "quit did not store the game under way"

# SIGTERM and SIGINT while the runner waits for its next line on standard input.
for sig in TERM INT; do
  dir="$work/$sig"; fifo="$work/$sig.fifo"; mkfifo "$fifo"
  "$bin" --headless --no-render --seed 7 --host splash=0 --data-dir "$dir" <"$fifo" >"$work/$sig.log" 2>&1 &
  pid=$!
  exec 3>"$fifo"
  printf '%s\ndump %s\n' "$play" "$work/$sig.ready.json" >&3
  for _ in $(seq 600); do [ -s "$work/$sig.ready.json" ] && break; sleep 0.1; done
  kill -s "$sig" "$pid"
  wait "$pid"; rc=$?
  exec 3>&-
  want=$((128 + $(kill -l "$sig")))
  [ "$rc" -eq "$want" ] || fail "SIG$sig: the run exits $rc, not $want"
  [ -n "$(stored_board "$dir")" ] || { fail "SIG$sig did not store the game under way"; cat "$work/$sig.log"; }
done

# A wait (or a swipe) above a day of virtual time is malformed, at once.
for line in 'wait 1e9' 'wait 86401' 'swipe 1 1 2 2 1e9'; do
  out=$(printf '%s\n' "$line" | run --data-dir "$work/wait" 2>&1); rc=$?
  [ "$rc" -eq 2 ] || fail "'$line' exits $rc"
  grep -q 'at most a day' <<<"$out" || fail "'$line' says: $out"
done

# A screen too large to draw plays on without pictures: the screenshot is an error line.
out=$(printf 'wait 0.5\nscreenshot %s/huge.png\nquit\n' "$work" | \
      timeout 300 "$bin" --headless --screen 16384x16384 --host splash=0 --data-dir "$work/huge" 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "a 16384x16384 screen exits $rc"
grep -q 'screenshots are off' <<<"$out" || fail "a 16384x16384 screen says: $out"
[ -e "$work/huge.png" ] && fail "a 16384x16384 screenshot was written"

# A dump past the file-size limit: an error line and status 1, not SIGXFSZ.
out=$( (ulimit -f 8; printf 'wait 0.5\ndump %s/big.json\nquit\n' "$work" | run --data-dir "$work/limit") 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "a dump past the size limit exits $rc"
grep -q 'could not write' <<<"$out" || fail "a dump past the size limit says: $out"

[ "$failed" -eq 0 ] && echo "runner edges: all good"
exit "$failed"
