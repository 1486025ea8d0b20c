#!/bin/sh
# Runs neovim_test.lua in Neovim, headless, without any user configuration,
# with PROGRAM's folder first on PATH, as the snippets run `errtxt lsp`.
#   neovim_test.sh PROGRAM [NVIM]
set -eu
program=$1
nvim=${2:-nvim}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
PATH=$(cd "$(dirname "$program")" && pwd):$PATH ERRTXT_SNIPPET=$here/neovim-0.7.lua ERRTXT_SCRATCH=$scratch HOME=$scratch XDG_CONFIG_HOME=$scratch \
    XDG_DATA_HOME=$scratch XDG_STATE_HOME=$scratch XDG_CACHE_HOME=$scratch \
    timeout 60 "$nvim" --headless -u NONE -i NONE -n -c "luafile $here/neovim_test.lua" </dev/null
