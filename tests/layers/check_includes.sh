#!/usr/bin/env bash
# Fails when a source folder includes a header of a folder above it:
# runtime <- app <- engine, setup <- shell; convert and tools stand on runtime (convert also on app's records and the version).
# Usage: check_includes.sh [source root]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}

# The folders a folder may include from; "setup" reaches the engine only to start a run.
allowed() {
  case $1 in
    runtime) echo "runtime" ;;
    app) echo "runtime app" ;;
    engine) echo "runtime app engine" ;;
    setup) echo "runtime app setup engine/processing_run.h" ;;
    shell) echo "runtime app engine setup shell" ;;
    convert) echo "runtime app/records.h app/record_fields.h app/config_fields.h app/program_version.h convert" ;;
    tools) echo "runtime tools" ;;
  esac
}

status=0
for folder in runtime app engine setup shell convert tools; do
  [ -d "$root/$folder" ] || continue
  rules=" $(allowed "$folder") "
  while IFS= read -r hit; do
    include=${hit##*:}
    location=${hit%:*}
    if [[ $rules != *" ${include%%/*} "* && $rules != *" $include "* ]]; then
      echo "${location#"$root"/}: $folder must not include $include"
      status=1
    fi
  done < <(grep -rnoE '^#include "[a-z_]+/[^"]+"' "$root/$folder" --include='*.h' --include='*.cpp' |
           sed -E 's/#include "([^"]+)"$/\1/')
done
exit $status
