#!/usr/bin/env bash
# Runs the bash completion of errtxt as bash does, with COMP_WORDS and
# COMP_CWORD set (a word split at = as bash splits it), in a scratch folder
# with error text files, and compares the candidates with the expected
# ones: commands, options and the values of --format, --color, -W and
# --encoding as the program lists them, keys and files; checks that every
# command and option the program's --help lists is offered, and that a
# command and options the completion has never seen are offered from a
# program's help alone; then loads the zsh completion in zsh, when zsh is
# there.
#   completion_test.sh BASH_COMPLETION ZSH_COMPLETION PROGRAM
set -u
completion=$1
zsh_completion=${2:-}
program=$3
source "$completion"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/here" "$scratch/first" "$scratch/second" "$scratch/empty" "$scratch/bin"
# The completion runs the program that the command line names, here the
# one built.
ln -s "$(cd "$(dirname "$program")" && pwd)/$(basename "$program")" "$scratch/bin/errtxt"
PATH=$scratch/bin:$PATH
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
expect empty "" "--IGNORE-CASE --encoding --file --help --ignore-case --module --size --window" errtxt view --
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

# Option values, as the program's help lists them, also when bash split
# the word at its = (the words "--format" "=" "s").
expect empty "" "json sarif text" errtxt check --format ""
expect empty "" "sarif" errtxt check --format s
expect empty "" "sarif" errtxt check --format = s
expect empty "" "json sarif text" errtxt check --format =
expect empty "" "--format=json" errtxt check --format=j
expect empty "" "always auto never" errtxt check --color ""
expect empty "" "always auto" errtxt check --colour a
expect first "" "ERROR.TXT" errtxt check --format json E
expect empty "" "CP437 UTF-8 auto" errtxt show --encoding ""
expect empty "" "UTF-8" errtxt list --encoding = UTF-8
expect empty "" "--IGNORE-CASE --encoding --file --help --ignore-case --module --size --window" errtxt view --
# The names iconv knows, once a prefix narrows them.
expect_has() {  # expect_has WANTED WORDS...: completes the last word, WANTED among the candidates
    local wanted=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    local got
    got=$(cd "$scratch/empty" && _errtxt; printf '%s\n' "${COMPREPLY[@]}")
    if grep -Fxq -- "$wanted" <<<"$got"; then
        ((passes++))
    else
        echo "FAILED: '$*': $wanted is not among [$(tr '\n' ' ' <<<"$got")]"
        ((failures++))
    fi
}
expect_has SHIFT_JIS errtxt show --encoding SHIFT
expect_has ISO-8859-15 errtxt check --encoding = ISO-8859-1

# -W: error, and no-NAME and error=NAME for every name the program knows,
# as separate word, in one word with -W, and split at the =.
names=$("$program" check -Wno-such-thing 2>&1 | sed -n 's/.*where NAME is one of: //p' | tr -d ',')
[[ -n $names ]] || { echo "FAILED: no warning names in the message of -Wno-such-thing"; ((failures++)); }
expected=$(for name in $names; do printf '%s\n' "no-$name" "error=$name"; done; echo error)
expect empty "" "$(sort <<<"$expected" | tr '\n' ' ' | sed 's/ $//')" errtxt check -W ""
expect empty "" "$(sed 's/^/-W/' <<<"$expected" | sort | tr '\n' ' ' | sed 's/ $//')" errtxt check -W
expect empty "" "-Wno-lone-cr -Wno-look-alike-key" errtxt check -Wno-lo
# lsp takes -W as check does, its help listing no names of its own.
expect empty "" "-Wno-lone-cr -Wno-look-alike-key" errtxt lsp -Wno-lo
expect empty "" "lone-cr look-alike-key" errtxt check -Werror = lo
expect empty "" "no-shadowed-key" errtxt check -W no-sh
expect first "" "ERROR.TXT" errtxt check -Wno-lone-cr -W error E

# --file: its value is a file, and the keys are that file's.
expect first "" "ERROR.TXT" errtxt show --file E
expect empty "" "A1 A2" errtxt show --file "$scratch/second/ERROR.TXT" ""
expect empty "$scratch/first" "A1 A2" errtxt view --file = "$scratch/second/ERROR.TXT" A
expect empty "$scratch/first" "100 101" errtxt show --size = 60x12 10
# A key holding an = is completed past it.
printf 'A=1 x\n---------\nA=2 y\n' > "$scratch/here/keys.txt"
expect here "" "1 2" errtxt lookup keys.txt A = ""

