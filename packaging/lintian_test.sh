#!/usr/bin/env bash
# Debian's package checker on the .deb that cpack makes from the build: any
# error or warning fails (overrides, with their reasons, are in
# packaging/debian/lintian-overrides).
#   lintian_test.sh BUILD
set -euo pipefail
build=$1
# shellcheck source=make_deb.sh
source "$(dirname "$0")/make_deb.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
make_deb "$build" "$scratch"

# lintian prints every tag it finds and fails on an error or a warning.
if lintian --fail-on error,warning --tag-display-limit 0 "$deb"; then
    echo "lintian: no error, no warning on $(basename "$deb")"
else
    echo "FAILED: lintian found errors or warnings in $(basename "$deb")" >&2
    exit 1
fi
