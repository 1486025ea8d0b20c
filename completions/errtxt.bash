# bash completion for errtxt: its commands, their options, and the keys of
# the ERROR.TXT that the module would find (the current directory, then the
# directories of DPATH), or of the FILE that lookup names.

# The keys of an error text file: the first word of its first line and of
# each line after a separator line (nine hyphens), as they start entries.
_errtxt_keys() {
    [[ -r $1 ]] || return 0
    LC_ALL=C awk '
        (NR == 1 || after_separator) && match($0, /^[^ \t\r]+/) { print substr($0, 1, RLENGTH) }
        { after_separator = ($0 ~ /^---------/) }
    ' "$1" 2>/dev/null
}

# Adds the keys of file $1 that begin with $2 to COMPREPLY, taken as they
# are (compgen -W would expand them).
_errtxt_add_keys() {
    local key
    while IFS= read -r key; do
        if [[ $key == "$2"* ]]; then COMPREPLY+=("$key"); fi
    done < <(_errtxt_keys "$1")
}

# The error text file the module would find.
_errtxt_error_file() {
    if [[ -f ERROR.TXT ]]; then
        printf '%s\n' ERROR.TXT
        return
    fi
    local directory
    local IFS=:
    for directory in $DPATH; do
        [[ -n $directory && -f $directory/ERROR.TXT ]] || continue
        printf '%s\n' "$directory/ERROR.TXT"
        return
    done
}

_errtxt() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        local IFS=$'\n'
        COMPREPLY=($(compgen -W $'show\nview\nlookup\ncheck\nlist\nlsp\n--help\n--version' -- "$cur"))
        return
    fi

    local command=${COMP_WORDS[1]}
    local options
    case $command in
        show) options='--raw --screen --size --encoding --trace --file --module --help' ;;
        view) options='--window --size --encoding --file --module --help' ;;
        lookup) options='--raw --help' ;;
        check) options='--format --color --colour -W --encoding --max-size --help' ;;
        list) options='--json --encoding --max-size --help' ;;
        lsp) options='-W --encoding --max-size --help' ;;
        *) return ;;
    esac
    if [[ $prev == --file || $prev == --module ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
        return
    fi
    case $prev in
        --size | --encoding | --format | --color | --colour | --max-size | -W) return ;;
    esac

    # The words before this one: after `--` everything is an argument.
    local i arguments=() options_end=0
    for ((i = 2; i < COMP_CWORD; i++)); do
        local word=${COMP_WORDS[i]}
        if ((options_end)); then
            arguments+=("$word")
        elif [[ $word == -- ]]; then
            options_end=1
        elif [[ $word == --size || $word == --encoding || $word == --file || $word == --module ||
            $word == --format || $word == --color || $word == --colour || $word == --max-size ||
            $word == -W ]]; then
            ((i++))
        elif [[ $word != -* ]]; then
            arguments+=("$word")
        fi
    done

    if ((!options_end)) && [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    local IFS=$'\n'
    case $command in
        show | view)
            [[ $command == view && ${#arguments[@]} -ge 1 ]] && return
            _errtxt_add_keys "$(_errtxt_error_file)" "$cur"
            ;;
        lookup)
            if ((${#arguments[@]} == 0)); then
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -f -- "$cur"))
            elif ((${#arguments[@]} == 1)); then
                _errtxt_add_keys "${arguments[0]}" "$cur"
            fi
            ;;
        lsp) ;;
        check | list)
            [[ $command == list && ${#arguments[@]} -ge 1 ]] && return
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            ;;
    esac
}

complete -F _errtxt errtxt
