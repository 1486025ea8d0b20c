#!/usr/bin/env bash
# Debian's package checker on the .deb that cpack makes from the build: any
# error or warning fails (overrides, with their reasons, are in
# packaging/debian/lintian-overrides).
#   lintian_test.sh BUILD
set -euo pipefail
build=$1
cpack=${CPACK_COMMAND:-cpack}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    echo "FAILED: cpack" >&2
    exit 1
}
deb=$(find "$scratch/out" -maxdepth 1 -name '*.deb' -print -quit)
[[ -n $deb ]] || { echo "FAILED: cpack made no .deb" >&2; exit 1; }

# lintian prints every tag it finds and fails on an error or a warning.
if lintian --fail-on error,warning --tag-display-limit 0 "$deb"; then
    echo "lintian: no error, no warning on $(basename "$deb")"
else
    echo "FAILED: lintian found errors or warnings in $(basename "$deb")" >&2
    exit 1
fi
