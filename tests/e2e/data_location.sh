#!/bin/sh
# Where the running program keeps its database: below the working folder by default, in the
# folder of --data-dir, in the user's XDG data folder with --xdg-data (the menu entry's way).
# $1: the program.
set -eu
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# $1: expected database; the rest: the arguments. Starts the program, waits for the file.
expect_database() {
    expected="$1"; shift
    mkdir -p "$work/cwd"
    (cd "$work/cwd" && exec "$program" "$@" 2>/dev/null) &
    pid=$!
    tries=0
    until [ -s "$expected" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 200 ] || ! kill -0 $pid 2>/dev/null; then
            echo "no database at $expected for: $*" >&2
            kill $pid 2>/dev/null || true
            exit 1
        fi
        sleep 0.1
    done
    kill $pid
    wait $pid 2>/dev/null || true
    if [ "$expected" != "$work/cwd/databases/deduvere.sqlite" ] && [ -e "$work/cwd/databases" ]; then
        echo "a databases folder appeared in the working folder for: $*" >&2
        exit 1
    fi
    rm -rf "$work/cwd"
}

expect_database "$work/cwd/databases/deduvere.sqlite"
expect_database "$work/coach/databases/deduvere.sqlite" --data-dir "$work/coach"
expect_database "$work/dir=x/databases/deduvere.sqlite" "--data-dir=$work/dir=x"
XDG_DATA_HOME="$work/xdg" expect_database "$work/xdg/deduvere/databases/deduvere.sqlite" --xdg-data
HOME="$work/home" XDG_DATA_HOME= expect_database "$work/home/.local/share/deduvere/databases/deduvere.sqlite" --xdg-data

# --help and --version answer in Italian without a display; a wrong option is refused.
help="$(QT_QPA_PLATFORM=none "$program" --help)"
case "$help" in "Uso: deduvere [OPZIONE]..."*) ;; *) echo "unexpected help: $help" >&2; exit 1 ;; esac
version="$(QT_QPA_PLATFORM=none "$program" --version)"
case "$version" in "deduvere "[0-9]*) ;; *) echo "unexpected version: $version" >&2; exit 1 ;; esac
status=0
refusal="$("$program" --colore 2>&1 >/dev/null)" || status=$?
[ $status -eq 2 ] || { echo "--colore ended with $status" >&2; exit 1; }
echo "$refusal" | grep -qx "deduvere: opzione sconosciuta: --colore" || { echo "unexpected refusal: $refusal" >&2; exit 1; }
echo "data location and command line: ok"
