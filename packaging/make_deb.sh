# Sourced by the package tests: make_deb BUILD SCRATCH makes the .deb that
# cpack makes from the build, in SCRATCH/out, and sets `deb` to its path
# (CPACK_COMMAND names cpack); it ends the test when cpack fails or makes
# none.
make_deb() {
    local build=$1 scratch=$2
    "${CPACK_COMMAND:-cpack}" --config "$build/CPackConfig.cmake" -B "$scratch/out" \
        >"$scratch/cpack.log" 2>&1 || {
        cat "$scratch/cpack.log" >&2
        echo "FAILED: cpack" >&2
        exit 1
    }
    deb=$(find "$scratch/out" -maxdepth 1 -name '*.deb' -print -quit)
    [[ -n $deb ]] || { echo "FAILED: cpack made no .deb" >&2; exit 1; }
}
