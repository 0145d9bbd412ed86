#!/usr/bin/env bash
# Checks every fragment shader of art/shaders/ as GLSL ES 1.00 and copies it to assets/shaders/.
# The files carry no #version line (ES 1.00 is the default and the engine prepends nothing), so
# the check compiles a copy with "#version 100" in front.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p assets/shaders
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for src in art/shaders/*.frag; do
  name=$(basename "$src")
  if grep -q '^[[:space:]]*#version' "$src"; then
    echo "make-assets: $src must not carry a #version line" >&2; status=1; continue
  fi
  { echo '#version 100'; cat "$src"; } > "$tmp/$name"
  if ! glslangValidator -S frag "$tmp/$name" > "$tmp/log" 2>&1; then
    echo "make-assets: $src does not compile as GLSL ES 1.00:" >&2; cat "$tmp/log" >&2; status=1; continue
  fi
  cmp -s "$src" "assets/shaders/$name" || cp "$src" "assets/shaders/$name"
  echo "assets/shaders/$name: ok"
done
exit $status
