#!/bin/sh
# Compares the lookup with the floor of reading the file and with other
# tools, on generated error text files of several shapes in the page cache,
# each command pinned to one core, the commands of a shape taken in turn
# round after round (bench/take_turns), so that a ratio compares two runs
# that saw the same host.
#
#   bench/compare.sh BUILD_DIR
#
# Shapes (bench/generate_error_file): short (CR LF lines of 62 bytes on
# average), lf (the same with LF line ends), long (body lines of 150 to
# 2,000 bytes, one in a hundred of 100,000), mixed (body lines of 20 to 200
# bytes with UTF-8 words among them), dense (a key line and one short body
# line an entry), alike (the short lines, every body line beginning with
# "   d"). Keys: the last entry's; E9999999, shaped like every key and in no
# entry; "E9 ", in no entry, whose byte that the scan compares first (the
# blank) stands behind the indent of every body line; and "   dx", in no
# entry, whose first four bytes begin one body line in ten (every one in
# alike).
#
# Prints, per shape, the medians, each command's ratio to `errtxt lookup`
# for the last entry (the median of the rounds' ratios) and its peak
# memory; then the ratios the lookup is held to, per shape and as medians
# over the shapes; then `show` against
# `lookup` for the first entry; then the marginal instructions per byte of
# the lookup for every shape and key (callgrind; the difference between two
# sizes over their byte difference, so that start-up cancels out).
#
# Environment: COMPARE_SHAPES (default "short lf long mixed dense alike"),
# COMPARE_SIZE (default 1G), COMPARE_QUICK=1 (size 64M, fewer rounds),
# COMPARE_ROUNDS (default 15, quick 7),
# COMPARE_CORE (default 1), COMPARE_DIR (where the files go; default a
# directory under TMPDIR or /tmp, removed at the end),
# COMPARE_CALLGRIND_SIZES (two sizes; default "16M 64M"), COMPARE_STATISTIC
# (median, the default, or min: the least disturbed run, on a busy machine;
# for the times only, the ratios are always the rounds' median).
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
take_turns=$build/bin/take_turns
for program in "$errtxt" "$read_floor" "$generate" "$take_turns"; do
    if [ ! -x "$program" ]; then
        echo "$0: $program not found; build the tree (with ERRTXT_BENCHMARKS=ON) first" >&2
        exit 2
    fi
done
for tool in rg valgrind taskset; do
    command -v $tool >/dev/null 2>&1 || { echo "$0: $tool not found" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "$0: /usr/bin/time not found" >&2; exit 2; }

shapes=${COMPARE_SHAPES:-"short lf long mixed dense alike"}
if [ "${COMPARE_QUICK:-0}" = 1 ]; then
    size=${COMPARE_SIZE:-64M}
    rounds=${COMPARE_ROUNDS:-7}
    warmup=1
else
    size=${COMPARE_SIZE:-1G}
    rounds=${COMPARE_ROUNDS:-15}
    warmup=2
fi
core=${COMPARE_CORE:-1}
pin="taskset -c $core"
absent=E9999999
frequent="E9 "
alike="   dx"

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
# The bytes of a file that the page cache holds (util-linux's fincore), or
# nothing where it cannot tell.
resident_of() { fincore --bytes --noheadings --output RES "$1" 2>/dev/null | tr -d ' '; }

# generated SHAPE SIZE: the folder that holds the file (ERROR.TXT) and its
# last key (key), made when missing.
generated() {
    folder=$dir/$1-$2
    if [ ! -f "$folder/ERROR.TXT" ]; then
        mkdir -p "$folder"
        "$generate" "$2" "$folder/ERROR.TXT" "$1" > "$folder/key"
    fi
    echo "$folder"
}

# take_turns prints a line per command: name, median and least seconds, and
# the median of the rounds' ratios to the first command.
statistic=${COMPARE_STATISTIC:-median}
case $statistic in
    median) time_field=2 ;;
    min) time_field=3 ;;
    *) echo "$0: COMPARE_STATISTIC: median or min, not $statistic" >&2; exit 2 ;;
