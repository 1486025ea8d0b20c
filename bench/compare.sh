#!/bin/sh
# Compares the lookup with the floor of reading the file and with other
# tools, on generated error text files in the page cache, each command
# pinned to one core, in one hyperfine run per file size.
#
#   bench/compare.sh BUILD_DIR
#
# Prints, per size, the medians, each command's ratio to `errtxt lookup`
# and its peak memory, then the marginal instructions per byte of the
# lookup (callgrind; the difference between two sizes over their byte
# difference), for the last entry's key and for E9999999, a key in no entry
# that begins as every key line does.
#
# Environment: COMPARE_SIZES (default "64K 256M 1G"), COMPARE_QUICK=1 (sizes
# "64K 16M 64M", fewer runs), COMPARE_CORE (default 1), COMPARE_DIR (where the
# files go; default a directory under TMPDIR or /tmp, removed at the end),
# COMPARE_CALLGRIND_SIZES (two sizes; default the two largest up to 256M).
set -eu

# What the benchmarks use, installed when missing.
"$(dirname "$0")/../scripts/install-deps.sh" bench

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
errtxt=$build/bin/errtxt
read_floor=$build/bin/read_floor
generate=$build/bin/generate_error_file
for program in "$errtxt" "$read_floor" "$generate"; do
    if [ ! -x "$program" ]; then
        echo "$0: $program not found; build the tree (with ERRTXT_BENCHMARKS=ON) first" >&2
        exit 2
    fi
done

# What the comparison needs, from Debian's packages.
need=""
command -v hyperfine >/dev/null 2>&1 || need="$need hyperfine"
command -v rg >/dev/null 2>&1 || need="$need ripgrep"
command -v mawk >/dev/null 2>&1 || need="$need mawk"
command -v valgrind >/dev/null 2>&1 || need="$need valgrind"
command -v taskset >/dev/null 2>&1 || need="$need util-linux"
[ -x /usr/bin/time ] || need="$need time"
if [ -n "$need" ]; then
    echo "installing:$need" >&2
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y $need >&2
fi

if [ "${COMPARE_QUICK:-0}" = 1 ]; then
    sizes=${COMPARE_SIZES:-"64K 16M 64M"}
    runs="--warmup 2 --min-runs 5"
else
    sizes=${COMPARE_SIZES:-"64K 256M 1G"}
    runs="--warmup 3 --min-runs 10"
fi
core=${COMPARE_CORE:-1}
pin="taskset -c $core"

made_dir=""
if [ -n "${COMPARE_DIR:-}" ]; then
    dir=$COMPARE_DIR
    mkdir -p "$dir"
else
    dir=$(mktemp -d "${TMPDIR:-/tmp}/errtxt-compare-XXXXXX")
    made_dir=$dir
fi
cleanup() { [ -z "$made_dir" ] || rm -rf "$made_dir"; }
trap cleanup EXIT INT TERM

bytes_of() { wc -c < "$1" | tr -d ' '; }

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores; every command on core $core"
echo

# The commands, by number: name_N and command_N (run in the size's directory,
# whose ERROR.TXT is the file).
set_commands() {
    file=$1
    key=$2
    count=0
    add() {
        count=$((count + 1))
        eval "name_$count=\$1"
        eval "command_$count=\$2"
    }
    add "errtxt lookup" "$errtxt lookup --raw ERROR.TXT $key"
    add "errtxt show" "$errtxt show --raw $key"
    add "read_floor" "$read_floor ERROR.TXT"
    add "grep -m1 -A200" "grep -a -m1 -A200 ^$key ERROR.TXT"
    add "rg -m1 -A200" "rg -a -m1 -A200 ^$key ERROR.TXT"
    add "wc -l" "wc -l ERROR.TXT"
    add "cat" "cat ERROR.TXT"
    add "mawk" "mawk -v k=$key 'index(\$0, k) == 1 { f = 1 } f { print; if (++n > 200) exit }' ERROR.TXT"
}

