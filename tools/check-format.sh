#!/usr/bin/env bash
# Checks that every C++ source follows .clang-format: prints each file that
# clang-format would change, and fails on any. To see a file's changes:
# clang-format FILE | diff FILE -; to apply them: clang-format -i FILE.
#
# Usage: tools/check-format.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
differ=0
while IFS= read -r -d '' file; do
  if ! clang-format --style=file "$file" | cmp -s "$file" -; then
    echo "$file"
    differ=$((differ + 1))
  fi
done < <(find . \( -name 'build*' -o -name '.*' ! -name . \) -prune -o \
              -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if ((differ)); then
  echo "FAIL: $differ files differ from .clang-format (clang-format -i FILE formats one)"
  exit 1
fi
echo "PASS: every source follows .clang-format"