esac
time_of() {   # the seconds of the N-th command in a take_turns listing
    awk -F'\t' -v n="$2" -v f="$time_field" 'NR == n { print $f }' "$1"
}
ratio_of() {  # the N-th command's ratio to the first in a take_turns listing
    awk -F'\t' -v n="$2" 'NR == n { print $4 }' "$1"
}

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores; every command on core $core"
echo

# The commands, by number: name_N and command_N, run in the shape's folder.
# The ratios below find them by these numbers.
set_commands() {
    key=$1
    count=0
    add() {
        count=$((count + 1))
        eval "name_$count=\$1"
        eval "command_$count=\$2"
    }
    add "lookup, last" "$errtxt lookup --raw ERROR.TXT $key"                  # 1
    add "lookup, absent" "$errtxt lookup --raw ERROR.TXT $absent"             # 2
    add "lookup, frequent" "$errtxt lookup --raw ERROR.TXT '$frequent'"       # 3
    add "lookup, alike" "$errtxt lookup --raw ERROR.TXT '$alike'"             # 4
    add "show, last" "$errtxt show --raw $key"                                # 5
    add "read_floor 64K" "$read_floor ERROR.TXT 64"                           # 6
    add "read_floor 256K" "$read_floor ERROR.TXT 256"                         # 7
    add "read_floor 1M" "$read_floor ERROR.TXT 1024"                          # 8
    add "grep -m1" "grep -a -m1 -A200 ^$key ERROR.TXT"                        # 9
    add "rg -m1 --no-mmap" "rg --no-mmap -a -m1 -A200 ^$key ERROR.TXT"        # 10
    add "rg -m1" "rg -a -m1 -A200 ^$key ERROR.TXT"                            # 11
}

summary=$dir/summary
: > "$summary"
for shape in $shapes; do
    here=$(generated "$shape" "$size")
    key=$(cat "$here/key")
    cat "$here/ERROR.TXT" > /dev/null   # into the page cache
    bytes=$(bytes_of "$here/ERROR.TXT")
    turns=$here/turns
    set_commands "$key"

    set --
    i=1
    while [ $i -le $count ]; do
        eval "set -- \"\$@\" \"\$name_$i\" \"env DPATH= $pin \$command_$i\""
        i=$((i + 1))
    done
    # Through the shell: the frequent key's blank needs its quoting.
    (cd "$here" && "$take_turns" "$rounds" "$warmup" "$@" > "$turns") || {
        echo "$0: take_turns failed for $shape" >&2
        exit 1
    }

    echo "## $shape, $size: $bytes bytes, the last entry's key $key"
    # A machine short of memory (a virtual one that gives it back) drops the
    # file while the rounds read it: the times then include the disk's.
    held=$(resident_of "$here/ERROR.TXT")
    if [ -n "$held" ] && [ "$held" -lt "$bytes" ]; then
        echo "(the page cache held $held of its bytes after the rounds: times with reads from the disk)"
    fi
    printf '%-18s %10s %8s %9s %10s\n' "command" "$statistic ms" "GB/s" "x lookup" "peak KiB"
    i=1
    while [ $i -le $count ]; do
        eval "name=\$name_$i; command=\$command_$i"
        seconds=$(time_of "$turns" $i)
        peak=$(cd "$here" && DPATH= /usr/bin/time -v sh -c "exec $command" 2>&1 >/dev/null |
            sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p')
        awk -v n="$name" -v t="$seconds" -v r="$(ratio_of "$turns" $i)" -v b="$bytes" -v p="$peak" \
            'BEGIN { printf "%-18s %10.2f %8.2f %9.2f %10s\n", n, t * 1000, b / t / 1e9, r, p }'
        i=$((i + 1))
    done
    echo
    # shape, lookup / best read_floor, grep / lookup, rg --no-mmap / lookup,
    # rg / lookup, show / lookup (all for the last entry, each the median of
    # the rounds' ratios; the best floor the one with the least)
    awk -v s="$shape" -v sh="$(ratio_of "$turns" 5)" \
        -v f1="$(ratio_of "$turns" 6)" -v f2="$(ratio_of "$turns" 7)" -v f3="$(ratio_of "$turns" 8)" \
        -v g="$(ratio_of "$turns" 9)" -v r1="$(ratio_of "$turns" 10)" -v r2="$(ratio_of "$turns" 11)" \
        'BEGIN { f = f1; if (f2 < f) f = f2; if (f3 < f) f = f3;
                 printf "%s %.3f %.3f %.3f %.3f %.3f\n", s, 1 / f, g, r1, r2, sh }' >> "$summary"