median_of() {   # the N-th median (seconds) in a hyperfine JSON export
    sed -n 's/.*"median": *\([0-9.e+-]*\).*/\1/p' "$1" | sed -n "$2p"
}

largest=""
previous=""
for size in $sizes; do
    here=$dir/$size
    mkdir -p "$here"
    file=$here/ERROR.TXT
    [ -f "$file" ] || "$generate" "$size" "$file" > "$here/key"
    key=$(cat "$here/key")
    cat "$file" > /dev/null   # into the page cache
    bytes=$(bytes_of "$file")
    json=$here/hyperfine.json
    set_commands "$file" "$key"

    set --
    i=1
    while [ $i -le $count ]; do
        eval "set -- \"\$@\" -n \"\$name_$i\" \"env DPATH= $pin \$command_$i\""
        i=$((i + 1))
    done
    (cd "$here" && hyperfine -N $runs --style none --output null --export-json "$json" "$@" > /dev/null 2>&1) || {
        echo "$0: hyperfine failed for $size" >&2
        exit 1
    }

    echo "## $size: $bytes bytes, the last entry's key $key"
    printf '%-16s %10s %8s %9s %10s\n' "command" "median ms" "GB/s" "x lookup" "peak KiB"
    lookup=$(median_of "$json" 1)
    i=1
    while [ $i -le $count ]; do
        eval "name=\$name_$i; command=\$command_$i"
        median=$(median_of "$json" $i)
        peak=$(cd "$here" && DPATH= /usr/bin/time -v sh -c "exec $command" 2>&1 >/dev/null |
            sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p')
        awk -v n="$name" -v m="$median" -v l="$lookup" -v b="$bytes" -v p="$peak" \
            'BEGIN { printf "%-16s %10.2f %8.2f %9.2f %10s\n", n, m * 1000, b / m / 1e9, m / l, p }'
        i=$((i + 1))
    done
    echo
    previous=$largest
    largest=$size
done

# Instructions per byte of the lookup, at the margin: callgrind counts the
# instructions of a run (start-up included), and the difference between two
# sizes cancels the start-up out.
callgrind_sizes=${COMPARE_CALLGRIND_SIZES:-}
if [ -z "$callgrind_sizes" ]; then
    small=""
    large=""
    for size in $sizes; do
        case $size in *G) continue ;; esac
        small=$large
        large=$size
    done
    [ -n "$small" ] || { small=$previous; large=$largest; }
    callgrind_sizes="$small $large"
fi
instructions() {   # instructions of `errtxt lookup --raw FILE KEY`
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$errtxt" lookup --raw "$1" "$2" 2>&1 >/dev/null |
        sed -n 's/.*refs: *//p' | tr -d ','
}
set -- $callgrind_sizes
small=$1
large=$2
for size in $small $large; do
    here=$dir/$size
    mkdir -p "$here"
    [ -f "$here/ERROR.TXT" ] || "$generate" "$size" "$here/ERROR.TXT" > "$here/key"
done
small_bytes=$(bytes_of "$dir/$small/ERROR.TXT")
large_bytes=$(bytes_of "$dir/$large/ERROR.TXT")
echo "## errtxt lookup, marginal instructions per byte (callgrind, $small against $large)"
for which in last E9999999; do
    if [ "$which" = last ]; then
        small_key=$(cat "$dir/$small/key")
        large_key=$(cat "$dir/$large/key")
        label="the last entry"
    else
        small_key=E9999999
        large_key=E9999999
        label="E9999999 (in no entry)"
    fi
    a=$(instructions "$dir/$small/ERROR.TXT" "$small_key")
    b=$(instructions "$dir/$large/ERROR.TXT" "$large_key")
    awk -v l="$label" -v a="$a" -v b="$b" -v x="$small_bytes" -v y="$large_bytes" \
        'BEGIN { printf "%-24s %.3f instructions per byte (%d and %d instructions in all)\n", l, (b - a) / (y - x), a, b }'
done
