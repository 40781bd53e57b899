#!/bin/bash
# Takes docs/screenshot.png: the tool's window after "Pager -> PC" has read
# the simulated pager of the test-only executable kalvorin-sim.
#
#   scripts/screenshot.sh [path/to/kalvorin-sim] [output.png]
#
# Needs Xvfb, xdotool and ImageMagick (import, convert). Runs on its own
# virtual display, so it works with or without a desktop.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/tests/kalvorin-sim}
out=${2:-$root/docs/screenshot.png}
title='QUASK Zindelbox QX418  V1.14'
# Centre of "Pager -> PC" in the window's client area: its panel at (8, 428),
# the button at (8, 48) in it, 83 x 25.
button_x=57
button_y=488

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing" >&2; exit 1; }
done
[ -x "$exe" ] || { echo "screenshot: no executable at $exe (build first)" >&2; exit 1; }

display=
for n in $(seq 150 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "screenshot: no free display number" >&2; exit 1; }

xvfb_pid=
app_pid=
work=$(mktemp -d)
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "screenshot: Xvfb did not come up on $display" >&2; exit 1; }

"$exe" >/dev/null 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "$title" | head -n 1) || true
[ -n "$window" ] || { echo "screenshot: the window did not appear" >&2; exit 1; }
sleep 1  # the connection and the settings read

xdotool mousemove --window "$window" "$button_x" "$button_y" click 1
sleep 3  # 133 exchanges at about 6 ms, and the window repainted
kill -0 "$app_pid" 2>/dev/null || { echo "screenshot: kalvorin-sim ended early" >&2; exit 1; }

eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
import -window root "$work/root.png"
mkdir -p "$(dirname "$out")"
convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "screenshot: $out (${WIDTH}x${HEIGHT})"
