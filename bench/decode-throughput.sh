#!/bin/sh
# The decoder's throughput, the whole process as a user waits for it (wall
# time from start to exit): corvane-decode of the Linux build beside the
# Windows build's corvane-decode.exe under wine, on the same input (the
# packets of samples/capture.hex repeated), read from standard input and
# written to /dev/null. The start-up alone (an empty input) is shown too:
# under wine it is most of what a short run costs.
#   bench/decode-throughput.sh [LINUX-BUILD [WINDOWS-BUILD [COPIES]]]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
linux=${1:-$here/build}
windows=${2:-$here/build-windows}
copies=${3:-8192}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

grep -v '^#' "$here/samples/capture.hex" | grep -v '^[[:space:]]*$' >"$work/input"
n=1
while [ $n -lt "$copies" ]; do
    cat "$work/input" "$work/input" >"$work/next"
    mv "$work/next" "$work/input"
    n=$((n * 2))
done
: >"$work/empty"
packets=$(wc -l <"$work/input")
bytes=$(wc -c <"$work/input")

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# run NAME COMMAND...: the best of three runs, in milliseconds, of the
# command on the input and on an empty input.
run() {
    name=$1
    shift
    best=; start_best=
    for _ in 1 2 3; do
        t0=$(now_ms); "$@" <"$work/input" >/dev/null; t1=$(now_ms)
        "$@" <"$work/empty" >/dev/null; t2=$(now_ms)
        d=$((t1 - t0)); s=$((t2 - t1))
        if [ -z "$best" ] || [ $d -lt "$best" ]; then best=$d; fi
        if [ -z "$start_best" ] || [ $s -lt "$start_best" ]; then start_best=$s; fi
    done
    [ "$best" -gt 0 ] || best=1
    echo "$name: $packets packets ($bytes bytes of hex) in $best ms:" \
        "$((packets * 1000 / best)) packets/s, $((bytes / 1024 * 1000 / best)) KiB/s;" \
        "start-up alone $start_best ms"
}

if [ -x "$linux/bin/corvane-decode" ]; then
    run "Linux   corvane-decode    " "$linux/bin/corvane-decode"
else
    echo "Linux: no $linux/bin/corvane-decode (make build)"
fi
if [ -f "$windows/bin/corvane-decode.exe" ] && command -v wine >/dev/null 2>&1; then
    WINEPREFIX=${WINEPREFIX:-$windows/temp/wine}
    export WINEPREFIX
    "$here/tools/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
    run "Windows corvane-decode.exe" "$here/tools/wine-run.sh" "$windows/bin/corvane-decode.exe"
else
    echo "Windows: no $windows/bin/corvane-decode.exe or no wine (make windows)"
fi
