#!/usr/bin/env bash
# Line and branch coverage of the product code (app, common, pdf, store, tools, apilec-sim; not
# the tests, benchmarks, fuzz targets or the icons' build-time renderer): a Debug build of its
# own, instrumented and without sanitizers, runs the whole ctest suite, then gcovr prints the
# figures and the ten files with the fewest lines run. Reports stay in the build folder.
#   scripts/coverage.sh [BUILD_FOLDER]     (default: build-coverage beside the sources)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-coverage}")"

# KELVORA_COVERAGE makes the children that end in _exit or exec write their counts first
# (common/coverage.h).
nice -n 10 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DKELVORA_SANITIZE=OFF -DKELVORA_BUILD_BENCH=OFF -DKELVORA_BUILD_FUZZ=OFF \
    -DCMAKE_C_FLAGS="--coverage" -DCMAKE_CXX_FLAGS="--coverage -DKELVORA_COVERAGE" \
    -DCMAKE_EXE_LINKER_FLAGS="--coverage" -DCMAKE_SHARED_LINKER_FLAGS="--coverage" \
    -DCMAKE_MODULE_LINKER_FLAGS="--coverage"
nice -n 10 ninja -C "$build"

# Counts of an earlier run would add to this one's.
find "$build" -name '*.gcda' -delete
# Children that become another account (nobody) write their counts beside root's.
find "$build" -name '*.gcno' -printf '%h\n' | sort -u | xargs -r chmod a+rwx
status=0
ctest --test-dir "$build" --output-on-failure || status=$?

filters=()
for folder in app common pdf store tools apilec-sim; do
    filters+=(--filter "$root/$folder/")
done
# The icons' renderer runs in the build, not in the product: its counts are gone with the build's.
filters+=(--exclude "$root/app/resources/render_icon.cpp")
report="$build/coverage"
mkdir -p "$report"
nice -n 10 gcovr --root "$root" --object-directory "$build" "${filters[@]}" \
    --exclude-unreachable-branches --exclude-throw-branches --gcov-ignore-parse-errors \
    --sort-percentage --txt "$report/files.txt" --json-summary "$report/files.json" \
    --print-summary | tee "$report/summary.txt"

echo "Les dix fichiers les moins couverts (lignes) :"
python3 - "$report/files.json" <<'PY'
import json, sys
# A file without lines or branches has no percentage: it counts as fully run.
def percent(value):
    return 100.0 if value is None else value
files = [f for f in json.load(open(sys.argv[1]))["files"] if f["line_total"] > 0]
files.sort(key=lambda f: (percent(f["line_percent"]), -f["line_total"]))
for f in files[:10]:
    print(f"{percent(f['line_percent']):6.1f} %  {f['line_covered']:5}/{f['line_total']:<5} "
          f"branches {percent(f['branch_percent']):5.1f} %  {f['filename']}")
PY

[[ $status -eq 0 ]] || echo "coverage: ctest a échoué (code $status), chiffres d'une suite incomplète" >&2
exit "$status"
