#!/usr/bin/env bash
# The Debian package as cpack makes it from the build: its fields, its
# dependencies, every file a user and a module writer expect (and no build
# leftovers), the library's symlinks, and that the unpacked tree runs.
#   deb_test.sh BUILD SOURCE VERSION
set -euo pipefail
build=$1
source=$2
version=$3
# shellcheck source=make_deb.sh
source "$(dirname "$0")/make_deb.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
passes=0
check() {  # check DESCRIPTION COMMAND...
    local description=$1
    shift
    if "$@"; then
        ((passes++)) || true
    else
        echo "FAILED: $description" >&2
        ((failures++)) || true
    fi
}

make_deb "$build" "$scratch"
check "cpack warns of nothing: $(grep -A3 -i warning "$scratch/cpack.log")" \
    bash -c '! grep -qi warning "$1"' _ "$scratch/cpack.log"

field() { dpkg-deb -f "$deb" "$1"; }
check "the package is errtxt" test "$(field Package)" = errtxt
check "the version is $version" test "$(field Version)" = "$version"
check "the file name is errtxt_${version}_ARCH.deb" \
    test "$(basename "$deb")" = "errtxt_${version}_$(field Architecture).deb"
check "a maintainer and a description" test -n "$(field Maintainer)" -a -n "$(field Description)"

# Dependencies, as dpkg-shlibdeps finds them from the binaries (on a 32-bit
# build for a 64-bit machine, the multilib packages: lib32stdc++6, libc6-i386).
# With the C++ run time linked into the binaries (STATIC_RUNTIME=ON), the
# package needs neither libstdc++ nor libgcc.
depends=$(field Depends)
for package in 'libc6(-i386)?' '(lib32)?ncursesw?6'; do
    check "Depends names $package: $depends" grep -Eq "(^|, )(lib)?$package( |,|$)" <<<"$depends"
done
for package in '(lib32)?stdc\+\+6' '(lib32)?gcc-?s1'; do
    if [[ ${STATIC_RUNTIME:-OFF} == ON ]]; then
        check "Depends leaves out $package: $depends" \
            bash -c '! grep -Eq "(^|, )(lib)?$1( |,|$)" <<<"$2"' _ "$package" "$depends"
    elif [[ $package == *stdc* ]]; then
        check "Depends names $package: $depends" grep -Eq "(^|, )(lib)?$package( |,|$)" <<<"$depends"
    fi
done
check "no development package in Depends: $depends" \
    bash -c '! grep -Eq -- "-dev( |,|$)" <<<"$1"' _ "$depends"

# Contents.
contents=$(dpkg-deb -c "$deb" | awk '{ path = $6; for (i = 7; i <= NF; i++) path = path " " $i; print path }')
has() { grep -Fxq -- "$1" <<<"$contents"; }
for path in \
    ./usr/bin/errtxt \
    ./usr/lib/errtxt/errtxt.so \
    ./usr/lib/errtxt/errtxt-terminal.so \
    ./usr/share/man/man1/errtxt.1.gz \
    ./usr/share/man/man5/errtxt.5.gz \
    ./usr/share/bash-completion/completions/errtxt \
    ./usr/share/zsh/vendor-completions/_errtxt \
    ./usr/share/errtxt/editors/neovim.lua \
    ./usr/share/errtxt/editors/neovim-0.7.lua \
    ./usr/share/errtxt/editors/eglot.el \
    ./usr/share/errtxt/editors/helix-languages.toml \
    ./usr/include/errtxt/window_system.h \
    ./usr/include/errtxt/help_viewer.h \
    ./usr/include/errtxt/control_program.h \
    ./usr/include/errtxt/module_loader.h \
    ./usr/share/doc/errtxt/copyright \
    ./usr/share/doc/errtxt/changelog.gz \
    ./usr/share/lintian/overrides/errtxt; do
    check "the package holds $path" has "$path"
done
libdir=$(grep -o '^\./usr/lib[^ ]*/liberrtxt-platform\.so\.0\.[0-9.]*$' <<<"$contents" | head -1)
check "the package holds liberrtxt-platform.so.0.x.y" test -n "$libdir"
libdir=$(dirname "${libdir:-./usr/lib/x}")
library=liberrtxt-platform.so.$version
check "$libdir/liberrtxt-platform.so.0 -> $library" \
    has "$libdir/liberrtxt-platform.so.0 -> $library"
check "$libdir/liberrtxt-platform.so -> liberrtxt-platform.so.0" \
    has "$libdir/liberrtxt-platform.so -> liberrtxt-platform.so.0"
check "the package holds $libdir/pkgconfig/errtxt-platform.pc" has "$libdir/pkgconfig/errtxt-platform.pc"
for file in errtxtConfig.cmake errtxtConfigVersion.cmake errtxtTargets.cmake; do
    check "the package holds $libdir/cmake/errtxt/$file" has "$libdir/cmake/errtxt/$file"
done
check "no test program, test module or static library in the package" \
    bash -c '! grep -Eq "test|\.a$|googletest" <<<"$1"' _ "$contents"

# The shared library's control files: its shlibs line (the library alone,
# never a module) and the ldconfig trigger in place of maintainer scripts.
dpkg-deb -e "$deb" "$scratch/control"
check "shlibs is one line for liberrtxt-platform 0: $(cat "$scratch/control/shlibs")" \
    test "$(cat "$scratch/control/shlibs")" = "liberrtxt-platform 0 errtxt (>= $version)"
check "triggers activates ldconfig" grep -Fxq 'activate-noawait ldconfig' "$scratch/control/triggers"
for script in preinst postinst prerm postrm; do
    check "no $script: the trigger runs ldconfig" test ! -e "$scratch/control/$script"
done

# Unpacked, the tree runs: the program, its module, its manual page.
dpkg-deb -x "$deb" "$scratch/root"
soname=$(objdump -p "$scratch/root/${libdir#./}/$library" | awk '$1 == "SONAME" { print $2 }')
check "the library's SONAME is liberrtxt-platform.so.0: $soname" test "$soname" = liberrtxt-platform.so.0
# The changelog's latest entry is this version's.
latest=$(gzip -dc "$scratch/root/usr/share/doc/errtxt/changelog.gz" |
    dpkg-parsechangelog -l - -S Version 2>&1)
check "the changelog's latest entry is $version: $latest" test "$latest" = "$version"
check "errtxt --version" test "$("$scratch/root/usr/bin/errtxt" --version)" = "errtxt $version"
shown=$(cd "$source/examples" && env -u DPATH -u ERRTXT_MODULE_PATH \
    "$scratch/root/usr/bin/errtxt" show 130 | head -1)
check "errtxt show 130 from the unpacked tree: $shown" test "${shown%% *}" = 130
check "errtxt(1) renders from the package" \
    bash -c 'MANWIDTH=80 man -l "$1" 2>/dev/null | grep -q "errtxt show"' _ \
    "$scratch/root/usr/share/man/man1/errtxt.1.gz"

echo "$passes passed, $failures failed"
((failures == 0))
