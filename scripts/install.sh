#!/usr/bin/env bash
# Builds the programs and installs them in PREFIX (default /opt/kestrova): PREFIX/kestrova, PREFIX/kvrecast,
# their documents and settings file, the stand-in archivers and kvcmd in PREFIX/bin. An existing
# PREFIX/kestrova.ini keeps the operator's lines.
# Usage: scripts/install.sh [PREFIX]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-/opt/kestrova}
"$top/scripts/deps.sh"
echo "Building kestrova, kvrecast, the stand-in archivers and kvcmd..."
"$top/scripts/build.sh" release kestrova kvrecast pkzip pkunzip lha kvcmd
"$top/scripts/install-layout.sh" "$top/build/release" "$prefix"
echo "Installed in $prefix: start $prefix/kestrova; its settings file is $prefix/kestrova.ini."
