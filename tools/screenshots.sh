#!/usr/bin/env bash
# Photographs the program as a person sees it: the first start's screen
# settings and splash, the control panel and its Styles, Settings and Help
# pages, the bindings window and its key capture, the editor
# with the loaded script, the prompt window at rest and while scrolling, the
# editor again after the exit, and its search and markup-colour windows.
# Builds nothing: give it a built program.
#
#   tools/screenshots.sh OUTPUT_DIR [PROGRAM]
#
# PROGRAM defaults to build/corvel, else build-dev/corvel. It runs on a fresh
# settings folder under xvfb-run (one 1280 x 1024 screen). With
# CORVEL_SCREENSHOT_RATIO=2 the screen has two device pixels per pixel: the
# same 1280 x 1024 desktop on a 2560 x 2048 X screen (QT_SCALE_FACTOR=2), so
# the pictures show whether text and artwork are drawn at the device's pixels. The program itself
# is driven with xdotool: Start on the control panel, the editor's Prompt
# button, Space to start and pause scrolling, Escape to return. Any other
# program (a test program such as tests/editor_test_road) walks the road by
# itself, holding each stage for CORVEL_HOLD_MS (3000 here), and is only
# watched. PNGs go to OUTPUT_DIR; the script stops at the first window that
# does not appear (failure.png shows the screen at that moment) and exits 1.
set -euo pipefail

if [ "${1:-}" = "--inside-xvfb" ]; then
    shift
    out=$1
    program=$2
    export XDG_CONFIG_HOME
    XDG_CONFIG_HOME=$(mktemp -d)
    export QT_QPA_PLATFORM=xcb
    export CORVEL_HOLD_MS=3000
    ratio=${CORVEL_SCREENSHOT_RATIO:-1}
    [ "$ratio" = 1 ] || export QT_SCALE_FACTOR=$ratio
    "$program" >"$out/program.log" 2>&1 &
    pid=$!
    # The program is stopped here, so its exit status is not the script's.
    trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; rm -rf "$XDG_CONFIG_HOME"' EXIT

    # Clicks at a window's logical position, in the X screen's device pixels.
    click() {
        xdotool mousemove --window "$1" $(($2 * ratio)) $(($3 * ratio)) click 1
    }
    photo() {
        sleep 1
        import -window root "$out/$1.png"
        echo "$out/$1.png"
    }
    # The id of the visible window with exactly this title, waited for up to 20 s.
    window() {
        local id=""
        for _ in $(seq 1 100); do
            id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
            [ -n "$id" ] && break
            sleep 0.2
        done
        if [ -z "$id" ]; then
            echo "the window \"$1\" never appeared" >&2
            import -window root "$out/failure.png"
            exit 1
        fi
        echo "$id"
    }

    # The control panel: the visible window titled "Corvel" of the panel's
    # size (639 x 433); the splash, untitled by design, shows that name too.
    panel() {
        local id
        for _ in $(seq 1 100); do
            for id in $(xdotool search --onlyvisible --name '^Corvel$' 2>/dev/null); do
                if xdotool getwindowgeometry "$id" 2>/dev/null \
                    | grep -q "Geometry: $((639 * ratio))x$((433 * ratio))\$"; then
                    echo "$id"
                    return 0
                fi
            done
            sleep 0.2
        done
        echo "the control panel never appeared" >&2
        import -window root "$out/failure.png"
        exit 1
    }

    if [ "$(basename "$program")" != corvel ]; then
        window "Corvel Editor" >/dev/null
        photo editor
        window "Corvel Prompt Screen" >/dev/null
        photo prompt
        window "Corvel Editor" >/dev/null
        photo editor-after-prompt
        wait "$pid" && echo "the program passed" || echo "the program failed: see $out/program.log"
        exit 0
    fi

    # A first start asks for the screen defaults; OK lies at 250,360 (100 x 20).
    dialog=$(window "Screen Settings")
    photo screen-settings
    click "$dialog" 300 370
    # The splash stands for 2.5 s before the control panel.
    sleep 0.3
    import -window root "$out/splash.png"
    echo "$out/splash.png"
    panel=$(panel)
    photo panel
    # The picture tabs (104 x 36) stand at 216, 320 and 421 on row 35; Scripts at 112.
    for page in styles:268 settings:372 help:473; do
        click "$panel" "${page#*:}" 53
        photo "panel-${page%%:*}"
        if [ "${page%%:*}" = settings ]; then
            # Configure Controls (327,200, 150 x 20) opens the bindings window;
            # Pause/Resume's key button (169,39) the key capture, answered with
            # Space, the key it has; Close stands at 224,322.
            click "$panel" 400 210
            controls=$(window Controls)
            photo bindings
            click "$controls" 219 49
            photo key-capture
            xdotool key space
            sleep 0.3
            click "$controls" 299 332
            # Screen Settings (327,353) shows the dialog again, over the panel.
            click "$panel" 400 363
            dialog=$(window "Screen Settings")
            photo screen-settings-from-panel
            click "$dialog" 300 370
            sleep 0.3
        fi
    done
    click "$panel" 164 53
    # The Start button lies at 11,22 (88 x 63) in the control panel.
    click "$panel" 55 53
    editor=$(window "Corvel Editor")
    photo editor
    # The Prompt button lies at 0,0 (111 x 28) in the editor.
    click "$editor" 55 14
    prompt=$(window "Corvel Prompt Screen")
    photo prompt
    xdotool key --window "$prompt" space
    sleep 2
    photo prompt-scrolling
    xdotool key --window "$prompt" space
    sleep 0.5
    xdotool key --window "$prompt" Escape
    window "Corvel Editor" >/dev/null
    photo editor-after-prompt
    # The editor's Search/Replace (56,33) and Set Colors (492,0) buttons lie
    # in its icon panel, centred across the editor at 28; Close (130,158) of
    # the search window and OK (56,328) of the colour window.
    eval "$(xdotool getwindowgeometry --shell "$editor")"
    icons=$((WIDTH / ratio / 2 - 340))
    click "$editor" $((icons + 71)) 76
    search=$(window "Search/Replace")
    photo search
    click "$search" 205 169
    click "$editor" $((icons + 557)) 43
    colors=$(window "Markup Colors")
    photo markup-colors
    click "$colors" 131 339
    exit 0
fi

if [ $# -lt 1 ]; then
    echo "usage: $0 OUTPUT_DIR [PROGRAM]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
program=${2:-}
if [ -z "$program" ]; then
    for candidate in "$root/build/corvel" "$root/build-dev/corvel"; do
        [ -x "$candidate" ] && program=$candidate && break
    done
fi
if [ -z "$program" ] || [ ! -x "$program" ]; then
    echo "no built program: build corvel first or name it" >&2
    exit 2
fi
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
ratio=${CORVEL_SCREENSHOT_RATIO:-1}
case $ratio in
1 | 2) ;;
*) echo "CORVEL_SCREENSHOT_RATIO must be 1 or 2" >&2; exit 2 ;;
esac
mkdir -p "$out"
out=$(cd "$out" && pwd)
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
export CORVEL_SCREENSHOT_RATIO=$ratio
exec xvfb-run -a -s "-screen 0 $((1280 * ratio))x$((1024 * ratio))x24" "$0" --inside-xvfb "$out" "$program"
