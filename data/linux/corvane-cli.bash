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
    # The GNU forms: "--profile NAME" gives the value as the next word.
    if [[ -z $switch && $prev == --* && $cur != -* ]]; then
        case ${prev,,} in
            --profile | --overwrite | --jobs | --outdir | --tools | --outfile | --export | \
            --summary | --ffmpeg | --ffplay | --mediainfo) switch=-${prev#--} ;;
        esac
    fi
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
        -OUTFILE | -EXPORT | -SUMMARY | -FFMPEG | -FFPLAY | -MEDIAINFO) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    case $prev in
        --info | --language-template) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    # After -- every word is a file.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && break
    done
    if ((i == COMP_CWORD)) && [[ $cur == -* ]]; then
        if [[ $cur == --* ]]; then
            COMPREPLY=($(compgen -W $'--profile\n--outdir\n--outfile\n--overwrite\n--html\n--jobs\n--ffmpeg\n--ffplay\n--mediainfo\n--tools\n--silent\n--export\n--summary\n--info\n--language-template\n--help\n--version\n--' -- "$cur"))
            return
        fi
        COMPREPLY=($(compgen -W $'-PROFILE=\n-OUTDIR=\n-OUTFILE=\n-OVERWRITE=\n-HTML\n-HTML=0\n-JOBS=\n-FFMPEG=\n-FFPLAY=\n-MEDIAINFO=\n-TOOLS=\n-SILENT\n-SILENT=2\n-EXPORT=\n-SUMMARY=\n-0\n-' -- "$cur"))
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
