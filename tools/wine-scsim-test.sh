#!/bin/sh
# Runs a Windows test program under wine against corvane-scsim, the Linux
# simulated SC, on a pseudo-terminal that the wine prefix maps as a COM port
# ($WINEPREFIX/dosdevices/com33). The test finds the port's name in
# CORVANE_SCSIM_PORT; when it prints "corvane-test: hang up the line" the
# simulator is stopped, and the line goes away under the test.
#   tools/wine-scsim-test.sh CORVANE-SCSIM TEST.exe [ARGUMENT ...]
# Exits 77 (skipped) when corvane-scsim or wine is missing.
set -eu
here=$(dirname "$0")
scsim=$1
shift
if [ ! -x "$scsim" ]; then
    echo "wine-scsim-test: skipped: no $scsim (make build builds it)"
    exit 77
fi
if ! command -v wine >/dev/null 2>&1; then
    echo "wine-scsim-test: skipped: wine is not installed"
    exit 77
fi
: "${WINEPREFIX:?WINEPREFIX must name the wine prefix}"
# The prefix first (made on first use), then the link in it.
"$here/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true

port=COM33
link="$WINEPREFIX/dosdevices/com33"
work=$(mktemp -d)
simpid=
cleanup() {
    if [ -n "$simpid" ]; then kill "$simpid" 2>/dev/null || true; wait "$simpid" 2>/dev/null || true; fi
    rm -f "$link"
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

rm -f "$link"
"$scsim" --link "$link" --send-delay 100 --gwy-delay 100 --recipient-delay 100 \
    </dev/null >"$work/scsim.out" 2>&1 &
simpid=$!
tries=0
while [ ! -L "$link" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$simpid" 2>/dev/null; then
        echo "wine-scsim-test: corvane-scsim did not make $link:"
        cat "$work/scsim.out"
        exit 1
    fi
    sleep 0.05
done

mkfifo "$work/out"
CORVANE_SCSIM_PORT=$port "$here/wine-run.sh" "$@" >"$work/out" 2>&1 &
testpid=$!
while IFS= read -r line; do
    printf '%s\n' "$line"
    case $line in
    *"corvane-test: hang up the line"*)
        kill "$simpid" 2>/dev/null || true
        wait "$simpid" 2>/dev/null || true
        simpid=
        ;;
    esac
done <"$work/out"
status=0
wait "$testpid" || status=$?
if [ $status -ne 0 ]; then
    echo "--- corvane-scsim said:"
    cat "$work/scsim.out"
fi
exit $status
