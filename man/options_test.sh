#!/bin/sh
# errtxt(1) describes what the program offers: every command that
# `errtxt --help` lists, and every option that each command's --help lists,
# appears in the rendered page.
set -eu
program=$1
page=$2
text=$(MANWIDTH=200 man -l "$page" 2>/dev/null)
missing=0
commands=$("$program" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$commands" ] || { echo "no commands in errtxt --help" >&2; exit 1; }
for command in $commands; do
    if ! printf '%s\n' "$text" | grep -q -- "errtxt $command"; then
        echo "errtxt(1) lacks the command $command" >&2
        missing=1
    fi
    for option in $("$program" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        if ! printf '%s\n' "$text" | grep -q -- "$option"; then
            echo "errtxt(1) lacks the option $option of $command" >&2
            missing=1
        fi
    done
done
exit $missing
