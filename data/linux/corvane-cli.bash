# bash completion for corvane-cli: its switches, their values, profiles by name,
# and the files it takes (MKV files, file lists and folders).

_corvane_cli_profiles() {
    local bin dir file
    bin=$(command -v corvane-cli 2>/dev/null) || bin=
    # The user's, then those shipped with an installed or a portable copy.
    for dir in "${XDG_CONFIG_HOME:-$HOME/.config}/corvane/profiles" \
               "${bin:+${bin%/*}/../share/corvane/profiles}" "${bin:+${bin%/*}/profiles}"; do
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
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} switch= lead=
    # Where "=" breaks words (bash's default) "-PROFILE=NAME" comes as three
    # words; where it does not, as one, and the answers keep the "-PROFILE=".
    if [[ $cur == "=" ]]; then
        switch=$prev
        cur=
    elif ((COMP_CWORD >= 2)) && [[ $prev == "=" ]]; then
        switch=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ $cur == -*=* ]]; then
        switch=${cur%%=*}
        lead=$switch=
        cur=${cur#*=}
    fi
    local IFS=$'\n' word
    COMPREPLY=()
    # The GNU forms: "--profile NAME" gives the value as the next word.
    if [[ -z $switch && $prev == --* && $cur != -* ]]; then
        case ${prev,,} in
            --profile | --overwrite | --jobs | --audio-tracks | --codec | --quality | --quality-check | --min-ssim | --target-ssim | --outdir | --tools | --outfile | --export | \
            --summary | --ffmpeg | --ffplay | --mediainfo) switch=-${prev#--} ;;
            --export-jobs) switch=-EXPORTJOBS ;;
            --collect) switch=-COLLECT ;;
            --watch | --settle | --after) switch=-${prev#--} ;;
        esac
    fi
    case ${switch^^} in
        -PROFILE)
            while read -r word; do
                [[ ${word,,} == "${cur,,}"* ]] && COMPREPLY+=("$word")
            done < <(_corvane_cli_profiles | sort -u) ;;
        -OVERWRITE) COMPREPLY=($(compgen -W $'RENAME\nOVERWRITE\nSKIP' -- "${cur^^}")) ;;
        -JOBS) COMPREPLY=($(compgen -W $'AUTO\n1\n2\n3\n4\n6\n8' -- "${cur^^}")) ;;
        -QUALITY-CHECK) COMPREPLY=($(compgen -W $'none\nsampled\nfull' -- "${cur,,}")) ;;
        -TARGET-SSIM) COMPREPLY=($(compgen -W $'0.95\n0.96\n0.97\n0.98' -- "$cur")) ;;
        -MIN-SSIM) COMPREPLY=($(compgen -W $'0.90\n0.95\n0.97\n0.98' -- "$cur")) ;;
        -CODEC) COMPREPLY=($(compgen -W $'h264\nh265\nxvid\nav1\ncopy\nnone' -- "${cur,,}")) ;;
        -QUALITY) COMPREPLY=($(compgen -W $'18\n20\n22\n24\n28\n30' -- "$cur")) ;;
        -AUDIOTRACKS | -AUDIO-TRACKS) COMPREPLY=($(compgen -W $'first\nall\neng\neng,jpn' -- "${cur,,}")) ;;
        -HTML) COMPREPLY=($(compgen -W $'0\n1' -- "$cur")) ;;
        -SILENT) COMPREPLY=($(compgen -W $'0\n1\n2' -- "$cur")) ;;
        -OUTDIR | -TOOLS | -EXPORTJOBS | -EXPORT-JOBS | -COLLECT | -WATCH) COMPREPLY=($(compgen -d -- "$cur")) ;;
        -SETTLE) COMPREPLY=($(compgen -W $'5\n10\n30\n60' -- "$cur")) ;;
        -AFTER)
            if [[ ${cur,,} == move:* ]]; then
                for word in $(compgen -d -- "${cur:5}"); do COMPREPLY+=("${cur:0:5}$word"); done
            else
                COMPREPLY=($(compgen -W $'keep\ndelete\nmove:' -- "${cur,,}"))
                [[ ${COMPREPLY[0]-} == move: ]] && compopt -o nospace 2>/dev/null
            fi ;;
        -OUTFILE | -EXPORT | -SUMMARY | -FFMPEG | -FFPLAY | -MEDIAINFO) COMPREPLY=($(compgen -f -- "$cur")) ;;
        *) switch= ;;
    esac
    if [[ -n $switch ]]; then
        if [[ -n $lead ]]; then
            for i in "${!COMPREPLY[@]}"; do COMPREPLY[i]=$lead${COMPREPLY[i]}; done
        fi
        return
    fi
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
            COMPREPLY=($(compgen -W $'--profile\n--outdir\n--outfile\n--overwrite\n--html\n--jobs\n--audio-tracks\n--codec\n--quality\n--quality-check\n--min-ssim\n--target-ssim\n--ffmpeg\n--ffplay\n--mediainfo\n--tools\n--silent\n--export\n--export-jobs\n--collect\n--watch\n--watch-new-only\n--settle\n--after\n--finish-on-stop\n--summary\n--info\n--language-template\n--help\n--version\n--' -- "${cur,,}"))
            return
        fi
        local names=$'-PROFILE=\n-OUTDIR=\n-OUTFILE=\n-OVERWRITE=\n-HTML\n-HTML=0\n-JOBS=\n-AUDIOTRACKS=\n-CODEC=\n-QUALITY=\n-FFMPEG=\n-FFPLAY=\n-MEDIAINFO=\n-TOOLS=\n-SILENT\n-SILENT=2\n-EXPORT=\n-EXPORTJOBS=\n-COLLECT=\n-WATCH=\n-SUMMARY=\n-0\n-'
        # Switch names are the same in any case: a lower-case start gets lower-case names.
        if [[ $cur == "${cur,,}" && $cur != "${cur^^}" ]]; then
            COMPREPLY=($(compgen -W "${names,,}" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$names" -- "${cur^^}"))
        fi
        [[ ${COMPREPLY[0]-} == *= ]] && compopt -o nospace 2>/dev/null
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
