#!/usr/bin/env bash
# Installs what is missing, builds, and starts kestrova in this terminal with its data in ~/.local/share/kestrova.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" release >/dev/null
data=${KESTROVA_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/kestrova}
mkdir -p "$data"
cd "$data"
exec "$top/build/release/install/kestrova" "$@"
