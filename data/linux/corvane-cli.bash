# bash completion for corvane-cli: its switches, their values, profiles by name,
# and the files it takes (MKV files, file lists and folders).

_corvane_cli_profiles() {
    local bin dir file
    bin=$(command -v corvane-cli 2>/dev/null) || bin=
    for dir in "${XDG_CONFIG_HOME:-$HOME/.config}/corvane/profiles" \
               "${bin:+${bin%/*}/../share/corvane/profiles}"; do
        [[ -d $dir ]] || continue
        for file in "$dir"/*.ini; do
            [[ -e $file ]] || continue
            file=${file##*/}
            file=${file%.ini}
            [[ $file == __Last ]] || printf '%s\n' "$file"
        done
    done
    printf '%s\n' DEFAULT
}

_corvane_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} switch=
    # The shell cuts "-PROFILE=NAME" at the "=": the value is a word of its own.
    if [[ $cur == "=" ]]; then
        switch=$prev
        cur=
    elif ((COMP_CWORD >= 2)) && [[ $prev == "=" ]]; then
        switch=${COMP_WORDS[COMP_CWORD-2]}
    fi
    local IFS=$'\n' word
    COMPREPLY=()
    case ${switch^^} in
        -PROFILE)
            while read -r word; do
                [[ $word == "$cur"* ]] && COMPREPLY+=("$word")
            done < <(_corvane_cli_profiles | sort -u)
            return ;;
        -OVERWRITE) COMPREPLY=($(compgen -W $'RENAME\nOVERWRITE\nSKIP' -- "${cur^^}")); return ;;
        -JOBS) COMPREPLY=($(compgen -W $'AUTO\n1\n2\n3\n4\n6\n8' -- "${cur^^}")); return ;;
        -HTML) COMPREPLY=($(compgen -W $'0\n1' -- "$cur")); return ;;
        -SILENT) COMPREPLY=($(compgen -W $'0\n1\n2' -- "$cur")); return ;;
        -OUTDIR | -TOOLS) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        -OUTFILE | -EXPORT | --summary | -FFMPEG | -FFPLAY | -MEDIAINFO) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    case $prev in
        --info | --language-template) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W $'-PROFILE=\n-OUTDIR=\n-OUTFILE=\n-OVERWRITE=\n-HTML\n-HTML=0\n-JOBS=\n-FFMPEG=\n-FFPLAY=\n-MEDIAINFO=\n-TOOLS=\n-SILENT\n-SILENT=2\n-EXPORT=\n--summary=\n--info\n--language-template\n--help\n--version' -- "$cur"))
        [[ ${COMPREPLY[0]-} == *= ]] && compopt -o nospace
        return
    fi
    for word in $(compgen -f -- "$cur"); do
        case ${word,,} in
            *.mkv | *.lst) COMPREPLY+=("$word") ;;
            *) [[ -d $word ]] && COMPREPLY+=("$word") ;;
        esac
    done
}

complete -o filenames -F _corvane_cli corvane-cli
