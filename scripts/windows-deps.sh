#!/usr/bin/env bash
# Brings the Windows toolchain (MinGW-w64, Wine, NSIS, osslsigncode) with apt-get and
# cross-builds, from Debian's own source packages at the versions Debian ships, the libraries
# the Windows program links or loads: OpenSSL (SQLCipher's crypto), SQLCipher, libxml2,
# libjpeg-turbo, Qt 6 (base and svg), GoogleTest and Google Benchmark, all but the last two as
# DLLs.
# The result lives in /var/cache/kelvora-windows/<key>, the key made of the source versions,
# the compiler's version, this script and the toolchain file: reused when complete, made anew
# when not. Prints the prefix's path on its last line.
#   scripts/windows-deps.sh            brings and builds what is missing
#   scripts/windows-deps.sh --prefix   prints the prefix it would use, building nothing
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${KELVORA_WINDOWS_CACHE:-/var/cache/kelvora-windows}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
triplet=x86_64-w64-mingw32
jobs="$(nproc)"

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
          binutils-mingw-w64-x86-64 wine64 nsis osslsigncode dpkg-dev tcl cmake ninja-build
          perl xvfb xauth)
# shellcheck source=/dev/null
. /etc/os-release
# Debian 12's wine64 keeps wine64, wineboot and wineserver in /usr/lib/wine; the wine package
# puts the launcher on the PATH.
packages+=(wine)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sources_list=/etc/apt/sources.list.d/kelvora-deb-src.sources
need_update=false
if [[ ! -e "$sources_list" ]]; then
    # The source packages come from the very archive the machine's binary packages come from.
    if [[ -e /etc/apt/sources.list.d/debian.sources ]]; then
        sed 's/^Types:.*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$sources_list"
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            >"${sources_list%.sources}.list"
        touch "$sources_list"
    fi
    need_update=true
fi
if ((${#missing[@]})) || $need_update; then
    echo "windows-deps: apt-get ${missing[*]:-(sources)}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    ((${#missing[@]})) && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

sources=(openssl sqlcipher libxml2 libjpeg-turbo qt6-base qt6-svg googletest benchmark)
declare -A version
for s in "${sources[@]}"; do
    version[$s]="$(apt-cache showsrc --only-source "$s" | sed -n 's/^Version: //p' | sort -V | tail -1)"
    [[ -n "${version[$s]}" ]] || { echo "windows-deps: no source package $s" >&2; exit 1; }
done
key="$( { for s in "${sources[@]}"; do echo "$s ${version[$s]}"; done
          $triplet-g++-posix --version | head -1
          cat "$0" "$toolchain"; } | sha256sum | cut -c1-16)"
prefix="$cache/$key"
if [[ "${1:-}" == --prefix ]]; then echo "$prefix"; exit 0; fi
if [[ -e "$prefix/.complete" ]]; then echo "$prefix"; exit 0; fi

# A step that ended leaves its mark, so an interrupted build goes on where it stopped.
echo "windows-deps: building into $prefix" >&2
mkdir -p "$prefix"/{bin,lib,include}
# The sources and build folders stay until the whole is complete: a build that was stopped
# (CI's time limit, the machine) goes on from where it was at the next run.
work="${KELVORA_WINDOWS_WORK:-$cache/$key.work}"
mkdir -p "$work"
cd "$work"

timed() { # NAME COMMAND...
    local name="$1" start=$SECONDS; shift
    [[ -e "$prefix/.done-$name" ]] && return 0
    echo "windows-deps: $name" >&2
    # In the background so that errexit holds inside the step (it is off in an || list).
    (cd "$work" && "$@") >"$work/$name.log" 2>&1 &
    wait $! || {
        # A failed compiler call, then the end of the log.
        grep -A30 '^FAILED:' "$work/$name.log" | head -80 >&2 || true
        tail -20 "$work/$name.log" >&2
        echo "windows-deps: $name failed" >&2
        exit 1
    }
    echo "windows-deps: $name : $((SECONDS - start)) s" >&2
    echo "$((SECONDS - start))" >"$prefix/.done-$name"
}
fetch() { # SOURCE: unpacks it, patches applied, into ./SOURCE
    [[ -e "$1/.fetched" ]] && return 0
    rm -rf "$1" "fetch-$1"
    # The newest version whose files the mirror serves: an index may list a security update
    # before the mirror holds its source files.
    local v
    for v in $(apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -rV); do
        if (mkdir -p "fetch-$1" && cd "fetch-$1" && apt-get source -qq --only-source "$1=$v"); then
            echo "$1 $v" >>"$prefix/versions"
            mv "$(find "fetch-$1" -mindepth 1 -maxdepth 1 -type d | head -1)" "$1"
            rm -rf "fetch-$1"
            touch "$1/.fetched"
            return 0
        fi
        rm -rf "fetch-$1"
    done
    echo "windows-deps: no source of $1 could be fetched" >&2
    return 1
}
cmake_cross() { # SRC BUILD [options...]: configure, build and install one CMake project
    local src="$1" bld="$2"; shift 2
    cmake -G Ninja -S "$src" -B "$bld" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DKELVORA_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release "$@"
    # Past a failure the other targets are still built: the next run has only that one to do.
    cmake --build "$bld" -j"$jobs" -- -k 0
    cmake --install "$bld"
}

build_openssl() {
    fetch openssl
    cd openssl
    ./Configure mingw64 shared no-tests --cross-compile-prefix=$triplet- \
        --prefix="$prefix" --libdir=lib
    make -j"$jobs" build_libs
    make install_dev install_runtime_libs
    cd ..
}

# The amalgamation is made on this machine (it needs tclsh), then compiled by the cross
# compiler with Debian's own options.
build_sqlcipher() {
    fetch sqlcipher
    cd sqlcipher
    ./configure --enable-tempstore=yes --disable-tcl CFLAGS="-DSQLITE_HAS_CODEC" >/dev/null
    make sqlite3.c
    local flags=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
        -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
        -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1
        -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_HAS_CODEC
        -DSQLITE_THREADSAFE=1 -DSQLITE_TEMP_STORE=2 -DSQLITE_API=__declspec\(dllexport\))
    $triplet-gcc-posix "${flags[@]}" -I"$prefix/include" -shared -o "$prefix/bin/sqlcipher.dll" \
        sqlite3.c -L"$prefix/lib" -lcrypto -Wl,--out-implib,"$prefix/lib/libsqlcipher.dll.a"
    mkdir -p "$prefix/include/sqlcipher"
    cp sqlite3.h "$prefix/include/sqlcipher/"
    mkdir -p "$prefix/lib/pkgconfig"
    cat >"$prefix/lib/pkgconfig/sqlcipher.pc" <<PC
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLCipher
Description: SQL database engine with encryption
Version: ${version[sqlcipher]%%-*}
Libs: -L\${libdir} -lsqlcipher
Cflags: -I\${includedir} -I\${includedir}/sqlcipher -DSQLITE_HAS_CODEC
PC
    cd ..
}

