#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time.
#
#   fuzz/run.sh [TARGET...]       all targets when none is named
#
# FUZZ_SECONDS   time per target (default 30)
# FUZZ_BUILD     build folder (default build-fuzz)
# FUZZ_JOBS      build jobs (default 6)
#
# Each target starts from its seeds (fuzz/corpus/<target>/) and grows a work
# corpus in $FUZZ_BUILD/corpus/<target>/; the seeds stay as they are. An
# input that finds a fault is kept in fuzz/findings/<target>/: add it to the
# seeds once the fault is mended, so that ctest runs it in every build. The
# script ends with 1 when any target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
build=${FUZZ_BUILD:-build-fuzz}
jobs=${FUZZ_JOBS:-6}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(lookup_fuzz tools_fuzz window_fuzz arguments_fuzz lsp_fuzz)

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
CC=clang CXX=clang++ cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DERRTXT_FUZZ=ON -DERRTXT_TESTS=OFF -DERRTXT_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

# Largest input worth trying: files past the fill limit for the file
# targets, a short script for the others.
max_len() {
  case $1 in
    lookup_fuzz) echo 12000 ;;
    tools_fuzz) echo 6000 ;;
    lsp_fuzz) echo 8000 ;;
    *) echo 2048 ;;
  esac
}

failed=0
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  findings="fuzz/findings/$target"
  mkdir -p "$work" "$findings"
  echo "== $target: $seconds s"
  if ! ASAN_OPTIONS=detect_leaks=1 "$build/bin/$target" \
      -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=20 \
      -dict=fuzz/errtxt.dict -artifact_prefix="$findings/" -print_final_stats=1 \
      "$work" "fuzz/corpus/$target"; then
    echo "$target found a fault; the input is in $findings/" >&2
    failed=1
  fi
  rmdir --ignore-fail-on-non-empty "$findings" 2>/dev/null || true
done
exit "$failed"
