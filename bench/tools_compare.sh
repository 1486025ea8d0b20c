#!/usr/bin/env bash
# check and list --json beside mawk and gawk running a comparable pass (the
# lines of each entry counted, lines over 216 bytes flagged) over generated
# error text files (short lines, long lines, dense entries) of 4 MiB and
# 64 MiB and over hostile shapes (one huge line, lone CRs, every line a key,
# every line a separator), timed with hyperfine, with the peak memory of each
# run (/usr/bin/time -v). On a shared machine the least time of the runs
# (the Range line's first figure) is the one to compare.
#
#   bench/tools_compare.sh [BUILD_DIR]      (default: build)
#
# ERRTXT_BENCH_SIZES lists the sizes in MiB of the generated files
# (default "4 64"); ERRTXT_BENCH_DIR where the files go (default a
# temporary directory, removed at the end).
set -euo pipefail

# What the benchmarks use, installed when missing.
"$(dirname "$0")/../scripts/install-deps.sh" bench

build=${1:-build}
errtxt=$(realpath "$build/bin/errtxt")
sizes=${ERRTXT_BENCH_SIZES:-"4 64"}
dir=${ERRTXT_BENCH_DIR:-$(mktemp -d)}
[[ -n ${ERRTXT_BENCH_DIR:-} ]] || trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir"

for tool in hyperfine /usr/bin/time mawk gawk python3; do
  command -v "$tool" >/dev/null || { echo "tools_compare.sh: $tool is needed" >&2; exit 2; }
done

# The pass awk makes: the lines of each entry counted, the lines over 216
# bytes (a body piece) flagged; bytes, not characters.
awk_pass='/^---------/ { entries++; lines += n; n = 0; next }
          { n++; if (length($0) > 216) long++ }
          END { print entries + 0, lines + n, long + 0 }'

# Generated files of SHAPE and MiB: short lines (a key, a title, two
# indented body lines), long lines (bodies of 300 to 900 bytes) and dense
# entries (a key line and a separator).
generate() {  # SHAPE MiB FILE
  python3 - "$1" "$2" "$3" <<'PY'
import sys
shape, size, path = sys.argv[1], int(sys.argv[2]) << 20, sys.argv[3]
with open(path, "w") as out:
    n = written = 0
    while written < size:
        key = 100000 + n
        if shape == "short":
            entry = (f"{key} Title of entry {n}\n   A body line of the entry, with some words.\n"
                     f"   Another body line.\n---------\n")
        elif shape == "long":
            entry = (f"{key} Title of entry {n}\n   " + "word " * (60 + n % 120) + "\n   " +
                     "text " * 70 + "\n---------\n")
        else:
            entry = f"{key} t\n---------\n"
        out.write(entry)
        written += len(entry)
        n += 1
PY
}

# Hostile shapes of 4 MiB each.
generate_hostile() {  # DIR
  local n=$((4 << 20))
  { printf 'K '; head -c "$n" /dev/zero | tr '\0' 'x'; echo; } > "$1/huge_line.txt"
  { echo "K a"; head -c "$n" /dev/zero | tr '\0' '\r'; echo; } > "$1/lone_crs.txt"
  python3 -c "import sys; sys.stdout.write(''.join(f'{i} t\n' for i in range(100000, 100000 + $n // 9)))" \
    > "$1/key_lines.txt"
  python3 -c "import sys; sys.stdout.write('---------\n' * ($n // 10))" > "$1/separators.txt"
}

files=()
for mib in $sizes; do
  for shape in short long dense; do
    generate "$shape" "$mib" "$dir/${shape}_${mib}m.txt"
    files+=("$dir/${shape}_${mib}m.txt")
  done
done
generate_hostile "$dir"
files+=("$dir"/huge_line.txt "$dir"/lone_crs.txt "$dir"/key_lines.txt "$dir"/separators.txt)

for file in "${files[@]}"; do
  name=$(basename "$file")
  echo "== $name ($(stat -c %s "$file") bytes)"
  LC_ALL=C hyperfine --warmup 1 --runs 5 --style basic --ignore-failure \
    --command-name "mawk" "mawk '$awk_pass' '$file'" \
    --command-name "gawk" "gawk '$awk_pass' '$file'" \
    --command-name "errtxt check" "'$errtxt' check '$file'" \
    --command-name "errtxt list --json" "'$errtxt' list --json '$file'" 2>&1 |
    grep -E "^(Benchmark|  Time|  Range)" || true
  for command in check "list --json"; do
    # shellcheck disable=SC2086
    /usr/bin/time -v -o "$dir/time.out" "$errtxt" $command "$file" >/dev/null 2>&1 || true
    peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time.out")
    echo "  peak memory of $command: ${peak} KiB ($((peak * 1024 * 100 / $(stat -c %s "$file")))% of the file)"
  done
done
