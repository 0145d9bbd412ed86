#!/bin/sh
# The C++ sources are as clang-format writes them (the repository's .clang-format): a change that
# is not prints where, and `clang-format -i FILE` (or `git clang-format`) mends it.
# Usage: check-format.sh CLANG_FORMAT SOURCE_DIR
set -eu
cd "$2"
find src engine tests bench \( -name '*.h' -o -name '*.cpp' \) -type f | sort |
  xargs "$1" --dry-run --Werror
