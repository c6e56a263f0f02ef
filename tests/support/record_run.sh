#!/bin/sh
# Test child program: appends how it was run to $KV_RECORD_FILE and ends with a chosen exit code.
# Records its run kind, directory, standard input and output, the settings variables it was given
# (PATH, COMSPEC, DRIVE_C ...), each argument, and the text of every argument that names a file.
# KV_RECORD_EXIT_PLAIN is the exit code of plain runs (KESTROVA_RUN=PLAIN), KV_RECORD_EXIT that of
# the others; KV_RECORD_KILL=1 makes it end by a signal.
stdin_target=$(readlink /proc/$$/fd/0)
stdout_target=$(readlink /proc/$$/fd/1)
{
  printf 'run=%s\n' "${KESTROVA_RUN:-}"
  printf 'cwd=%s\n' "$(pwd -P)"
  printf 'stdin=%s\n' "$stdin_target"
  printf 'stdout=%s\n' "$stdout_target"
  for name in PATH COMSPEC DRIVE_C DRIVE_D drive_c; do
    eval "given=\${$name+1} value=\${$name-}"
    if [ -n "$given" ]; then printf 'env=%s=%s\n' "$name" "$value"; fi
  done
  for a in "$@"; do
    printf 'arg=%s\n' "$a"
    if [ -f "$a" ]; then sed 's/^/text=/' "$a"; printf '\n'; fi
  done
  printf 'end\n'
} >> "$KV_RECORD_FILE"
if [ "${KV_RECORD_KILL:-}" = 1 ]; then kill -9 $$; fi
if [ "${KESTROVA_RUN:-}" = PLAIN ] && [ -n "${KV_RECORD_EXIT_PLAIN:-}" ]; then exit "$KV_RECORD_EXIT_PLAIN"; fi
exit "${KV_RECORD_EXIT:-0}"
