#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer build, and runs every test in both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
# The tests must hold in a UTF-8 locale and with none at all (a minimal Debian, many ssh logins):
# the normal build runs them in C.UTF-8, the sanitizer build with every locale variable unset.
no_locale=(env)
for name in $(compgen -e); do
  case "$name" in LANG|LANGUAGE|LC_*) no_locale+=(-u "$name") ;; esac
done
status=0
for kind in release sanitize; do
  "$top/scripts/build.sh" "$kind"
  if [ "$kind" = release ]; then
    locale=(env LANG=C.UTF-8 LC_ALL=C.UTF-8) locale_name="C.UTF-8"
  else
    locale=("${no_locale[@]}") locale_name="no locale"
  fi
  echo "== tests ($kind build, $locale_name)"
  (cd "$top/build/$kind" && "${locale[@]}" ctest --output-on-failure -j"$(nproc)") || status=1
done
exit $status
