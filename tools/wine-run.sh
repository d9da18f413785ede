#!/bin/sh
# Runs a Windows program under wine, headless: no display, no wine messages,
# no Mono or Gecko installers. The wine prefix is $WINEPREFIX (the build's
# temp/wine for its tests), made on first use; parallel runs wait for the
# one that makes it.
#   tools/wine-run.sh PROGRAM.exe [ARGUMENT ...]
#   tools/wine-run.sh --start-server   the prefix, and a wine server that
#                                      stays up for a run of many tests
#   tools/wine-run.sh --stop-server    ends that server
set -eu
if ! command -v wine >/dev/null 2>&1; then
    echo "wine-run: wine is not installed (Debian package wine64)" >&2
    exit 127
fi
: "${WINEPREFIX:=${TMPDIR:-/tmp}/corvane-wine-$(id -u)}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            wineboot --init >/dev/null 2>&1 || true
            wineserver --wait || true
        fi
    ) 9>"$WINEPREFIX.lock"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine-run: cannot make the wine prefix $WINEPREFIX" >&2
        exit 1
    fi
fi
case ${1:-} in
--start-server)
    # One server for all the tests of a run, rather than one started (and
    # shut down again) by whichever test comes first. The session's own
    # programs (services, the device manager) start with the first program
    # and live as long as the server: they start here, away from the output
    # of any test (a test runner would wait for them).
    wineserver --persistent </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    exit 0
    ;;
--stop-server)
    wineserver --kill || true
    exit 0
    ;;
esac
exec wine "$@"
