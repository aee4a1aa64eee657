#!/usr/bin/env bash
# Starts the program on a real X server (run under xvfb-run), waits for its
# control panel, clicks its Exit button and expects exit code 0.
set -u
program=$1
export XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
export QT_QPA_PLATFORM=xcb
"$program" &
pid=$!
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Corvel$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.2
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
