#!/usr/bin/env bash
# Runs the tests GTEST_FILTER names (whole names, joined by ':') of a test program as a user the
# system refuses things to, for the tests of refused writes and reads: root is refused nothing.
# Run by another user, it runs the program as it is. Run by root, it runs the program as the user
# "zoltest" (scripts/setup makes it), from a copy of the program and of the build's libraries it
# loads in a temporary folder that user owns: the checkout may lie in a folder only root can
# enter (a clone under /root). It fails unless every named test ran and none skipped itself.
#   run_as_ordinary_user.sh <build folder> <program> [arguments...]
set -euo pipefail

build=$(realpath "$1")
program=$2
shift 2
user=zoltest

work=$(mktemp -d /tmp/zol-as-user-XXXXXX)
trap 'rm -rf "$work"' EXIT
report=$work/report.json

status=0
if [ "$(id -u)" -ne 0 ]; then
    "$program" "$@" --gtest_output="json:$report" || status=$?
else
    if ! uid=$(id -u "$user" 2>/dev/null); then
        echo "$0: no user $user to run the tests as; scripts/setup makes it" >&2
        exit 1
    fi
    if [ "$uid" -eq 0 ]; then
        echo "$0: the user $user is root" >&2
        exit 1
    fi
    mkdir "$work/lib" "$work/tmp"
    cp "$program" "$work/"
    # The libraries of the build the program loads, found where the loader finds them.
    while read -r library; do
        case "$(realpath "$library")" in
            "$build"/*) cp "$library" "$work/lib/" ;;
        esac
    done < <(ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }')
    # The leak checker's suppressions, when named, go with it.
    lsan_options=${LSAN_OPTIONS:-}
    if [[ $lsan_options =~ suppressions=([^:]+) ]]; then
        cp "${BASH_REMATCH[1]}" "$work/lsan_suppressions.txt"
        lsan_options=${lsan_options/"${BASH_REMATCH[1]}"/"$work/lsan_suppressions.txt"}
    fi
    chown -R "$user:" "$work"
    cd "$work"
    env -u XDG_RUNTIME_DIR HOME="$work" TMPDIR="$work/tmp" USER="$user" LOGNAME="$user" \
        LSAN_OPTIONS="$lsan_options" \
        LD_LIBRARY_PATH="$work/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
        setpriv --reuid="$user" --regid="$user" --init-groups \
        "$work/$(basename "$program")" "$@" --gtest_output="json:$report" || status=$?
fi
[ "$status" -eq 0 ] || exit "$status"

# A renamed test leaves the filter matching nothing, and a test that skips proves nothing.
IFS=: read -r -a named <<< "${GTEST_FILTER:-}"
ran=$(grep -c '"result": "COMPLETED"' "$report" || true)
skipped=$(grep -c '"result": "SKIPPED"' "$report" || true)
if [ "$ran" -ne "${#named[@]}" ] || [ "$skipped" -ne 0 ]; then
    echo "$0: ${#named[@]} tests named, $ran ran, $skipped skipped" >&2
    exit 1
fi
