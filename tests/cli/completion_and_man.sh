#!/usr/bin/env bash
# The shell completion offers what tess32 takes, and the man page tells it.
# Usage: completion_and_man.sh TESS32 COMPLETION [MANPAGE]
set -u
tess32=$1
completion=$2
manpage=${3:-}
passed=0
failed=0
ok() { passed=$((passed + 1)); }
bad() { echo "FAIL: $*"; failed=$((failed + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config

# shellcheck source=/dev/null
source "$completion"

# Every option offered is one apply takes (values given where needed).
for option in $(_tess32_apply_options); do
    case $option in
    --) continue ;;
    -r | --row) args=("$option" a b) ;;
    --backups) args=("$option" never) ;;
    --color) args=("$option" auto) ;;
    --mask | --tree | --rows | --backup-ext | --backup-dir | --log) args=("$option" x) ;;
    *) args=("$option") ;;
    esac
    if "$tess32" apply "${args[@]}" --help >/dev/null 2>"$work/err"; then ok; else bad "apply $option: $(cat "$work/err")"; fi
done

# And every option apply's help names is offered.
offered=" $(_tess32_apply_options | tr '\n' ' ') "
for option in $("$tess32" apply --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    if [[ "$offered" == *" $option "* ]]; then ok; else bad "not completed: $option"; fi
done

complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tess32
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
[ "$(complete_words tess32 ap)" = "apply " ] && ok || bad "command: $(complete_words tess32 ap)"
[ "$(complete_words tess32 apply --no-case)" = "--no-case-sensitive " ] && ok || bad "--no-case"
[ "$(complete_words tess32 apply --backups a)" = "always " ] && ok || bad "--backups value"
mkdir "$work/files" && touch "$work/files/--x"
(cd "$work/files" && [ "$(complete_words tess32 apply -- --)" = "--x " ]) && ok || bad "names after --"

if [ -n "$manpage" ]; then
    if [ -f "$manpage" ] && grep -q -- 'all\\-files' "$manpage" && grep -q -- 'TESS32' "$manpage"; then
        ok
    else
        bad "man page $manpage missing or without the apply options"
    fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
