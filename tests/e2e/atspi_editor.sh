#!/bin/sh
# Reads the editor over AT-SPI from outside the program, as a screen reader does: the section
# tabs' selected state and the selectors' names, values and choices (support/read_atspi.py).
# $1: the program. Runs on a display and a session bus of its own.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
support="$here/../support"

if [ "${1:-}" = --in-session ]; then
    # $2: the program, $3: its data folder; the accessibility bus starts on demand on this bus.
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$2" --data-dir "$3" 2>"$3/../stderr" &
    pid=$!
    status=0
    /usr/bin/python3 "$support/read_atspi.py" || status=$?
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    exit $status
fi

program="$1"
skip() { echo "$1: skipped" >&2; exit 77; }
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || skip "gir1.2-atspi-2.0 is not installed"

work="$(mktemp -d)"
pid=
. "$here/xvfb.sh"
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work"

# A first start makes the database; closing its technician dialog ends it storing nothing.
"$program" --data-dir "$work/data" 2>"$work/stderr" &
pid=$!
/usr/bin/python3 "$support/x_window.py" close "Dati del tecnico"
wait "$pid"
pid=
sqlite3 "$work/data/databases/deduvere.sqlite" "
INSERT INTO settings VALUES ('technician_first_name', 'Giulia'), ('technician_last_name', 'Ferri');
INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('1', '2025-03-05T10:00:00.000', '2025-03-05T10:00:00.000');
INSERT INTO athlete_fields VALUES ('1', 'cognome', 'Rossi'), ('1', 'nome', 'Mario'), ('1', 'dataScheda', '2025-03-05');
INSERT INTO assessments VALUES ('1', 'sec2_01', 3, '', ''), ('1', 'sec2_02', 0, 'M', '');"

status=0
dbus-run-session -- sh "$0" --in-session "$program" "$work/data" || status=$?
if [ $status -ne 0 ]; then
    cat "$work/stderr" >&2
    exit 1
fi
echo "editor over AT-SPI: ok"
