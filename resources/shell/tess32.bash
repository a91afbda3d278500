# bash completion for tess32

_tess32_commands="show apply save convert runs undo"
# Flags that take no value: each also as --no-FLAG.
_tess32_apply_switches="preview recurse sorted case-sensitive whole-words include-source regex prompt yes
    overwrite-backups sync-backups keep-times attribute-care warn-binary all-files quiet json diff"
_tess32_apply_values="--mask --tree --rows --backup-ext --backup-dir --backups --log --color"
_tess32_apply_others="-r --row --no-backup-dir --no-log --help --"

_tess32_apply_options()
{
    local word options="$_tess32_apply_values $_tess32_apply_others"
    for word in $_tess32_apply_switches; do
        options+=" --$word --no-$word"
    done
    printf '%s\n' $options
}

_tess32()
{
    local cur prev command i
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$_tess32_commands --help --help-all --version" -- "$cur"))
        return
    fi
    command=${COMP_WORDS[1]}
    # After --, every word is a name.
    for ((i = 2; i < COMP_CWORD; i++)); do
        if [ "${COMP_WORDS[i]}" = "--" ]; then
            COMPREPLY=($(compgen -f -- "$cur"))
            return
        fi
    done
    case "$command:$prev" in
    apply:--backups)
        COMPREPLY=($(compgen -W "modified always never" -- "$cur"))
        return ;;
    apply:--color)
        COMPREPLY=($(compgen -W "never always auto" -- "$cur"))
        return ;;
    apply:--backup-dir)
        COMPREPLY=($(compgen -d -- "$cur"))
        return ;;
    apply:--tree | save:--tree)
        COMPREPLY=($(compgen -f -X '!*.dir' -- "$cur") $(compgen -d -- "$cur"))
        return ;;
    apply:--rows | apply:--log)
        COMPREPLY=($(compgen -f -- "$cur"))
        return ;;
    apply:--mask | apply:--backup-ext)
        COMPREPLY=()
        return ;;
    esac
    if [[ "$cur" == -* ]]; then
        case "$command" in
        apply) COMPREPLY=($(compgen -W "$(_tess32_apply_options)" -- "$cur")) ;;
        show) COMPREPLY=($(compgen -W "--json --tree --help" -- "$cur")) ;;
        save) COMPREPLY=($(compgen -W "--tree --help --" -- "$cur")) ;;
        convert | runs | undo) COMPREPLY=($(compgen -W "--help" -- "$cur")) ;;
        esac
        return
    fi
    # A run is named by its place in the list of runs or by its id.
    if [ "$command" = runs ]; then
        COMPREPLY=()
        return
    fi
    if [ "$command" = undo ]; then
        COMPREPLY=($(compgen -W "$(tess32 runs 2>/dev/null | awk '{print $2}')" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
}

complete -o filenames -o bashdefault -F _tess32 tess32