# No iconv on Windows: the program gives libxml2 its own windows-1252 decoder.
build_libxml2() {
    fetch libxml2
    cmake_cross libxml2 libxml2-build -DBUILD_SHARED_LIBS=ON -DLIBXML2_WITH_ICONV=OFF \
        -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_PYTHON=OFF \
        -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_HTTP=OFF \
        -DLIBXML2_WITH_FTP=OFF -DLIBXML2_WITH_MODULES=OFF
}

# Only jpeg_read_header is used: no SIMD (it would need nasm) and no TurboJPEG API.
build_libjpeg() {
    fetch libjpeg-turbo
    cmake_cross libjpeg-turbo libjpeg-build -DENABLE_SHARED=ON -DENABLE_STATIC=OFF \
        -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
}

# The host's Qt (the same version) provides moc, rcc and uic.
#  - tabletevent: Debian's source leaves out the non-free wintab headers;
#  - sql, printsupport, concurrent, xml, dbus: modules the program does not use, nor the
#    image formats beside SVG, the touch and VNC plugins, network information (Direct2D
#    stays: 6.4's Gui builds its DirectWrite font database only with it, which the windows
#    plugin links);
#  - openssl: TLS goes through Windows' own Schannel backend;
#  - OpenGL stays dynamic, Qt's Windows default (the windows plugin needs it);
#  - the libjpeg built above is the program's: Qt, without its JPEG plugin, never looks for it.
build_qtbase() {
    fetch qt6-base
    cmake_cross qt6-base qtbase-build -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF -DFEATURE_openssl=OFF \
        -DFEATURE_schannel=ON -DFEATURE_system_zlib=OFF -DFEATURE_icu=OFF \
        -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_tuiotouch=OFF \
        -DFEATURE_direct2d=ON -DFEATURE_vnc=OFF -DFEATURE_networklistmanager=OFF \
        -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON
}

build_qtsvg() {
    fetch qt6-svg
    cmake_cross qt6-svg qtsvg-build -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_PREFIX_PATH="$prefix" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
}

build_googletest() {
    fetch googletest
    cmake_cross googletest googletest-build -DBUILD_SHARED_LIBS=OFF -DINSTALL_GTEST=ON
}

build_benchmark() {
    fetch benchmark
    # Debian's rules give the version that upstream reads from git.
    cmake_cross benchmark benchmark-build -DBUILD_SHARED_LIBS=OFF \
        -DGIT_VERSION="${version[benchmark]%-*}" \
        -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
        -DBENCHMARK_ENABLE_WERROR=OFF
}

timed openssl build_openssl
timed sqlcipher build_sqlcipher
timed libxml2 build_libxml2
timed libjpeg build_libjpeg
timed googletest build_googletest
timed benchmark build_benchmark
timed qtbase build_qtbase
timed qtsvg build_qtsvg

# The MinGW runtime the DLLs and programs need at run time.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$($triplet-g++-posix -print-file-name=$dll)" "$prefix/bin/"
done
touch "$prefix/.complete"
cd /
rm -rf "$work"
# Older keys' libraries are of no further use.
find "$cache" -mindepth 1 -maxdepth 1 ! -name "$key" ! -name "$key.work" -exec rm -rf {} +
echo "$prefix"
