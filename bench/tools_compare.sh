#!/usr/bin/env bash
# check and list beside wc -l and an awk pass over the same files: generated
# error text files of 4 MiB and 256 MiB and the hostile shapes (lone CRs,
# 0x1A bytes, NULs, one huge line, a million separators, swallowed entries),
# timed with hyperfine, and the peak memory of each run (/usr/bin/time -v).
#
#   bench/tools_compare.sh [BUILD_DIR]      (default: build)
#
# ERRTXT_BENCH_SIZES lists the sizes in MiB of the generated files
# (default "4 256"); ERRTXT_BENCH_DIR where the files go (default a
# temporary directory, removed at the end).
set -euo pipefail

# What the benchmarks use, installed when missing.
"$(dirname "$0")/../scripts/install-deps.sh" bench

build=${1:-build}
errtxt=$(realpath "$build/bin/errtxt")
sizes=${ERRTXT_BENCH_SIZES:-"4 256"}
dir=${ERRTXT_BENCH_DIR:-$(mktemp -d)}
[[ -n ${ERRTXT_BENCH_DIR:-} ]] || trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir"

for tool in hyperfine /usr/bin/time awk python3; do
  command -v "$tool" >/dev/null || { echo "tools_compare.sh: $tool is needed" >&2; exit 2; }
done

# Entries of the usual shape: a key, a title, two indented body lines.
generate_entries() {  # MiB FILE
  python3 - "$1" "$2" <<'PY'
import sys
size, path = int(sys.argv[1]) << 20, sys.argv[2]
with open(path, "w") as out:
    n = written = 0
    while written < size:
        entry = (f"{100000 + n} Title of entry {n}\n   A body line of the entry, with some words.\n"
                 f"   Another body line.\n---------\n")
        out.write(entry)
        written += len(entry)
        n += 1
PY
}

# Hostile shapes of 4 MiB each.
generate_hostile() {  # DIR
  local n=$((4 << 20))
  { echo "K a"; head -c "$n" /dev/zero | tr '\0' '\r'; echo; } > "$1/lone_crs.txt"
  { echo "K a"; head -c "$n" /dev/zero | tr '\0' '\032'; echo; } > "$1/end_marks.txt"
  { echo "K a"; head -c "$n" /dev/zero; echo; } > "$1/nuls.txt"
  { printf 'K '; head -c "$n" /dev/zero | tr '\0' 'x'; echo; } > "$1/huge_line.txt"
  python3 -c "import sys; sys.stdout.write('---------\n' * 1000000)" > "$1/separators.txt"
  python3 -c "
import sys
sys.stdout.write(''.join(f'A{i} title\n   body\n' for i in range(250000)) + '---------\n')" > "$1/swallowed.txt"
}

files=()
for mib in $sizes; do
  generate_entries "$mib" "$dir/entries_${mib}m.txt"
  files+=("$dir/entries_${mib}m.txt")
done
generate_hostile "$dir"
files+=("$dir"/lone_crs.txt "$dir"/end_marks.txt "$dir"/nuls.txt "$dir"/huge_line.txt
        "$dir"/separators.txt "$dir"/swallowed.txt)

for file in "${files[@]}"; do
  name=$(basename "$file")
  echo "== $name ($(stat -c %s "$file") bytes)"
  hyperfine --warmup 1 --runs 3 --style basic --ignore-failure \
    --command-name "wc -l" "wc -l '$file'" \
    --command-name "awk" "awk '{n++} END {print n}' '$file'" \
    --command-name "errtxt check" "'$errtxt' check '$file'" \
    --command-name "errtxt list" "'$errtxt' list '$file'" 2>&1 | grep -E "^(Benchmark|  Time)" || true
  for command in check list; do
    /usr/bin/time -v -o "$dir/time.out" "$errtxt" "$command" "$file" >/dev/null 2>&1 || true
    peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time.out")
    echo "  peak memory of $command: ${peak} KiB ($((peak * 1024 * 100 / $(stat -c %s "$file")))% of the file)"
  done
done
