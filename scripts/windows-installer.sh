#!/usr/bin/env bash
# Makes the Windows installer KelvoraSetup-<version>.exe from a Windows build folder
# (scripts/windows-build.sh) with Debian's makensis and packaging/windows/kelvora.nsi.
#   scripts/windows-installer.sh [--version VERSION] [--output FOLDER] [BUILD]
#     BUILD     the build folder holding bin/ (default: $KELVORA_WINDOWS_BUILD, else build-windows)
#     VERSION   default: the version of project() in CMakeLists.txt
#     FOLDER    where the installer goes (default: BUILD)
#   KELVORA_WINDOWS_PREFIX  the cross-built dependencies (default: the build's CMake cache)
#   KELVORA_SIGN_CERT, KELVORA_SIGN_KEY  a certificate and its key (PEM or DER): the installer
#       and its uninstaller are signed with osslsigncode, then the signature checked;
#       KELVORA_SIGN_PASS the key's password; KELVORA_SIGN_CAFILE the roots the check trusts
#       (default: the system's); KELVORA_SIGN_TIMESTAMP an RFC 3161 time-stamping address.
#   SOURCE_DATE_EPOCH  the signing time (default: the last commit's), so that signing again
#       gives the same bytes.
# The DLLs installed are those the programs, the network module, the card library and the Qt
# plugins import, followed from DLL to DLL through the build's and the prefix's bin folders. A
# name found in neither is Windows' own; it is checked against Wine's DLLs, so that a library
# missing from the prefix stops the build instead of being taken for a system one.
# Prints the installer's path on its last line.
set -euo pipefail
self="$(readlink -f "$0")"
root="$(cd "$(dirname "$self")/.." && pwd)"
triplet=x86_64-w64-mingw32

die() { echo "windows-installer : $*" >&2; exit 1; }

# Signs FILE in place with the certificate of the environment: the uninstaller while makensis
# builds the installer, then the installer.
sign_file() {
    local file="$1" options=(-h sha256 -n Kelvora -time "$SOURCE_DATE_EPOCH")
    options+=(-certs "$KELVORA_SIGN_CERT" -key "$KELVORA_SIGN_KEY")
    [[ -n "${KELVORA_SIGN_TIMESTAMP:-}" ]] && options+=(-ts "$KELVORA_SIGN_TIMESTAMP")
    rm -f "$file.signe"
    if [[ -n "${KELVORA_SIGN_PASS:-}" ]]; then
        printf '%s' "$KELVORA_SIGN_PASS" |
            osslsigncode sign "${options[@]}" -readpass - -in "$file" -out "$file.signe" >&2
    else
        osslsigncode sign "${options[@]}" -in "$file" -out "$file.signe" >&2
    fi
    mv "$file.signe" "$file"
}
if [[ "${1:-}" == --sign-file ]]; then
    sign_file "$2"
    exit 0
fi

version=""
version_given=false
output=""
build=""
while (($#)); do
    case "$1" in
        --version | --output) (($# >= 2)) || die "$1 : valeur manquante" ;;&
        --version) version="$2"; version_given=true; shift 2 ;;
        --output) output="$2"; shift 2 ;;
        -*) die "option inconnue : $1" ;;
        *) [[ -z "$build" ]] || die "un seul dossier de construction"; build="$1"; shift ;;
    esac
done
build="$(readlink -f "${build:-${KELVORA_WINDOWS_BUILD:-$root/build-windows}}")"
bin="$build/bin"
output="$(readlink -f "${output:-$build}")"
[[ -f "$bin/kelvora.exe" ]] || die "$bin/kelvora.exe absent : construire d'abord (scripts/windows-build.sh)"

if ! $version_given; then
    version="$(sed -n 's/^project(Kelvora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
fi
[[ "$version" =~ ^[0-9]+(\.[0-9]+){0,3}$ ]] || die "version invalide : « $version »"
# The four numbers of a version resource: "1.09" is 1.9.0.0, as the programs' own resources.
IFS=. read -r -a parts <<<"$version"
quad=()
for i in 0 1 2 3; do
    n=$((10#${parts[i]:-0}))
    ((n <= 65535)) || die "version invalide : « $version » (nombre au-delà de 65535)"
    quad+=("$n")
done
version_quad="$(IFS=.; echo "${quad[*]}")"

prefix="${KELVORA_WINDOWS_PREFIX:-}"
if [[ -z "$prefix" && -f "$build/CMakeCache.txt" ]]; then
    prefix="$(sed -n 's/^KELVORA_WINDOWS_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")"
fi
[[ -n "$prefix" && -d "$prefix/bin" ]] ||
    die "préfixe des dépendances introuvable (« $prefix ») : KELVORA_WINDOWS_PREFIX"

icon="$build/kelvora.ico"
[[ -f "$icon" ]] || die "$icon absent : il est fait par la construction du programme"

signing=false
if [[ -n "${KELVORA_SIGN_CERT:-}${KELVORA_SIGN_KEY:-}" ]]; then
    [[ -f "${KELVORA_SIGN_CERT:-}" && -f "${KELVORA_SIGN_KEY:-}" ]] ||
        die "KELVORA_SIGN_CERT et KELVORA_SIGN_KEY doivent nommer deux fichiers"
    command -v osslsigncode >/dev/null || die "osslsigncode absent (apt-get install osslsigncode)"
    signing=true
    if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
        SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)"
    fi
    export SOURCE_DATE_EPOCH KELVORA_SIGN_CERT KELVORA_SIGN_KEY
    export KELVORA_SIGN_PASS="${KELVORA_SIGN_PASS:-}" KELVORA_SIGN_TIMESTAMP="${KELVORA_SIGN_TIMESTAMP:-}"