# A program whose help lists a command and options the completion has
# never seen: they are offered, with the values of their set.
cat > "$scratch/bin/newer" <<'PROGRAM'
#!/bin/sh
case "$1" in
    --help) printf 'Usage: newer [OPTIONS] SUBCOMMAND\n\nOptions:\n  -h,--help     Print\n\nSubcommands:\n  serve     Serve\n' ;;
    serve) printf 'Usage: newer serve [OPTIONS] [FILE]\n\nOptions:\n  -h,--help     Print\n  --stdio       Talk on stdin\n  --mode TEXT:{fast,slow}\n                Mode\n  --log PATH    Log\n' ;;
esac
PROGRAM
chmod +x "$scratch/bin/newer"
expect empty "" "--help serve" newer ""
expect empty "" "--help --log --mode --stdio" newer serve --
expect empty "" "fast slow" newer serve --mode ""
expect first "" "ERROR.TXT" newer serve --log E
expect first "" "ERROR.TXT" newer serve --stdio E
expect first "" "" newer serve ERROR.TXT E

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

# The zsh completion as a user meets it: zsh in a tmux pane, a command line
# typed and Tab pressed, the candidates that the pane lists.
if [[ -n $zsh_completion ]] && command -v zsh >/dev/null && command -v tmux >/dev/null; then
    cases=0
    socket=$scratch/tmux
    pane() { tmux -S "$socket" "$@"; }
    mkdir -p "$scratch/zsh"
    cat > "$scratch/zsh/.zshrc" <<ZSHRC
fpath=('$(dirname "$zsh_completion")' \$fpath)
autoload -U compinit && compinit -u -D
compdef _errtxt newer
PS1='ready%% '
ZSHRC
    trap 'pane kill-server 2>/dev/null; rm -rf "$scratch"' EXIT
    # zsh_expect TYPED WANTED...: in a zsh of its own, every WANTED word
    # appears once Tab was pressed after TYPED (waiting up to five seconds).
    # The prompt comes first: a key sent before it would interrupt the
    # start-up file.
    zsh_expect() {
        local typed=$1 screen word missing i
        shift
        ((cases++))
        session=zsh-$cases
        # No system start-up files (-d): only this completion and compinit.
        pane new-session -d -s "$session" -x 160 -y 50 -c "$scratch/first" \
            env -i HOME="$scratch" ZDOTDIR="$scratch/zsh" TERM=xterm PATH="$PATH" zsh -d -i
        pane kill-session -t "zsh-$((cases - 1))" 2>/dev/null
        for ((i = 0; i < 100; i++)); do
            [[ $(pane capture-pane -t "$session" -p) == 'ready%' ]] && break
            sleep 0.1
        done
        pane send-keys -t "$session" -l "$typed"
        pane send-keys -t "$session" Tab
        for ((i = 0; i < 50; i++)); do
            screen=$(pane capture-pane -t "$session" -p)
            missing=
            for word in "$@"; do
                grep -Eq -- "(^|[[:space:]=])$word([[:space:]]|$)" <<<"$screen" || missing+=" $word"
            done
            [[ -z $missing ]] && break
            sleep 0.1
        done
        if [[ -z $missing ]]; then
            ((passes++))
        else
            echo "FAILED: zsh after '$typed' Tab lacks$missing: $screen"
            ((failures++))
        fi
    }
    zsh_expect "errtxt " check list lookup show view
    zsh_expect "errtxt check -" --format --color --encoding --max-size -W
    zsh_expect "errtxt check --format=" json sarif text
    zsh_expect "errtxt check --color " always auto never
    zsh_expect "errtxt check -Wno-lo" no-lone-cr no-look-alike-key
    zsh_expect "errtxt check -W" error error=lone-cr no-shadowed-key
    zsh_expect "errtxt lsp -Wno-lo" no-lone-cr no-look-alike-key
    zsh_expect "errtxt show --encoding SHIFT" SHIFT_JIS SHIFT-JIS
    zsh_expect "errtxt show 10" 100 101
    zsh_expect "errtxt lookup $scratch/second/ERROR.TXT A" A1 A2
    zsh_expect "errtxt view --file $scratch/second/ERROR.TXT A" A1 A2
    zsh_expect "newer serve --" --stdio --mode --log
    zsh_expect "newer serve --mode " fast slow
fi

echo "$passes passed, $failures failed"
((failures == 0))
