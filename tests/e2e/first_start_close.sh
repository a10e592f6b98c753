#!/bin/sh
# At the first start, while "Dati del tecnico" is up, closing the main window or the dialog
# through the window manager ends the program with status 0 and stores no setting; the next
# start asks again. $1: the program.
set -eu
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
pid=
. "$here/xvfb.sh"
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work"
window="$here/../support/x_window.py"

# $1: the title of the window to close.
close_at_first_start() {
    "$program" --data-dir "$work/data" 2>"$work/stderr" &
    pid=$!
    /usr/bin/python3 "$window" wait "Dati del tecnico"
    /usr/bin/python3 "$window" close "$1"
    tries=0
    while kill -0 "$pid" 2>/dev/null; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ]; then
            echo "still running 10 s after closing \"$1\"" >&2
            exit 1
        fi
        sleep 0.1
    done
    status=0
    wait "$pid" || status=$?
    pid=
    if [ $status -ne 0 ]; then
        echo "closing \"$1\" ended with status $status:" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    stored="$(sqlite3 "$work/data/databases/deduvere.sqlite" "SELECT group_concat(setting_key) FROM settings")"
    if [ -n "$stored" ]; then
        echo "closing \"$1\" stored: $stored" >&2
        exit 1
    fi
}

close_at_first_start "Deduvere"
close_at_first_start "Dati del tecnico"
echo "closing at the first start: ok"
