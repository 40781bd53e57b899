#!/usr/bin/env bash
# Measures the CPU use of the tool while it idles without a pager: it then
# looks for the pager every 100 ms, and that must stay cheap (goal: < 1 %).
#
#   scripts/measure-idle-cpu.sh [path/to/kalvorin]
#
# Starts the program (default: build/kalvorin beside this script's folder)
# under an X server (its own Xvfb when DISPLAY is unset), lets it settle for
# 2 s, reads utime + stime from /proc/<pid>/stat over SAMPLE_SECONDS (at
# least 10, the default) and prints the use as a percentage of one core.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${1:-$here/../build/kalvorin}
seconds=${SAMPLE_SECONDS:-10}
settle=2

if [[ ! -x $program ]]; then
    echo "measure-idle-cpu: no program at $program (build it first)" >&2
    exit 2
fi
if ! [[ $seconds =~ ^[0-9]+$ ]] || (( seconds < 10 )); then
    echo "measure-idle-cpu: SAMPLE_SECONDS must be a whole number of at least 10" >&2
    exit 2
fi

xvfb_pid=""
app_pid=""
cleanup() {
    if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill -TERM "$app_pid" 2>/dev/null || true
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$app_pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$app_pid" 2>/dev/null || true
    fi
    [[ -n $app_pid ]] && wait "$app_pid" 2>/dev/null || true
    if [[ -n $xvfb_pid ]]; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

if [[ -z ${DISPLAY:-} ]]; then
    if ! command -v Xvfb > /dev/null; then
        echo "measure-idle-cpu: DISPLAY is unset and Xvfb is not installed" >&2
        exit 2
    fi
    number=140
    while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do
        number=$((number + 1))
    done
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [[ -e /tmp/.X11-unix/X$number ]] && break
        sleep 0.1
    done
    if [[ ! -e /tmp/.X11-unix/X$number ]]; then
        echo "measure-idle-cpu: Xvfb :$number did not start" >&2
        exit 1
    fi
    export DISPLAY=":$number"
fi

"$program" > /dev/null 2>&1 &
app_pid=$!

# utime + stime in clock ticks. The command name in field 2 may hold blanks
# and parentheses, so count the fields from after its last ')'.
cpu_ticks() {
    local stat
    stat=$(< "/proc/$app_pid/stat") || return 1
    stat=${stat##*) }
    # fields 3.. of the file: utime and stime are fields 14 and 15
    awk '{ print $12 + $13 }' <<< "$stat"
}

now_ns() { date +%s%N; }

sleep "$settle"
if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "measure-idle-cpu: $program ended before the measurement" >&2
    exit 1
fi

ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks)
start_ns=$(now_ns)
sleep "$seconds"
end_ticks=$(cpu_ticks) || {
    echo "measure-idle-cpu: $program ended during the measurement" >&2
    exit 1
}
end_ns=$(now_ns)

awk -v t0="$start_ticks" -v t1="$end_ticks" -v n0="$start_ns" -v n1="$end_ns" \
    -v hz="$ticks_per_second" 'BEGIN {
        wall = (n1 - n0) / 1e9
        cpu = (t1 - t0) / hz
        printf "idle CPU use: %.2f %% of one core (%.2f s CPU in %.1f s)\n", 100 * cpu / wall, cpu, wall
    }'
