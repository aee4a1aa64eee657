#!/usr/bin/env bash
# Starts a real X server (Xorg with the dummy video driver) whose screen holds two
# monitors side by side, each on its own output, as a desktop with two displays
# has: window managers that read monitors (openbox, xfwm4) and the program see two
# screens through RandR. Xvfb keeps one monitor. Needs root, Xorg, its dummy driver
# and xrandr (tools/deps.sh installs them).
#
#   dual-x-server.sh [WIDTHxHEIGHT [WIDTHxHEIGHT]]   # default 1920x1080 twice
#
# Prints DUAL_DISPLAY=:N, DUAL_LAYOUT (the xrandr arguments that put both monitors
# back as they started) and DUAL_DIR (its configuration and log) once both monitors
# are there, then stays until it is ended (SIGTERM), taking the server and that
# folder with it. Exits 1 with the reason on standard error when the server
# cannot start.
set -euo pipefail
a=${1:-1920x1080}; b=${2:-$a}
w1=${a%x*}; h1=${a#*x}; w2=${b%x*}; h2=${b#*x}
W=$((w1 + w2)); H=$((h1 > h2 ? h1 : h2))
[ "$(id -u)" -eq 0 ] || { echo "starting Xorg needs root" >&2; exit 1; }
for p in Xorg xrandr; do
  command -v "$p" >/dev/null || { echo "$p is not installed" >&2; exit 1; }
done
ls /usr/lib/xorg/modules/drivers/dummy_drv.so >/dev/null 2>&1 \
  || { echo "the Xorg dummy driver (xserver-xorg-video-dummy) is not installed" >&2; exit 1; }
dir=$(mktemp -d)
ht=$((W + 160)); vt=$((H + 45)); clock=$(( (ht * vt * 60 + 500000) / 1000000 ))
cat > "$dir/xorg.conf" <<CONF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 512000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "${W}x${H}" $clock $W $((W + 48)) $((W + 80)) $ht $H $((H + 3)) $((H + 13)) $vt +hsync -vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "${W}x${H}"
    Virtual $W $H
  EndSubSection
EndSection
CONF
# The server takes the first free display number itself and says which: two
# of these started at once (test programs run side by side) would otherwise
# both find the same number free and share one server.
Xorg -displayfd 3 -config "$dir/xorg.conf" -noreset -nolisten tcp -logfile "$dir/xorg.log" \
  </dev/null >/dev/null 2>&1 3>"$dir/display" &
pid=$!
n=
for _ in $(seq 100); do
  # Once its line is whole.
  [ "$(wc -l < "$dir/display")" -ge 1 ] && { n=$(head -1 "$dir/display" | tr -dc 0-9); break; }
  kill -0 "$pid" 2>/dev/null || break; sleep 0.2
done
up=
[ -n "$n" ] && for _ in $(seq 100); do DISPLAY=":$n" xrandr >/dev/null 2>&1 && { up=1; break; }; kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
[ -n "$up" ] || { echo "Xorg did not start (log: $dir/xorg.log)" >&2; kill "$pid" 2>/dev/null; exit 1; }
export DISPLAY=":$n"
# Each monitor is an output of its own (the dummy driver has several; one is
# connected once it has a mode). A monitor made with --setmonitor on part of one
# output is no display to GTK, which lists only monitors with an output: xfwm4
# would see the first monitor alone and keep every window on it.
# Modes are added at run time: the server drops those of the configuration as
# ones of reduced blanking.
mode() { # WIDTH HEIGHT: the name of a mode of that size, made on first use
  local w=$1 h=$2 ht=$(($1 + 160)) vt=$(($2 + 45)) name="${1}x${2}_monitor"
  xrandr --newmode "$name" $(( (ht * vt * 60 + 500000) / 1000000 )) "$w" $((w + 48)) $((w + 80)) "$ht" \
    "$h" $((h + 3)) $((h + 13)) "$vt" +hsync -vsync >/dev/null 2>&1 || true
  echo "$name"
}
m1=$(mode "$w1" "$h1"); m2=$(mode "$w2" "$h2")
xrandr --addmode DUMMY0 "$m1" >/dev/null 2>&1 || true
xrandr --addmode DUMMY1 "$m2" >/dev/null 2>&1 || true
layout="--fb ${W}x${H} --output DUMMY0 --mode $m1 --pos 0x0 --primary --output DUMMY1 --mode $m2 --pos ${w1}x0"
# shellcheck disable=SC2086 # the layout is words for xrandr
xrandr $layout >/dev/null 2>&1 || true
[ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ] \
  && xrandr | grep -q "^DUMMY0 connected primary ${w1}x${h1}+0+0" \
  && xrandr | grep -q "^DUMMY1 connected ${w2}x${h2}+${w1}+0" \
  || { echo "the X server did not take two monitors (log: $dir/xorg.log)" >&2; kill "$pid"; exit 1; }
trap 'kill "$pid" 2>/dev/null; wait "$pid"; rm -rf "$dir"; exit 0' TERM INT HUP
echo "DUAL_DISPLAY=:$n"
echo "DUAL_LAYOUT=$layout"
echo "DUAL_DIR=$dir"
wait "$pid"
