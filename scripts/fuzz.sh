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
if [ "$1" = --one ]; then
  # One target (run by xargs below): NAME BUILD_DIR SECONDS.
  name=$2 build=$3 seconds=$4
  dict=$build/fuzz-corpus/$name.dict
  set --
  [ -s "$dict" ] && set -- "-dict=$dict"
  CRANESIM_FUZZ_TARGET=$name "$build/cranesim_fuzz" "$@" -max_total_time="$seconds" \
    -timeout="${FUZZ_TIMEOUT:-5}" -rss_limit_mb="${FUZZ_RSS_MB:-1024}" \
    -malloc_limit_mb="${FUZZ_MALLOC_MB:-256}" -max_len="${FUZZ_MAX_LEN:-16384}" \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$name/" \
    "$build/fuzz-corpus/$name" >"$build/fuzz-logs/$name.log" 2>&1 \
    || echo "fuzz: $name failed: see $build/fuzz-logs/$name.log" >&2
  exit 0
fi
build=$1 seconds=$2 jobs=$3
root=$(cd "$(dirname "$0")/.." && pwd)
fuzz=$build/cranesim_fuzz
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
  # The keys the seeds use, as a dictionary: mutations then write fields the readers know.
  cat "$corpus"/seed-* 2>/dev/null | grep -oE '[A-Za-z_][A-Za-z0-9_]*:' | sort -u \
    | sed 's/.*/"&"/' >"$build/fuzz-corpus/$name.dict" || true
done <"$out/targets"

cut -d' ' -f1 "$out/targets" | xargs -P "$jobs" -I{} "$0" --one {} "$build" "$seconds" || true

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
