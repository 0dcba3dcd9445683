#!/bin/sh
# Runs every reader of the fuzzing program (tests/fuzz) for SECONDS each, JOBS at a time.
#
#   scripts/fuzz.sh BUILD_DIR SECONDS JOBS
#
# Each target's corpus grows in BUILD_DIR/fuzz-corpus/NAME, seeded from its files in assets/ and
# its kept cases. A crash, a hang (an input taking over FUZZ_TIMEOUT s) or a blow-up (over
# FUZZ_RSS_MB of memory, or one allocation over FUZZ_MALLOC_MB) leaves the input in
# BUILD_DIR/fuzz-findings/NAME/ and fails the run; once mended, keep it in tests/fuzz/cases/NAME/.
set -eu
build=$1 seconds=$2 jobs=$3
root=$(cd "$(dirname "$0")/.." && pwd)
fuzz=$build/cranesim_fuzz
timeout=${FUZZ_TIMEOUT:-5}
rss=${FUZZ_RSS_MB:-1024}
malloc=${FUZZ_MALLOC_MB:-256}
# Readers log; the corpus grows with lines of YAML, so long inputs are what finds depth faults.
maxlen=${FUZZ_MAX_LEN:-16384}
out=$build/fuzz-logs
rm -rf "$out" "$build/fuzz-findings"
mkdir -p "$out"

CRANESIM_FUZZ_LIST=1 "$fuzz" >"$out/targets"
while read -r name globs; do
  corpus=$build/fuzz-corpus/$name
  mkdir -p "$corpus" "$build/fuzz-findings/$name"
  for g in $globs; do
    for f in "$root"/$g; do [ -f "$f" ] && cp "$f" "$corpus/seed-$(basename "$f")"; done
  done
  for f in "$root/tests/fuzz/cases/$name"/*; do [ -f "$f" ] && cp "$f" "$corpus/"; done
done <"$out/targets"

cut -d' ' -f1 "$out/targets" | xargs -P "$jobs" -I{} sh -c '
  CRANESIM_FUZZ_TARGET={} "$0" -max_total_time='"$seconds"' -timeout='"$timeout"' \
    -rss_limit_mb='"$rss"' -malloc_limit_mb='"$malloc"' -max_len='"$maxlen"' -print_final_stats=1 \
    -artifact_prefix='"$build"'/fuzz-findings/{}/ '"$build"'/fuzz-corpus/{} >'"$out"'/{}.log 2>&1 \
    || echo "fuzz: {} failed: see '"$out"'/{}.log" >&2; true' "$fuzz"

status=0
printf '%-16s %12s %8s %s\n' target executions corpus findings
for name in $(cut -d' ' -f1 "$out/targets"); do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log" | tail -n1)
  found=$(ls "$build/fuzz-findings/$name" | wc -l)
  printf '%-16s %12s %8s %s\n' "$name" "${runs:-?}" "$(ls "$build/fuzz-corpus/$name" | wc -l)" "$found"
  if [ "$found" -ne 0 ] || [ -z "$runs" ]; then
    status=1
    ls "$build/fuzz-findings/$name" | sed "s#^#  $build/fuzz-findings/$name/#"
  fi
done
exit $status
