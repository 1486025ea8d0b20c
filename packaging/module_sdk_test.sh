#!/usr/bin/env bash
# The tree a module writer gets: installs the build into a scratch DESTDIR,
# builds the example module out of tree against it, once through the CMake
# package (find_package(errtxt)) and once through pkg-config, and runs each
# build: through the platform's module loader (module_runner) and, where the
# program offers it, errtxt show --module. The installed program must also
# still find its own module.
#   module_sdk_test.sh BUILD SOURCE MODULE_RUNNER [TOOLCHAIN_FILE]
# With a toolchain file (the 32-bit build) the example is built with it, and
# the compiler flags of EXAMPLE_CFLAGS.
set -euo pipefail
build=$1
source=$2
runner=$3
toolchain=${4:-}
cmake=${CMAKE_COMMAND:-cmake}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

DESTDIR=$scratch/root "$cmake" --install "$build" --prefix /usr >"$scratch/install.log" \
    || fail "install: $(cat "$scratch/install.log")"
prefix=$scratch/root/usr
libdir=$(dirname "$(find "$prefix" -name 'liberrtxt-platform.so' -print -quit)")
pcdir=$(dirname "$(find "$prefix" -name errtxt-platform.pc -print -quit)")
[[ -f $prefix/include/errtxt/window_system.h ]] || fail "no include/errtxt/window_system.h"

# Through the CMake package.
"$cmake" -S "$source/examples/module" -B "$scratch/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$scratch/configure.log" 2>&1 \
    || fail "configure: $(cat "$scratch/configure.log")"
"$cmake" --build "$scratch/cmake-build" >"$scratch/build.log" 2>&1 \
    || fail "build: $(cat "$scratch/build.log")"

# Through pkg-config.
mkdir -p "$scratch/pc-build"
export PKG_CONFIG_LIBDIR=$pcdir
flags=$(pkg-config --cflags --libs errtxt-platform) || fail "pkg-config errtxt-platform"
[[ $(pkg-config --variable=moduledir errtxt-platform) -ef $prefix/lib/errtxt ]] \
    || fail "moduledir is $(pkg-config --variable=moduledir errtxt-platform)"
# shellcheck disable=SC2086
cc ${EXAMPLE_CFLAGS:-} -std=c11 -Wall -Wextra -Wpedantic -Werror -shared -fPIC -fvisibility=hidden \
    -o "$scratch/pc-build/greeting.so" "$source/examples/module/greeting_module.c" $flags \
    -Wl,--no-undefined || fail "cc with pkg-config flags"

expected=$'Hello from the greeting module.\nYour key: K1\n'
for folder in "$scratch/cmake-build" "$scratch/pc-build"; do
    [[ -f $folder/greeting.so ]] || fail "no greeting.so in $folder"
    got=$(ERRTXT_MODULE_PATH=$folder LD_LIBRARY_PATH=$libdir "$runner" greeting K1; echo "status $?")
    [[ $got == "${expected}status 0" ]] || fail "module_runner with $folder: [$got]"
    if "$prefix/bin/errtxt" show --help | grep -q -- '--module'; then
        got=$("$prefix/bin/errtxt" show --module "$folder/greeting.so" K1; echo "status $?")
        [[ $got == "${expected}status 0" ]] || fail "errtxt show --module with $folder: [$got]"
    fi
done

# The installed program still finds its own module beside its bin/ folder.
got=$(cd "$source/examples" && env -u ERRTXT_MODULE_PATH -u DPATH "$prefix/bin/errtxt" show 130 | head -1)
[[ $got == "130 "* ]] || fail "installed errtxt show 130: [$got]"
echo "1 passed, 0 failed"
