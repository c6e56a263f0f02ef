#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer build, and runs every test in both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
status=0
for kind in release sanitize; do
  "$top/scripts/build.sh" "$kind"
  echo "== tests ($kind build)"
  (cd "$top/build/$kind" && ctest --output-on-failure -j"$(nproc)") || status=1
done
exit $status
