#!/usr/bin/env bash
# Start-up of the Windows program under Wine against a bare Qt window built by the same
# toolchain (bench/bare_window.cpp), as bench/startup.sh measures it on Linux: each started N
# times (default 11), interleaved, through the build's Wine prefix, and timed from the start to
# the first frame drawn and to the window mapped and named, by the Linux build's X11 watcher
# (kelvora_first_frame). Prints the medians and ratios.
# Usage: bench/startup-windows.sh [WINDOWS_BUILD] [LINUX_BUILD] [N]
#        (build-windows and build-rel by default; scripts/windows-build.sh makes the first)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
windows="$(cd "${1:-$root/build-windows}" && pwd)"
linux="$(cd "${2:-$root/build-rel}" && pwd)"
runs="${3:-11}"
for program in "$windows/bin/kelvora.exe" "$windows/bin/kelvora-admin.exe" \
    "$windows/bin/kelvora_bare_window.exe" "$windows/wine-run.sh" "$linux/bin/kelvora_first_frame"; do
    if [[ ! -e "$program" ]]; then
        echo "startup-windows.sh: $program is missing; build it first" >&2
        exit 2
    fi
done
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$windows" "$linux" "$runs"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
run="$windows/wine-run.sh"
"$run" "$windows/bin/kelvora-admin.exe" demo "$work/demo" >/dev/null
export KELVORA_PROGRAMDATA="$work/demo"

median() { awk -v c="$1" '{ print $c }' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start of each, untimed: the prefix, the DLLs and the fonts are warm for both.
"$linux/bin/kelvora_first_frame" "$run" "$windows/bin/kelvora_bare_window.exe" >/dev/null
"$linux/bin/kelvora_first_frame" "$run" "$windows/bin/kelvora.exe" >/dev/null
: >"$work/bare"
: >"$work/kelvora"
for ((i = 1; i <= runs; i++)); do
    "$linux/bin/kelvora_first_frame" "$run" "$windows/bin/kelvora_bare_window.exe" >>"$work/bare"
    "$linux/bin/kelvora_first_frame" "$run" "$windows/bin/kelvora.exe" >>"$work/kelvora"
done
report() { # COLUMN WHAT
    local bare kelvora
    bare="$(median "$1" <"$work/bare")"
    kelvora="$(median "$1" <"$work/kelvora")"
    echo "bare Qt window (Wine) : $(awk -v c="$1" '{ printf "%s ", $c }' "$work/bare")ms"
    echo "Kelvora (Wine)        : $(awk -v c="$1" '{ printf "%s ", $c }' "$work/kelvora")ms"
    awk -v b="$bare" -v k="$kelvora" -v n="$runs" -v w="$2" 'BEGIN {
        printf "%s, median of %d interleaved starts under Wine: Kelvora %.1f ms, bare Qt window %.1f ms, ratio %.2f\n", w, n, k, b, k / b }'
}
report 1 "first frame"
report 2 "window mapped and named"
