#!/usr/bin/env bash
# Runs a test command, then prints the processor time it and its children
# used, which tools/ci-budget adds up by label (the elapsed time CTest
# reports says little on a shared machine):
#
#   with_cpu_time.sh COMMAND [ARGUMENTS...]
set -u
"$@"
status=$?
# times' second line holds the children's user and system time ("1m2.5s");
# it must run in this shell, not in a pipeline's subshell.
usage=$(mktemp "${TMPDIR:-/tmp}/cpu-time.XXXXXX")
times > "$usage"
awk 'NR == 2 {
  split($1, u, /[ms]/); split($2, s, /[ms]/)
  printf "-- cpu do teste: %.2f s\n", u[1] * 60 + u[2] + s[1] * 60 + s[2]
}' "$usage"
rm -f "$usage"
exit "$status"
