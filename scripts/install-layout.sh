#!/usr/bin/env bash
# Lays out an installation beside a build: the programs, their settings file, help and document files.
# The stand-in archivers live in a folder of their own that only Kestrova's PATH setting names.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Absolute, so that the settings file's PATH and COMSPEC hold wherever kestrova is started from.
mkdir -p "$1/install/bin"
out=$(cd "$1" && pwd)
inst="$out/install"
for prog in kestrova kvrecast; do
  [ -x "$out/shell/$prog" ] && cp -f "$out/shell/$prog" "$inst/"
  [ -x "$out/convert/$prog" ] && cp -f "$out/convert/$prog" "$inst/"
done
for tool in "$out"/tools/*; do
  [ -f "$tool" ] && [ -x "$tool" ] && cp -f "$tool" "$inst/bin/"
done
for doc in KESTROVA.HLP KESTROVA.DOC; do
  [ -f "$top/shell/$doc" ] && cp -f "$top/shell/$doc" "$inst/"
done
# The settings file: the archiver stand-ins first, then the user's own PATH (host form, translated by the DOS view).
cat > "$inst/kestrova.ini" <<INI
PATH=$inst/bin:/usr/local/bin:/usr/bin:/bin
COMSPEC=$inst/bin/kvcmd
INI
# The first printer goes to the system's print spooler where there is one.
if command -v lp >/dev/null 2>&1; then
  echo "LPT1=|lp" >> "$inst/kestrova.ini"
fi
exit 0
