# bash completion for errtxt. The commands, their options, which options
# take a value and the values a set allows are read from the program's own
# --help (so a new command or option is offered with no change here); the
# warning names of -W from the Names: list of the command's --help; the
# encodings are auto, UTF-8, CP437 and the names iconv knows; the keys are
# those of --file's PATH, of the FILE that lookup names, or of the ERROR.TXT
# that the module would find (the current directory, then the directories
# of DPATH).

# The keys of an error text file: the first word of its first line and of
# each line after a separator line (nine hyphens), as they start entries.
_errtxt_keys() {
    [[ -r $1 ]] || return 0
    LC_ALL=C awk '
        (NR == 1 || after_separator) && match($0, /^[^ \t\r]+/) { print substr($0, 1, RLENGTH) }
        { after_separator = ($0 ~ /^---------/) }
    ' "$1" 2>/dev/null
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

# The help text of the program PROGRAM, or of its command COMMAND.
_errtxt_help() {  # _errtxt_help PROGRAM [COMMAND]
    local program=$1
    shift
    LC_ALL=C "$program" "$@" --help 2>/dev/null
}

# The commands that the program's help lists under Subcommands:.
_errtxt_commands() {  # _errtxt_commands PROGRAM
    _errtxt_help "$1" | LC_ALL=C awk '
        /^[^ ]/ { listing = ($0 ~ /^Subcommands:/); next }
        listing && NF { print $1 }'
}

# The options that a help lists under Options:, one line each: the names
# (--color,--colour), the name of the value (empty for a flag: TEXT, PATH,
# NAME|PATH, COLSxROWS) and the values that a set allows (text,json,sarif),
# separated by 0x1F.
_errtxt_option_table() {  # _errtxt_option_table PROGRAM [COMMAND]
    _errtxt_help "$@" | LC_ALL=C awk '
        /^[^ ]/ { listing = ($0 ~ /^Options:/); next }
        listing && /^ +-/ {
            column = $0
            sub(/^ +/, "", column)
            sub(/  .*/, "", column)
            n = split(column, field, " ")
            value = ""
            choices = ""
            # "--raw Excludes: --screen", "--name TEXT REQUIRED": a word
            # ending in a colon, or REQUIRED, names no value.
            if (n >= 2 && field[2] !~ /:$/ && field[2] != "REQUIRED") {
                value = field[2]
                if (match(value, /:\{.*\}$/)) {
                    choices = substr(value, RSTART + 2, RLENGTH - 3)
                    value = substr(value, 1, RSTART - 1)
                }
            }
            printf "%s\037%s\037%s\n", field[1], value, choices
        }'
}

# The positional arguments of a command's usage line, in order:
# "Usage: errtxt lookup [OPTIONS] FILE KEY" gives FILE and KEY, "[FILE...]"
# gives FILE...
_errtxt_positionals() {  # _errtxt_positionals PROGRAM COMMAND
    _errtxt_help "$1" "$2" | LC_ALL=C awk '
        /^Usage:/ {
            first = 4
            for (i = 3; i <= NF; i++) if ($i == "[OPTIONS]") first = i + 1
            for (i = first; i <= NF; i++) {
                word = $i
                gsub(/[][]/, "", word)
                if (word != "" && word != "SUBCOMMAND") print word
            }
            exit
        }'
}

# The warning names that a command's help lists after Names:, up to the
# full stop that ends the list; those of check for a command that takes -W
# as check does and lists none.
_errtxt_warning_names() {  # _errtxt_warning_names PROGRAM COMMAND
    local names
    names=$(_errtxt_listed_names "$1" "$2")
    [[ -n $names || $2 == check ]] || names=$(_errtxt_listed_names "$1" check)
    printf '%s\n' "$names"
}

# The names that a command's help lists after Names:, up to the full stop
# that ends the list.
_errtxt_listed_names() {  # _errtxt_listed_names PROGRAM COMMAND
    _errtxt_help "$1" "$2" | LC_ALL=C awk '
        /^Names:/ { listing = 1; sub(/^Names:/, "") }
        listing {
            ended = ($0 ~ /\.[ \t]*$/)
            gsub(/[,.]/, " ")
            for (i = 1; i <= NF; i++) if ($i ~ /^[a-z0-9-]+$/) print $i
            if (ended) exit
        }'
}

# The names iconv knows, one a line.
_errtxt_iconv_names() {
    iconv -l 2>/dev/null | tr ',' '\n' | sed 's/^[[:space:]]*//; s/[/[:space:]]*$//' | grep -v '^$'
}

# The values of option OPTION (value name VALUE, set CHOICES) for a word
# that begins with PREFIX, one a line.
_errtxt_values() {  # _errtxt_values PROGRAM COMMAND OPTION VALUE CHOICES PREFIX
    local program=$1 command=$2 option=$3 value=$4 choices=$5 prefix=$6
    if [[ -n $choices ]]; then
        tr ',' '\n' <<<"$choices"
    elif [[ $option == -W ]]; then
        local name
        printf '%s\n' error
        for name in $(_errtxt_warning_names "$program" "$command"); do
            printf '%s\n' "no-$name" "error=$name"
        done
    elif [[ $option == --encoding ]]; then
        # Every name iconv knows only once a prefix narrows them.
        {
            printf '%s\n' auto UTF-8 CP437
            [[ -z $prefix ]] || _errtxt_iconv_names
        } | awk '!seen[$0]++'
    elif _errtxt_names_file "$value"; then
        compgen -f -- "$prefix"
    fi
}

# Whether a value's name (PATH, NAME|PATH, TEXT:FILE) stands for a file.
_errtxt_names_file() {
    [[ $1 == *PATH* || $1 == *FILE* || $1 == *DIR* ]]
}

# COMPREPLY: the CANDIDATES that begin with the word being completed, CUR.
# When bash split the word at = or : (COMP_WORDBREAKS) and completes only
# its last part, each candidate loses what comes before that part.
_errtxt_offer() {  # _errtxt_offer CUR SPLIT CANDIDATES...
    local cur=$1 split=$2 candidate keep=
    shift 2
    ((split)) && keep=${cur%"${cur##*[=:]}"}
    for candidate in "$@"; do
        [[ $candidate == "$cur"* ]] && COMPREPLY+=("${candidate#"$keep"}")
    done
    return 0
}

_errtxt() {
    COMPREPLY=()
    local files=0 program=${COMP_WORDS[0]}
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}

    # The words as typed: bash splits --format=json and -Werror=lone-cr at
    # the = (and a key at a :); they are joined again.
    local words=() cword=-1 i glue=0 word
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
        word=${COMP_WORDS[i]}
        if ((i > 1)) && [[ $word =~ ^[=:]+$ ]]; then
            words[-1]+=$word
            glue=1
        elif ((glue)); then
            words[-1]+=$word
            glue=0
        else
            words+=("$word")
        fi
        ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
    done
    ((cword >= 0)) || return 0
    local cur=${words[cword]} split=0
    [[ $cur != "${COMP_WORDS[COMP_CWORD]}" ]] && split=1

    local names value choices parts name candidates=() separator=$'\037'
    if ((cword == 1)); then
        mapfile -t candidates < <(_errtxt_commands "$program")
        while IFS=$separator read -r names value choices; do
            IFS=, read -ra parts <<<"$names"
            candidates+=("${parts[-1]}")
        done < <(_errtxt_option_table "$program")
        _errtxt_offer "$cur" "$split" "${candidates[@]}"
        return 0
    fi

    local command=${words[1]}
    # The command's options: each name with the name of its value and its
    # set; the long names are offered, and a short one without a long one.
    local -A value_of choices_of
    local offered=() long
    while IFS=$separator read -r names value choices; do
        IFS=, read -ra parts <<<"$names"
        long=0
        for word in "${parts[@]}"; do
            [[ $word == --* ]] && long=1
        done
        for word in "${parts[@]}"; do
            [[ $word == --* || $long == 0 ]] && offered+=("$word")
            value_of[$word]=$value
            choices_of[$word]=$choices
        done
    done < <(_errtxt_option_table "$program" "$command")
    ((${#offered[@]})) || return 0

    # The words before this one: the arguments, the value of --file, and
    # whether an option waits for its value; after -- everything is an
    # argument.
    local arguments=() options_end=0 waiting= file=
    for ((i = 2; i < cword; i++)); do
        word=${words[i]}
        if [[ -n $waiting ]]; then
            [[ $waiting == --file ]] && file=$word
            waiting=
        elif ((options_end)); then
            arguments+=("$word")
        elif [[ $word == -- ]]; then
            options_end=1
        elif [[ $word == --*=* ]]; then
            [[ ${word%%=*} == --file ]] && file=${word#*=}
        elif [[ $word == -?* ]]; then
            [[ -n ${value_of[$word]:-} ]] && waiting=$word
        else
            arguments+=("$word")
        fi
    done

    local values=()
    if [[ -n $waiting ]]; then
        _errtxt_names_file "${value_of[$waiting]}" && files=1
        mapfile -t values < <(_errtxt_values "$program" "$command" "$waiting" \
            "${value_of[$waiting]}" "${choices_of[$waiting]}" "$cur")
        candidates=("${values[@]}")
    elif ((!options_end)) && [[ $cur == --*=* && -n ${value_of[${cur%%=*}]:-} ]]; then
        name=${cur%%=*}
        _errtxt_names_file "${value_of[$name]}" && files=1
        mapfile -t values < <(_errtxt_values "$program" "$command" "$name" \
            "${value_of[$name]}" "${choices_of[$name]}" "${cur#*=}")
        for value in "${values[@]}"; do candidates+=("$name=$value"); done
    elif ((!options_end)) && [[ $cur == -[!-]* && -n ${value_of[${cur:0:2}]:-} ]]; then
        # A short option and its value in one word: -Wno-lone-cr.
        name=${cur:0:2}
        mapfile -t values < <(_errtxt_values "$program" "$command" "$name" \
            "${value_of[$name]}" "${choices_of[$name]}" "${cur:2}")
        for value in "${values[@]}"; do candidates+=("$name$value"); done
    elif ((!options_end)) && [[ $cur == -* ]]; then
        candidates=("${offered[@]}")
    else
        # An argument: what the usage line names at its place (the last
        # one again when it ends in ...).
        local positionals=() kind= count
        mapfile -t positionals < <(_errtxt_positionals "$program" "$command")
        count=${#positionals[@]}
        if ((${#arguments[@]} < count)); then
            kind=${positionals[${#arguments[@]}]}
        elif ((count)) && [[ ${positionals[count - 1]} == *... ]]; then
            kind=${positionals[count - 1]}
        fi
        kind=${kind%...}
        case $kind in
            KEY)
                # The keys of the FILE named before the key, of --file's
                # PATH, or of the file the module would find.
                local source=$file
                for ((i = 0; i < ${#arguments[@]} && i < count; i++)); do
                    [[ ${positionals[i]%...} == FILE ]] && source=${arguments[i]}
                done
                [[ -n $source ]] || source=$(_errtxt_error_file)
                mapfile -t candidates < <(_errtxt_keys "$source")
                ;;
            FILE | PATH)
                files=1
                mapfile -t candidates < <(compgen -f -- "$cur")
                ;;
        esac
    fi
    ((files)) && compopt -o filenames 2>/dev/null
    _errtxt_offer "$cur" "$split" "${candidates[@]}"
}

complete -F _errtxt errtxt
