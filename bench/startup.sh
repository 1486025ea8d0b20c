#!/bin/sh
# The cost of starting the program: on a 64 KiB error text file in the page
# cache, `wc -c` beside `errtxt --version`, `errtxt lookup` and `errtxt show`
# for the last entry, each pinned to one core in one hyperfine run, with
# callgrind's count of each run's instructions (start-up included, which at
# this size is nearly all of it) and the shared libraries each one loads.
#
#   bench/startup.sh BUILD_DIR
#
# Environment: STARTUP_CORE (default 0), STARTUP_SIZE (default 64K).
set -eu

# What the benchmarks use, installed when missing.
"$(dirname "$0")/../scripts/install-deps.sh" bench

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
errtxt=$build/bin/errtxt
generate=$build/bin/generate_error_file
for program in "$errtxt" "$generate"; do
    if [ ! -x "$program" ]; then
        echo "$0: $program not found; build the tree (with ERRTXT_BENCHMARKS=ON) first" >&2
        exit 2
    fi
done
for tool in hyperfine valgrind taskset; do
    command -v $tool >/dev/null 2>&1 || { echo "$0: $tool not found" >&2; exit 2; }
done

size=${STARTUP_SIZE:-64K}
core=${STARTUP_CORE:-0}
dir=$(mktemp -d "${TMPDIR:-/tmp}/errtxt-startup-XXXXXX")
trap 'rm -rf "$dir"' EXIT INT TERM
"$generate" "$size" "$dir/ERROR.TXT" > "$dir/key"
key=$(cat "$dir/key")
cat "$dir/ERROR.TXT" > /dev/null

# name|command, run in the file's directory.
commands="wc -c|wc -c ERROR.TXT
errtxt --version|$errtxt --version
errtxt lookup|$errtxt lookup --raw ERROR.TXT $key
errtxt show|$errtxt show --raw $key"

set --
while IFS='|' read -r name command; do
    set -- "$@" -n "$name" "env DPATH= taskset -c $core $command"
done <<EOF
$commands
EOF
json=$dir/hyperfine.json
(cd "$dir" && hyperfine -N --warmup 20 --min-runs 200 --style none --output null \
    --export-json "$json" "$@" > /dev/null 2>&1) || { echo "$0: hyperfine failed" >&2; exit 1; }

echo "$size, the last entry's key $key; every command on core $core"
printf '%-18s %10s %8s %14s %10s  %s\n' command "median ms" "x wc -c" instructions "x wc -c" "libraries loaded"
i=0
base_ms=""
base_ir=""
while IFS='|' read -r name command; do
    i=$((i + 1))
    median=$(sed -n 's/.*"median": *\([0-9.e+-]*\).*/\1/p' "$json" | sed -n "${i}p")
    ir=$(cd "$dir" && DPATH= valgrind --tool=callgrind --callgrind-out-file=/dev/null $command 2>&1 >/dev/null |
        sed -n 's/.*refs: *//p' | tr -d ',')
    libraries=$(cd "$dir" && DPATH= LD_DEBUG=files $command 2>&1 >/dev/null |
        sed -n 's/.*file=\([^ ]*\) \[0\];  needed by.*/\1/p; s/.*file=\([^ ]*\) \[0\];  dynamically loaded by.*/\1/p' |
        sort -u | tr '\n' ' ')
    [ -n "$base_ms" ] || { base_ms=$median; base_ir=$ir; }
    awk -v n="$name" -v m="$median" -v bm="$base_ms" -v r="$ir" -v br="$base_ir" -v l="$libraries" \
        'BEGIN { printf "%-18s %10.2f %8.2f %14d %10.2f  %s\n", n, m * 1000, m / bm, r, r / br, l }'
done <<EOF
$commands
EOF
