# A virtual display of the script's own: start_xvfb FOLDER sets DISPLAY, stop_xvfb ends it.
# A machine without Xvfb cannot run the check: the script ends as skipped (77).

start_xvfb() {
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped" >&2; exit 77; }
    # -displayfd picks a free display, so that checks running side by side do not meet.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
    xvfb_pid=$!
    tries=0
    until [ -s "$1/display" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 $xvfb_pid 2>/dev/null; then
            echo "Xvfb did not start:" >&2
            cat "$1/xvfb.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    DISPLAY=":$(cat "$1/display")"
    export DISPLAY
}

stop_xvfb() {
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}
