#!/usr/bin/env bash
# Runs one shard of a GoogleTest binary for CTest:
#
#   gtest_shard.sh BINARY INDEX TOTAL
#
# The binary runs the cases GoogleTest's own sharding gives shard INDEX of
# TOTAL, all in one process: a sanitizer build pays its start-up once a shard
# instead of once a case.
#
# A case that crashes (a signal, a sanitizer report, exit() or abort()) ends
# that process, so GoogleTest prints no closing summary. The crashed case is
# then the last one started and never finished; the shard's remaining cases
# run again in a new process, by name, as often as needed. Every failed or
# crashed case is named in the closing lines, which CTest shows with
# --output-on-failure.
#
# GTEST_FILTER in the environment narrows the run as it does for the binary.
set -u
if [ $# -ne 3 ]; then
  echo "gtest_shard: uso: gtest_shard.sh BINÁRIO ÍNDICE TOTAL" >&2
  exit 2
fi
bin=$1 index=$2 total=$3
log=$(mktemp "${TMPDIR:-/tmp}/gtest-shard.XXXXXX")
trap 'rm -f "$log"' EXIT

ran_to_the_end() { grep -q '^\[==========\] [0-9]* tests\? from .* ran\.' "$log"; }

# Names of the cases that finished (passed, failed or skipped) in the log.
finished() {
  sed -n 's/^\[  *\(OK\|FAILED\|SKIPPED\) *\] \([^ ,]*\)[ ,].*(.*)$/\2/p' "$log"
}

# Names of the cases that failed in the log.
failed_in_log() {
  sed -n 's/^\[  FAILED  \] \([^ ,]*\)[ ,].*(.*)$/\1/p' "$log"
}

# The shard's cases in GoogleTest's order: runnable cases (the filter's, not
# disabled) are numbered in listing order and case k goes to shard k % TOTAL.
cases_of_shard() {
  "$bin" --gtest_list_tests | awk -v index_="$index" -v total="$total" '
    /^[^ ]/ { suite = $1; next }
    /^  [^ ]/ {
      name = $1
      if (suite ~ /^DISABLED_/ || suite ~ /\/DISABLED_/ || name ~ /^DISABLED_/) next
      if (k++ % total == index_) print suite name
    }'
}

GTEST_TOTAL_SHARDS=$total GTEST_SHARD_INDEX=$index "$bin" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
# The leak checker's own thread-stopping helper now and then crashes at exit
# ("Tracer caught signal"), after every case passed: no leak check was made.
# The shard runs again so that the check is made; on a loaded machine the
# crash can come twice in a row, so it gets up to three more tries.
leak_checker_crashed() {
  [ "$status" -ne 0 ] && ran_to_the_end && grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log" &&
    grep -q '^Tracer caught signal' "$log"
}
for attempt in 1 2 3; do
  leak_checker_crashed || break
  echo "gtest_shard: o verificador de vazamentos caiu ao sair; a fatia roda de novo ($attempt)"
  GTEST_TOTAL_SHARDS=$total GTEST_SHARD_INDEX=$index "$bin" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
done
if ran_to_the_end; then
  # GoogleTest's own closing lines name every failed case; a leak found at
  # exit shows its report after them and fails the shard through the status.
  exit "$status"
fi

crashed=()
failed=()
seen=""
while ! ran_to_the_end; do
  done_now=$(finished)
  last=$(sed -n 's/^\[ RUN      \] \(.*\)$/\1/p' "$log" | tail -n 1)
  if [ -z "$last" ] || grep -qxF -- "$last" <<<"$done_now"; then
    echo "gtest_shard: $bin (fatia $((index + 1)) de $total) terminou com estado $status fora de um caso" >&2
    exit 1
  fi
  if [ "$status" -gt 128 ]; then how="sinal $((status - 128))"; else how="estado $status"; fi
  crashed+=("$last ($how)")
  while IFS= read -r name; do failed+=("$name"); done < <(failed_in_log)
  seen=$(printf '%s\n%s\n%s' "$seen" "$done_now" "$last")
  remaining=$(cases_of_shard | grep -vxF -f <(printf '%s\n' "$seen") | paste -sd: -)
  [ -n "$remaining" ] || break
  echo "gtest_shard: $last caiu ($how); os casos restantes da fatia rodam de novo"
  "$bin" --gtest_filter="$remaining" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
done
if ran_to_the_end; then
  while IFS= read -r name; do failed+=("$name"); done < <(failed_in_log)
fi

echo
echo "gtest_shard: $bin, fatia $((index + 1)) de $total:"
for name in "${failed[@]}"; do echo "[  FAILED  ] $name"; done
for name in "${crashed[@]}"; do echo "[  CRASHED ] $name"; done
exit 1
