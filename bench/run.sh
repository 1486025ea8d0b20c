#!/bin/sh
# Runs the benchmarks of a build tree and prints their results, then the
# peak memory of one lookup run.  Usage: bench/run.sh BUILD_DIR [benchmark options]
set -eu

# What the benchmarks use, installed when missing.
"$(dirname "$0")/../scripts/install-deps.sh" bench

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [benchmark options]" >&2
    exit 2
fi
build=$1
shift
program=$build/bin/lookup_benchmark
if [ ! -x "$program" ]; then
    echo "$0: $program not found; build the tree with -DERRTXT_BENCHMARKS=ON first" >&2
    exit 2
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
case $build_type in
    Release | RelWithDebInfo) ;;
    *) echo "note: $build is a '${build_type:-unset}' build; figures from it understate the speed" >&2 ;;
esac

"$program" --benchmark_counters_tabular=true "$@"

# Drawing the longest entry, UTF-8 beside ASCII.
echo
"$build/bin/drawing_benchmark" "$@"

# errtxt view --window: a frame for each line scrolled, the first frame
# beside a minimal GTK 4 window, the memory beside the terminal's (a build
# with GTK 4 alone).
if [ -x "$build/bin/window_benchmark" ]; then
    echo
    "$build/bin/window_benchmark" "$@"
    echo
    "$build/bin/window_startup"
fi

# errtxt lsp: from a change to its diagnostics, beside check's analysis.
echo
"$build/bin/lsp_benchmark" "$@"

# Peak memory of one lookup over the whole file (at the default block size).
if [ -x /usr/bin/time ]; then
    echo
    /usr/bin/time -v "$program" --benchmark_filter='BM_LookupNotFound$' \
        --benchmark_min_time=0.01 2>&1 >/dev/null |
        sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): /peak resident memory, one lookup of the whole file: /p' |
        sed 's/$/ KiB/'
else
    echo "(install the 'time' package for the peak memory figure)"
fi
