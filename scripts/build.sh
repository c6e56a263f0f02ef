#!/usr/bin/env bash
# Builds Kestrova into build/NAME (default build/release) and lays out its installation in build/NAME/install.
# Usage: scripts/build.sh [release|sanitize] [TARGET ...]   (no target: everything, tests too)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
shift || true
case "$kind" in
  release)  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
out="$top/build/$kind"
cmake -S "$top" -B "$out" "${flags[@]}" >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$out" -j"$(nproc)" "${targets[@]}"
"$top/scripts/install-layout.sh" "$out"
