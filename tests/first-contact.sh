#!/usr/bin/env bash
# What a newcomer meets first, run against the built binary: --help, the window with no display,
# and the README's headless examples exactly as written (with the binary's path for theirs).
# Usage: tests/first-contact.sh PATH/TO/vantor README.md
set -u
bin=$(readlink -f "$1"); readme=$(readlink -f "$2")
failed=0
fail() { echo "FAIL: $*"; failed=1; }
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT

# --help and -h: the usage on standard output, status 0.
for flag in --help -h; do
  out=$("$bin" "$flag" 2>/dev/null); rc=$?
  [ "$rc" -eq 0 ] || fail "$flag exits $rc"
  grep -q '^usage: vantor' <<<"$out" || fail "$flag prints no usage"
done

# A window with no display: a clear message and status 1, at once (no invisible window playing on).
out=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$bin" 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "the window with no display exits $rc"
grep -q 'no display' <<<"$out" || fail "the window with no display says: $out"
grep -q -- '--headless' <<<"$out" || fail "the no-display message does not point to --headless"

# A landscape screen is taken, and the log says the game is made for portrait.
out=$(cd "$work" && printf 'wait 0.5\nquit\n' | timeout 120 "$bin" --headless --no-render --screen 2340x1080 \
      --host splash=0 --data-dir "$work/land" 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "a landscape run exits $rc"
grep -q 'made for portrait' <<<"$out" || fail "a landscape run says nothing of portrait: $out"

# Every README block that starts with build/release/vantor runs as written (here, with this
# binary), succeeds, and leaves the screenshots and dumps it names.
blocks=$(awk -v dir="$work" '
  /^```/ { if (inblock) { inblock = 0; if (keep) close(file) } else { inblock = 1; keep = 0; first = 1 } next }
  inblock && first { first = 0; if ($0 ~ /^build\/release\/vantor /) { n++; keep = 1; file = dir "/example" n ".sh" } }
  inblock && keep { print > file }
  END { print n + 0 }' "$readme")
[ "$blocks" -ge 1 ] || fail "the README shows no headless example"
for i in $(seq 1 "$blocks"); do
  script="$work/example$i.sh"
  sed -i "s#build/release/vantor#$bin#" "$script"
  sed -i "s#/tmp/vantor-data#$work/data$i#g" "$script"
  (cd "$work" && timeout 300 bash "$script" >"$work/out$i" 2>&1) || { fail "README example $i:"; cat "$work/out$i"; }
  for f in $(grep -oE '(screenshot|dump) [^ ]+' "$script" | awk '{print $2}'); do
    [ -s "$work/$f" ] || fail "README example $i left no $f"
  done
done

[ "$failed" -eq 0 ] && echo "first contact: all good"
exit "$failed"
