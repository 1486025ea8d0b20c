#!/bin/sh
# Runs eglot_test.el in Emacs, in batch, without any user configuration,
# with PROGRAM's folder first on PATH, as the snippet runs `errtxt lsp`.
#   eglot_test.sh PROGRAM [EMACS]
set -eu
program=$1
emacs=${2:-emacs}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
PATH=$(cd "$(dirname "$program")" && pwd):$PATH ERRTXT_SNIPPET=$here/eglot.el ERRTXT_SCRATCH=$scratch \
    HOME=$scratch timeout 60 "$emacs" --batch -l "$here/eglot_test.el" </dev/null
