#!/usr/bin/env bash
# Starts the program on a real X server (run under xvfb-run), confirms the
# screen-settings dialog, waits for its control panel, clicks its Exit button
# and expects exit code 0.
set -u
program=$1
export XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
export QT_QPA_PLATFORM=xcb
"$program" &
pid=$!

# The id of the visible window with exactly this title, waited for up to 20 s.
visible_window() {
    local id=""
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && break
        sleep 0.2
    done
    if [ -z "$id" ]; then
        echo "the window \"$1\" never appeared" >&2
        kill "$pid" 2>/dev/null
        exit 1
    fi
    echo "$id"
}

# The control panel: the visible window titled "Corvel" of the panel's size
# (639 x 433); the splash, untitled by design, shows the program's name too.
control_panel() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Corvel$' 2>/dev/null); do
        if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 639x433$'; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# A first start asks for the screen defaults: OK lies at 250,360 (100 x 20).
# A click that comes before the dialog takes input is lost on a busy machine:
# it is clicked again while it stays, until the control panel (after the
# splash) appears.
dialog=$(visible_window "Screen Settings")
window=""
for attempt in $(seq 1 20); do
    if xdotool search --onlyvisible --name '^Screen Settings$' >/dev/null 2>&1; then
        xdotool mousemove --window "$dialog" 300 370 click 1
    fi
    for _ in $(seq 1 10); do
        window=$(control_panel)
        [ -n "$window" ] && break 2
        sleep 0.5
    done
done
if [ -z "$window" ]; then
    echo "the control panel never appeared"
    kill "$pid" 2>/dev/null
    exit 1
fi
# The Exit button lies at 538,22 (88 x 63) in the window.
xdotool mousemove --window "$window" 580 50 click 1
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not quit"
    kill "$pid"
    exit 1
fi
wait "$pid"
code=$?
echo "exit code $code"
exit "$code"
