#!/usr/bin/env bash
# Lays out an installation of a build: the programs, their settings file, help and document files.
# Usage: scripts/install-layout.sh BUILD_DIR [DESTINATION]   (default destination: BUILD_DIR/install)
# The stand-in archivers live in a folder of their own that only Kestrova's PATH setting names.
# The operator's own lines of kestrova.ini are kept: only the lines the layout owns are written, and
# only when they are missing or were written by a layout of another place.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
dest=${2:-$out/install}
# Absolute, so that the settings file's PATH and COMSPEC hold wherever kestrova is started from.
mkdir -p "$dest/bin"
inst=$(cd "$dest" && pwd)
for prog in kestrova kvrecast; do
  for built in "$out/shell/$prog" "$out/convert/$prog"; do
    [ -x "$built" ] && cp -f "$built" "$inst/"
  done
done
for tool in pkzip pkunzip lha kvcmd; do
  [ -x "$out/tools/$tool" ] && cp -f "$out/tools/$tool" "$inst/bin/"
done
for doc in KESTROVA.HLP KESTROVA.DOC; do
  [ -f "$top/shell/$doc" ] && cp -f "$top/shell/$doc" "$inst/"
done

# The settings file: the archiver stand-ins first, then the user's own PATH (host form, translated by
# the DOS view); the first printer goes to the system's print spooler where there is one.
ini="$inst/kestrova.ini"
lpt1=""
command -v lp >/dev/null 2>&1 && lpt1="|lp"
new=$(mktemp "$ini.XXXXXX")
trap 'rm -f "$new"' EXIT
[ -f "$ini" ] || : > "$ini"
# A name counts as the program reads it: in any letter case, the first line that sets it, ";" lines
# being comments. A line of the layout's own form for another folder is stale; any other value is the
# operator's and stays.
awk -v path="$inst/bin:/usr/local/bin:/usr/bin:/bin" -v comspec="$inst/bin/kvcmd" -v lpt1="$lpt1" '
  BEGIN {
    want["PATH"] = path; order[1] = "PATH"
    want["COMSPEC"] = comspec; order[2] = "COMSPEC"
    if (lpt1 != "") { want["LPT1"] = lpt1; order[3] = "LPT1" }
  }
  function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t\r]+$/, "", s); return s }
  function stale(name, value) {
    if (name == "PATH") return value ~ /^\/.*\/bin:\/usr\/local\/bin:\/usr\/bin:\/bin$/
    if (name == "COMSPEC") return value ~ /^\/.*\/bin\/kvcmd$/
    return 0
  }
  {
    text = trim($0)
    eq = index(text, "=")
    if (substr(text, 1, 1) != ";" && eq > 1) {
      name = toupper(trim(substr(text, 1, eq - 1)))
      if ((name in want) && !(name in seen)) {
        seen[name] = 1
        value = trim(substr(text, eq + 1))
        if (value != want[name] && stale(name, value)) {
          print name "=" want[name] (/\r$/ ? "\r" : "")
          next
        }
      }
    }
    print
  }
  END {
    for (i = 1; i <= 3; ++i) {
      if ((i in order) && !(order[i] in seen)) print order[i] "=" want[order[i]]
    }
  }
' "$ini" > "$new"
if cmp -s "$new" "$ini"; then
  rm -f "$new"
else
  chmod --reference="$ini" "$new"
  mv -f "$new" "$ini"
fi
exit 0
