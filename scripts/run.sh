#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests), and starts kestrova in this terminal with its
# data in ~/.local/share/kestrova.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
# The build's own progress lines show, since a first build takes a while.
echo "Building kestrova, kvrecast, the stand-in archivers and kvcmd..."
"$top/scripts/build.sh" release kestrova kvrecast pkzip pkunzip lha kvcmd
data=${KESTROVA_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/kestrova}
mkdir -p "$data"
cd "$data"
exec "$top/build/release/install/kestrova" "$@"
