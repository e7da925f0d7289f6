#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers, runs every test, then once more the
# tests whose output could follow the locale (label "locale") under a French one, the fuzz
# targets, the whole suite on the other supported Debian release
# (scripts/test-other-release.sh), and with KELVORA_WINDOWS=1 the Windows build's suite under
# Wine (scripts/test-windows.sh), whose libraries, when not cached yet, are built from the start
# at a low priority, beside the Linux steps.
#   scripts/test.sh               everything above
#   scripts/test.sh --once-here   build and run the suite once, on this machine only
#                                 (what the other release's root runs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELVORA_TEST_BUILD:-$root/build-test}"
once_here=false
[[ "${1:-}" == --once-here ]] && once_here=true

step() { # NAME COMMAND...: runs it and says how long it took
    local name="$1" start=$SECONDS
    shift
    echo "== $name"
    "$@"
    echo "== $name : $((SECONDS - start)) s"
}

step "dépendances" "$root/scripts/install-deps.sh"

windows_deps_log=""
windows_deps=""
windows=false
[[ "${KELVORA_WINDOWS:-0}" == 1 ]] && ! $once_here && windows=true
if $windows; then
    windows_deps_log="$(mktemp)"
    # The Windows libraries take the processor only when the Linux steps leave it.
    setsid nice -n 19 "$root/scripts/windows-deps.sh" >"$windows_deps_log" 2>&1 &
    windows_deps=$!
fi

build_tree() {
    # The other release's root runs the suite alone: no benchmarks there.
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DKELVORA_WERROR=ON -DKELVORA_SANITIZE=ON \
        -DKELVORA_BUILD_BENCH="$($once_here && echo OFF || echo ON)" >/dev/null
    cmake --build "$build" -j"$(nproc)"
}
step "construction" build_tree

cd "$build"
step "tests (C locale)" env LC_ALL=C.UTF-8 ctest --output-on-failure -j"$(nproc)" --timeout 300
$once_here && exit 0
step "tests (fr_FR.UTF-8, label locale)" env LC_ALL=fr_FR.UTF-8 ctest --output-on-failure \
    -j"$(nproc)" --timeout 300 -L locale
step "fuzz targets (10 s each on their seed corpus)" "$root/scripts/fuzz.sh" 10
step "l'autre version de Debian" "$root/scripts/test-other-release.sh"

# In CI, a run must end within its limit: the Windows libraries' first build (about an hour on
# two cores) may not fit beside the Linux steps. Past the deadline (minutes from the start) it
# is stopped where it is; the next run goes on from there (scripts/windows-deps.sh), and until
# then the Windows steps are not run, which this run says. KELVORA_REQUIRE_WINDOWS=1 makes that
# a failure.
deadline=$(( ${KELVORA_WINDOWS_DEADLINE:-50} * 60 ))
windows_ready=true
wait_windows_deps() {
    if [[ -n "${CI:-}" ]]; then
        while kill -0 "$windows_deps" 2>/dev/null && ((SECONDS < deadline)); do
            sleep 5
        done
        if kill -0 "$windows_deps" 2>/dev/null; then
            kill -- "-$windows_deps" 2>/dev/null || true
            wait "$windows_deps" 2>/dev/null || true
            grep '^windows-deps:' "$windows_deps_log" || true
            echo "== Windows : bibliothèques pas encore faites au bout de $((deadline / 60)) min ;"
            echo "   elles reprennent au prochain passage, et la suite Windows n'a PAS été lancée."
            windows_ready=false
            [[ "${KELVORA_REQUIRE_WINDOWS:-0}" == 1 ]] && return 1
            return 0
        fi
    fi
    local status=0
    wait "$windows_deps" || status=$?
    grep '^windows-deps:' "$windows_deps_log" || true
    if ((status)); then
        tail -40 "$windows_deps_log"
        return "$status"
    fi
}
if ! $windows; then
    echo "== Windows : non lancé (KELVORA_WINDOWS=1 pour le lancer)"
    exit 0
fi
step "Windows : bibliothèques (Debian, compilées pour Windows)" wait_windows_deps
if $windows_ready; then
    step "Windows : construction et suite sous Wine" "$root/scripts/test-windows.sh"
fi
