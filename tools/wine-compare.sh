#!/bin/sh
# Runs a program of the Linux build and its Windows build under wine with
# the same arguments and checks that both write the same bytes and exit
# with the same status.
#   tools/wine-compare.sh LINUX-PROGRAM WINDOWS-PROGRAM.exe [ARGUMENT ...]
# Exits 77 (skipped) when the Linux program is missing.
set -eu
here=$(dirname "$0")
linux=$1
windows=$2
shift 2
if [ ! -x "$linux" ]; then
    echo "wine-compare: skipped: no $linux (make build builds it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lstatus=0
"$linux" "$@" >"$work/linux" 2>"$work/linux.err" || lstatus=$?
wstatus=0
"$here/wine-run.sh" "$windows" "$@" >"$work/windows" 2>"$work/windows.err" || wstatus=$?
if [ $lstatus -ne $wstatus ]; then
    echo "wine-compare: exit status $lstatus on Linux, $wstatus on Windows"
    cat "$work/windows.err"
    exit 1
fi
if ! cmp "$work/linux" "$work/windows"; then
    diff "$work/linux" "$work/windows" | head -40
    exit 1
fi
echo "wine-compare: same output ($(wc -c <"$work/linux") bytes), exit status $lstatus"
