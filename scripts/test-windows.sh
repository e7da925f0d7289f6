#!/usr/bin/env bash
# Builds Kelvora for Windows (scripts/windows-build.sh) and runs its suite under Wine: ctest
# starts each test through the build's Wine prefix (cmake/wine-run.sh.in), on a virtual display
# since COM and the shell make hidden windows.
#   scripts/test-windows.sh [CTEST ARGUMENTS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

start=$SECONDS
build="$("$root/scripts/windows-build.sh" | tail -1)"
echo "== Windows : construction : $((SECONDS - start)) s"

start=$SECONDS
cd "$build"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" env LC_ALL=C.UTF-8 \
    ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@" || status=$?
# The prefix's server would otherwise outlive the run by its minute.
WINEPREFIX="$build/wine-prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
echo "== Windows : suite sous Wine : $((SECONDS - start)) s"
exit "$status"
