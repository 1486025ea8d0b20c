#!/usr/bin/env bash
# Runs the bash completion of errtxt as bash does, with COMP_WORDS and
# COMP_CWORD set, in a scratch folder with error text files, and compares
# the candidates with the expected ones; checks that every command and
# option the program's --help lists is offered; then loads the zsh
# completion in zsh, when zsh is there.
#   completion_test.sh BASH_COMPLETION ZSH_COMPLETION PROGRAM
set -u
completion=$1
zsh_completion=${2:-}
program=${3:-}
source "$completion"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/here" "$scratch/first" "$scratch/second" "$scratch/empty"
# Keys start the first line and each line after a separator; the body line
# "1999 ..." and the indented line are not keys, and CR LF ends are read.
printf '100 Printer out of paper\r\n   Load paper.\r\n1999 not a key\r\n---------\r\n101 Disk not ready\r\n---------  trailing\r\n  200 indented\r\n--------\r\n102 after eight hyphens\r\n---------\r\n$HOME literal\r\n' \
    > "$scratch/first/ERROR.TXT"
printf 'A1 one\n---------\nA2 two\n' > "$scratch/second/ERROR.TXT"
printf 'Z9 current\n' > "$scratch/here/ERROR.TXT"

failures=0
passes=0

# expect FOLDER DPATH EXPECTED WORDS...: completes the last word.
expect() {
    local folder=$1 dpath=$2 expected=$3
    shift 3
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    (cd "$scratch/$folder" && DPATH=$dpath && _errtxt; printf '%s\n' "${COMPREPLY[@]}") \
        > "$scratch/reply" 2>"$scratch/errors"
    local got
    got=$(sort "$scratch/reply" | tr '\n' ' ' | sed 's/ $//')
    if [[ $got == "$expected" && ! -s $scratch/errors ]]; then
        ((passes++))
    else
        echo "FAILED: '$*' in $folder (DPATH=$dpath): expected [$expected], got [$got] $(cat "$scratch/errors")"
        ((failures++))
    fi
}

# Commands and the program's options.
expect empty "" "--help --version check list lookup lsp show view" errtxt ""
expect empty "" "list lookup lsp" errtxt l
expect empty "" "--help --version" errtxt --
# Each command's options.
expect empty "" "--encoding --file --help --module --raw --screen --size --trace" errtxt show -
expect empty "" "--encoding --file --help --module --size --window" errtxt view --
expect empty "" "--json" errtxt list --j
expect empty "" "--help --raw" errtxt lookup -
# Keys of the ERROR.TXT the module would find: the current folder first ...
expect here "$scratch/first" "Z9" errtxt show ""
# ... then the DPATH folders in order, empty entries skipped.
expect empty "::$scratch/empty:$scratch/first:$scratch/second" '$HOME 100 101' errtxt show ""
expect empty "$scratch/second:$scratch/first" "A1 A2" errtxt view ""
expect empty "$scratch/first" "100 101" errtxt show --raw 10
expect empty "$scratch/first" "101" errtxt show --size 60x12 --trace 100 101
expect empty "$scratch/first" "" errtxt show --size ""
expect empty "$scratch/first" "101" errtxt view --encoding UTF-8 101
expect empty "$scratch/first" "" errtxt view 100 ""
# After -- a word that begins with - is a key, not an option.
expect empty "$scratch/first" "" errtxt show -- -
# No file found: no keys.
expect empty "" "" errtxt show ""
# lookup: a file first, then the keys of that file.
expect first "" "ERROR.TXT" errtxt lookup E
expect empty "" "A1 A2" errtxt lookup "$scratch/second/ERROR.TXT" A
expect empty "" "A2" errtxt lookup --raw "$scratch/second/ERROR.TXT" A2
expect empty "" "" errtxt lookup "$scratch/missing" ""
expect first "" "ERROR.TXT" errtxt check ""
expect empty "" "" errtxt nonsense ""

# Every command and option of the program's own help is offered.
if [[ -n $program ]]; then
    commands=$("$program" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }')
    offered=$(COMP_WORDS=(errtxt ""); COMP_CWORD=1; _errtxt; printf '%s\n' "${COMPREPLY[@]}")
    for command in $commands; do
        if ! grep -qx -- "$command" <<<"$offered"; then
            echo "FAILED: the command $command is not offered"
            ((failures++))
            continue
        fi
        options=$(COMP_WORDS=(errtxt "$command" -); COMP_CWORD=2; _errtxt; printf '%s\n' "${COMPREPLY[@]}")
        for option in $("$program" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
            if grep -qx -- "$option" <<<"$options"; then
                ((passes++))
            else
                echo "FAILED: $command's option $option is not offered"
                ((failures++))
            fi
        done
    done
fi

if [[ -n $zsh_completion ]] && command -v zsh >/dev/null; then
    if zsh -f -c "autoload -U compinit && compinit -u -D && fpath=('$(dirname "$zsh_completion")' \$fpath) && autoload -U _errtxt && functions _errtxt >/dev/null" 2>"$scratch/errors" \
        && [[ ! -s $scratch/errors ]]; then
        ((passes++))
    else
        echo "FAILED: zsh cannot load $zsh_completion: $(cat "$scratch/errors")"
        ((failures++))
    fi
fi

echo "$passes passed, $failures failed"
((failures == 0))
