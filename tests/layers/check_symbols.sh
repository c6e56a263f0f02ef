#!/usr/bin/env bash
# Fails when a static library defines one symbol in two of its objects: the linker keeps whichever
# object it meets first and never says so.
# Usage: check_symbols.sh LIBRARY.a ...
set -uo pipefail
status=0
for library in "$@"; do
  if ! listing=$(nm -A --defined-only "$library"); then
    echo "${library}: not readable"
    status=1
    continue
  fi
  # "library.a:object.o:address TYPE name"; only strong definitions count (weak and inline ones may repeat).
  while IFS= read -r twice; do
    [ -n "$twice" ] || continue
    echo "$(basename "$library"): $(c++filt "${twice%% *}") is defined in ${twice#* }"
    status=1
  done < <(awk '$2 ~ /^[BDGRST]$/ { split($1, at, ":"); seen[$3] = seen[$3] " " at[2]; n[$3]++ }
                END { for (s in n) if (n[s] > 1) print s seen[s] }' <<<"$listing")
done
exit $status
