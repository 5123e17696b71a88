#!/usr/bin/env bash
# Counts the exported mutable data symbols (nm types B and D) that the
# program's static libraries define, lists them, and fails when there are
# more than the limit given. Names reserved to the implementation (the
# markers a sanitizer adds, __odr_asan.X) are not the program's.
# Usage: tools/check-globals.sh LIMIT BUILD_DIR
set -euo pipefail
limit=$1
build=$2
libraries=(libqelcore.a libqelconsole.a libqelsound.a libqelos.a)
symbols=$(for library in "${libraries[@]}"; do
  nm -C --defined-only "$build/$library" | awk '$2 == "B" || $2 == "D" { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
done | { grep -v '^__' || true; } | sort -u)
count=$(grep -c . <<<"$symbols" || true)
echo "$symbols"
echo "$count exported mutable data symbols (limit $limit)"
((count <= limit))