fi
command -v makensis >/dev/null || die "makensis absent (apt-get install nsis)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Files and where they go below the installation folder ("." for the folder itself).
program_files=()  # "DESTINATION<TAB>PATH"
add() { program_files+=("$1"$'\t'"$2"); }
need() { [[ -f "$1" ]] || die "$1 absent"; }

for f in kelvora.exe kelvora-admin.exe kelvora_network.dll attest.vqi api_lec.dll; do
    need "$bin/$f"
done
need "$bin/translations/qtbase_fr.qm"
# Loaded by Qt at run time, so in no import table. The style's name changed in Qt 6.7.
plugins=(platforms/qwindows.dll tls/qschannelbackend.dll iconengines/qsvgicon.dll
         imageformats/qsvg.dll)
style=""
for candidate in styles/qwindowsvistastyle.dll styles/qmodernwindowsstyle.dll; do
    [[ -f "$prefix/plugins/$candidate" ]] && { style="$candidate"; break; }
done
[[ -n "$style" ]] || die "aucun style Windows dans $prefix/plugins/styles"
plugins+=("$style")
for p in "${plugins[@]}"; do
    need "$prefix/plugins/$p"
done

# The DLLs a name can stand for, the build's before the prefix's; Windows ignores case.
declare -A found=()
for dir in "$prefix/bin" "$bin"; do
    for f in "$dir"/*.dll; do
        [[ -f "$f" ]] && found["$(basename "${f,,}")"]="$f"
    done
done
declare -A windows_dll=()
for dir in /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows \
           /usr/lib64/wine/x86_64-windows; do
    [[ -d "$dir" ]] || continue
    for f in "$dir"/*; do windows_dll["$(basename "${f,,}")"]=1; done
done
((${#windows_dll[@]})) ||
    echo "windows-installer : Wine absent, les DLL de Windows ne sont pas vérifiées" >&2

declare -A seen=()
dependencies=()
system_dlls=()
walk() { # FILE: its imported DLLs, and theirs
    local file="$1" dump name key
    dump="$("$triplet-objdump" -p "$file" 2>&1)" || die "$file n'est pas un fichier PE : $dump"
    while IFS= read -r name; do
        key="${name,,}"
        [[ -z "${seen[$key]:-}" ]] || continue
        seen[$key]=1
        if [[ -n "${found[$key]:-}" ]]; then
            dependencies+=("${found[$key]}")
            walk "${found[$key]}"
        elif [[ "$key" =~ ^(api|ext)-ms-win- ]]; then
            # An API set: a name that Windows maps to its own DLLs, and that no file bears.
            system_dlls+=("$name")
        elif ((${#windows_dll[@]})) && [[ -z "${windows_dll[$key]:-}" ]]; then
            die "$name, importée par $(basename "$file"), n'est ni dans $bin, ni dans $prefix/bin, ni une DLL de Windows"
        else
            system_dlls+=("$name")
        fi
    done < <(sed -n 's/^[[:space:]]*DLL Name: \(.*[^[:space:]]\)[[:space:]]*$/\1/p' <<<"$dump")
}
roots=("$bin/kelvora.exe" "$bin/kelvora-admin.exe" "$bin/kelvora_network.dll" "$bin/api_lec.dll")
for p in "${plugins[@]}"; do roots+=("$prefix/plugins/$p"); done
for r in "${roots[@]}"; do seen["$(basename "${r,,}")"]=1; done
for r in "${roots[@]}"; do walk "$r"; done

for f in kelvora.exe kelvora-admin.exe kelvora_network.dll attest.vqi; do add . "$bin/$f"; done
for d in "${dependencies[@]}"; do add . "$d"; done
add translations "$bin/translations/qtbase_fr.qm"
for p in "${plugins[@]}"; do add "$(dirname "$p")" "$prefix/plugins/$p"; done

# The list for the script: sorted, so that the same build gives the same installer.
nsis_escape() { # TEXT: as it reads inside an NSIS string
    [[ "$1" != *$'\n'* ]] || die "fin de ligne dans un nom de fichier : $1"
    local s="${1//\$/\$\$}"
    printf '%s' "${s//\"/\$\\\"}"
}
nsis_file() { printf '"%s"' "$(nsis_escape "$1")"; }
nsis_dest() { # DESTINATION [NAME]: below $INSTDIR
    local d="\$INSTDIR"
    [[ "$1" == . ]] || d+="\\$(nsis_escape "${1//\//\\}")"
    [[ -z "${2:-}" ]] || d+="\\$(nsis_escape "$2")"
    printf '"%s"' "$d"
}
mapfile -t sorted < <(printf '%s\n' "${program_files[@]}" | LC_ALL=C sort -t $'\t' -k1,1 -k2,2)

# The files as installed, in a folder of their own: the programs and DLLs without their symbols
# (the MinGW runtime's libstdc++ alone carries some 20 MB of them), unless
# KELVORA_INSTALLER_STRIP=0 keeps them for a debugging session.
stage="$work/stage"
staged=()
stage_file() { # DESTINATION PATH: the staged copy's path on stdout
    local target
    target="$stage/$1/$(basename "$2")"
    [[ ! -e "$target" ]] || die "deux fichiers pour $1/$(basename "$2")"
    mkdir -p "$(dirname "$target")"
    if [[ "${KELVORA_INSTALLER_STRIP:-1}" != 0 && "${2,,}" =~ \.(dll|exe)$ ]]; then
        # strip stamps the PE header with SOURCE_DATE_EPOCH, else the time of day: the file's
        # own link time is kept, so that the same file always gives the same bytes.
        local header stamp
        header="$(od -An -tu4 -j60 -N4 "$2" | tr -d ' ')"
        stamp="$(od -An -tu4 -j$((header + 8)) -N4 "$2" | tr -d ' ')"
        SOURCE_DATE_EPOCH="$stamp" "$triplet-strip" --strip-unneeded -o "$target" "$2" ||
            die "strip $2 a échoué"
    else
        cp "$2" "$target"
    fi
    echo "$target"
}
for entry in "${sorted[@]}"; do
    dest="${entry%%$'\t'*}"
    staged+=("$dest"$'\t'"$(stage_file "$dest" "${entry#*$'\t'}")")
done
sorted=("${staged[@]}")
formation_dll="$(stage_file . "$bin/api_lec.dll")"
files_nsh="$work/files.nsh"
{
    echo "; Made by scripts/windows-installer.sh from $build and $prefix."
    echo "!macro KelvoraProgramFiles"
    last=""
    for entry in "${sorted[@]}"; do
        dest="${entry%%$'\t'*}" path="${entry#*$'\t'}"
        [[ "$dest" == "$last" ]] || echo "  SetOutPath $(nsis_dest "$dest")"
        last="$dest"
        echo "  File $(nsis_file "$path")"
    done
    echo "!macroend"
    echo "!macro KelvoraFormationFiles"
    echo "  File $(nsis_file "$formation_dll")"
    echo "!macroend"
    echo "!macro KelvoraRemoveFiles"
    for entry in "${sorted[@]}" $'.\tapi_lec.dll'; do
        dest="${entry%%$'\t'*}" path="${entry#*$'\t'}"
        echo "  Delete $(nsis_dest "$dest" "$(basename "$path")")"
    done
    printf '%s\n' "${sorted[@]}" | cut -f1 | grep -vx . | LC_ALL=C sort -u -r |
        while IFS= read -r dest; do echo "  RMDir $(nsis_dest "$dest")"; done
    echo "!macroend"
} >"$files_nsh"

{
    echo "windows-installer : Kelvora $version, ${#sorted[@]} fichiers (+ api_lec.dll en formation)"
    echo "windows-installer : DLL de Windows laissées : $(printf '%s\n' "${system_dlls[@]}" | LC_ALL=C sort -f | tr '\n' ' ')"
} >&2

name="KelvoraSetup-$version.exe"
defines=(-DVERSION="$version" -DVERSION_QUAD="$version_quad" -DFILES_NSH="$files_nsh"
         -DICON="$icon" -DOUTFILE="$work/$name")
if $signing; then
    cat >"$work/sign" <<SIGN
#!/bin/sh
exec "$self" --sign-file "\$1"
SIGN
    chmod +x "$work/sign"
    defines+=(-DSIGN_UNINSTALLER="$work/sign")
fi
# No machine-wide nsisconf.nsh: the installer depends on this tree alone.
makensis -NOCONFIG -INPUTCHARSET UTF8 -V2 -WX "${defines[@]}" \
    "$root/packaging/windows/kelvora.nsi" >&2 || die "makensis a échoué"

if $signing; then
    sign_file "$work/$name"
    osslsigncode verify -in "$work/$name" \
        ${KELVORA_SIGN_CAFILE:+-CAfile "$KELVORA_SIGN_CAFILE"} >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log" >&2; die "la signature de $name ne se vérifie pas"; }
    grep -E "^(Signature verification|Number of verified signatures)" "$work/verify.log" >&2 || true
fi
mkdir -p "$output"
mv -f "$work/$name" "$output/$name"
echo "$output/$name"
