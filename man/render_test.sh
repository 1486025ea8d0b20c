#!/bin/sh
# Renders a manual page as man shows it on an 80-column terminal and fails
# on any warning of the formatter, on a page that renders empty, and on
# markup that scdoc took for text: a word that ends in _NAME_ or a *word*.
set -eu
page=$1
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || {
    echo "man failed on $page: $warnings" >&2
    exit 1
}
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings" >&2
    exit 1
fi
lines=$(MANWIDTH=80 man -l "$page" 2>/dev/null | wc -l)
if [ "$lines" -lt 20 ]; then
    echo "$page renders as $lines lines" >&2
    exit 1
fi
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
if leaked=$(printf '%s\n' "$text" |
    grep -nE '_[[:alnum:]]+_([^[:alnum:]_]|$)|(^|[^[:alnum:]])\*[^*[:space:]]+\*'); then
    printf '%s shows markup as text:\n%s\n' "$page" "$leaked" >&2
    exit 1
fi