done

echo "## Ratios, $size, last entry (best read_floor: the fastest of its three block sizes)"
printf '%-8s %14s %14s %14s %14s %14s\n' "shape" "lookup/floor" "grep/lookup" "rg-nommap/lkp" "rg/lookup" "show/lookup"
awk '{ printf "%-8s %14.2f %14.2f %14.2f %14.2f %14.2f\n", $1, $2, $3, $4, $5, $6 }' "$summary"
# The median of each column over the shapes.
for column in 2 3 4 5 6; do
    cut -d' ' -f$column "$summary" | sort -g | awk '{ v[NR] = $1 } END {
        printf "%s ", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
done | awk '{ printf "%-8s %14.2f %14.2f %14.2f %14.2f %14.2f\n", "median", $1, $2, $3, $4, $5 }'
echo

# The first entry: start-up is most of the time.
first_shape=$(echo "$shapes" | cut -d' ' -f1)
here=$(generated "$first_shape" "$size")
turns=$here/first
(cd "$here" && "$take_turns" "$rounds" "$warmup" \
    lookup "env DPATH= $pin $errtxt lookup --raw ERROR.TXT E0000001" \
    show "env DPATH= $pin $errtxt show --raw E0000001" > "$turns")
awk -v l="$(time_of "$turns" 1)" -v s="$(time_of "$turns" 2)" -v r="$(ratio_of "$turns" 2)" -v sh="$first_shape" \
    'BEGIN { printf "## The first entry (%s): lookup %.2f ms, show %.2f ms, show/lookup %.2f\n\n", sh, l * 1000, s * 1000, r }'

# Instructions per byte of the lookup, at the margin: callgrind counts the
# instructions of a run (start-up included), and the difference between two
# sizes cancels the start-up out.
set -- ${COMPARE_CALLGRIND_SIZES:-16M 64M}
small=$1
large=$2
instructions() {   # instructions of `errtxt lookup --raw FILE KEY`
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$errtxt" lookup --raw "$1" "$2" 2>&1 >/dev/null |
        sed -n 's/.*refs: *//p' | tr -d ','
}
echo "## errtxt lookup, marginal instructions per byte (callgrind, $small against $large)"
printf '%-8s %10s %10s %10s %10s\n' "shape" "last" "$absent" "\"$frequent\"" "\"$alike\""
for shape in $shapes; do
    a_dir=$(generated "$shape" "$small")
    b_dir=$(generated "$shape" "$large")
    x=$(bytes_of "$a_dir/ERROR.TXT")
    y=$(bytes_of "$b_dir/ERROR.TXT")
    line=$shape
    for which in last absent frequent alike; do
        case $which in
            last) a_key=$(cat "$a_dir/key"); b_key=$(cat "$b_dir/key") ;;
            absent) a_key=$absent; b_key=$absent ;;
            frequent) a_key=$frequent; b_key=$frequent ;;
            alike) a_key=$alike; b_key=$alike ;;
        esac
        a=$(instructions "$a_dir/ERROR.TXT" "$a_key")
        b=$(instructions "$b_dir/ERROR.TXT" "$b_key")
        line="$line $(awk -v a="$a" -v b="$b" -v x="$x" -v y="$y" 'BEGIN { printf "%.3f", (b - a) / (y - x) }')"
    done
    echo "$line" | awk '{ printf "%-8s %10s %10s %10s %10s\n", $1, $2, $3, $4, $5 }'
done
