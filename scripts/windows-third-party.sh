#!/usr/bin/env bash
# The third-party libraries of the Windows build, built once with MinGW-w64 into a prefix.
#
# usage: scripts/windows-third-party.sh DEPS_DIR      (or source it and call windows_third_party)
#
# The sources are Debian's source packages, of the same versions as the libraries the Linux
# build links where apt still has them: SQLite (whose amalgamation is made from its source tree),
# SQLiteCpp, utf8proc, libcurl (Schannel, static), googletest and cpp-httplib (its single header).
# nlohmann-json and CLI11 are header-only: their Debian packages' headers serve as they are.
# Each library leaves a stamp in the prefix; one with a stamp for the same version and options
# is not built again. DEPS_DIR/logs keeps each step's output.

windows_third_party_packages=(
    sqlite3:libsqlite3-dev sqlitecpp:libsqlitecpp-dev utf8proc:libutf8proc-dev
    curl:libcurl4-openssl-dev googletest:libgtest-dev cpp-httplib:libcpp-httplib-dev
)

# The version of source package $1 that the installed binary package $2 was built from.
_wtp_linux_version() {
    dpkg-query -W -f='${source:Version}' "$2" 2>/dev/null || true
}

_wtp_log() { echo "windows-third-party: $*"; }

# Runs "$@" with its output in the log file $1; on failure shows the log's end and stops.
_wtp_logged() {
    local log=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "windows-third-party: failed: $* (the whole log: $log)" >&2
        return 1
    fi
}

# Fetches and unpacks every source package into $src/<package>. apt is given deb-src lines of
# this machine's Debian release for these calls alone, in a list folder of its own, so the
# machine's apt configuration stays as it is.
_wtp_fetch_sources() {
    local src=$1 apt=$deps/apt
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mkdir -p "$src" "$apt/lists/partial" "$apt/cache/archives/partial"
    local key=/usr/share/keyrings/debian-archive-keyring.gpg
    cat >"$apt/sources.list" <<EOF
deb-src [signed-by=$key] http://deb.debian.org/debian $codename main
deb-src [signed-by=$key] http://deb.debian.org/debian $codename-updates main
deb-src [signed-by=$key] http://deb.debian.org/debian-security $codename-security main
EOF
    local opts=(
        -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
        -o APT::Sandbox::User="$(id -un)" -q
    )
    local wanted=() entry name binary version
    for entry in "${windows_third_party_packages[@]}"; do
        name=${entry%%:*}
        binary=${entry#*:}
        [ -d "$src/$name" ] && continue
        version=$(_wtp_linux_version "$name" "$binary")
        wanted+=("$name${version:+=$version}")
    done
    [ ${#wanted[@]} -eq 0 ] && return 0

    _wtp_log "fetching Debian's sources: ${wanted[*]}"
    _wtp_logged "$deps/logs/apt-update.log" apt-get "${opts[@]}" update
    local download=$deps/download
    rm -rf "$download"
    mkdir -p "$download"
    local item
    for item in "${wanted[@]}"; do
        # A version that apt no longer offers (the archive moved on) gives way to the newest.
        (cd "$download" && apt-get "${opts[@]}" source --download-only "$item" ||
            apt-get "${opts[@]}" source --download-only "${item%%=*}") \
            >>"$deps/logs/apt-source.log" 2>&1 || {
            tail -n 20 "$deps/logs/apt-source.log" >&2
            echo "windows-third-party: apt-get source ${item%%=*} failed" >&2
            return 1
        }
    done
    local dsc
    for item in "${wanted[@]}"; do
        name=${item%%=*}
        dsc=$(find "$download" -maxdepth 1 -name "${name}_*.dsc" | sort | tail -n 1)
        _wtp_logged "$deps/logs/unpack-$name.log" dpkg-source --no-check -x "$dsc" "$src/$name"
    done
    rm -rf "$download"
}

# The stamp of library $1: its source version and the options it is built with ($2...).
_wtp_stamp_text() {
    local name=$1
    shift
    printf '%s\n' "$(dpkg-parsechangelog -l "$src/$name/debian/changelog" -S Version)" "$@" \
        "$(x86_64-w64-mingw32-g++-posix -dumpfullversion)"
}

_wtp_is_built() {
    local name=$1
    shift
    [ -f "$prefix/.stamp-$name" ] && [ "$(cat "$prefix/.stamp-$name")" = "$(_wtp_stamp_text "$name" "$@")" ]
}

_wtp_mark_built() {
    local name=$1
    shift
    _wtp_stamp_text "$name" "$@" >"$prefix/.stamp-$name"
}

# A CMake project of the sources $src/$1, built and installed into the prefix with the options
# $2...
_wtp_cmake_library() {
    local name=$1
    shift
    _wtp_is_built "$name" "$@" && return 0
    _wtp_log "building $name for Windows"
    local dir=$deps/build/$name
    rm -rf "$dir"
    _wtp_logged "$deps/logs/$name-configure.log" cmake -S "$src/$name" -B "$dir" -G Ninja \
        --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQUILLBOX_WINDOWS_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
    _wtp_logged "$deps/logs/$name-build.log" nice -n 5 cmake --build "$dir" --parallel "$lib_jobs"
    _wtp_logged "$deps/logs/$name-install.log" cmake --install "$dir"
    _wtp_mark_built "$name" "$@"
}

# SQLite's amalgamation (sqlite3.c) is made from its source tree by the tree's own makefile,
# with this machine's compiler and tclsh, then compiled for Windows with default options.
_wtp_sqlite() {
    _wtp_is_built sqlite3 && return 0
    _wtp_log "building sqlite3 for Windows"
    local dir=$deps/build/sqlite3
    rm -rf "$dir"
    mkdir -p "$dir"
    _wtp_logged "$deps/logs/sqlite3-configure.log" \
        sh -c "cd '$dir' && '$src/sqlite3/configure' --disable-tcl"
    _wtp_logged "$deps/logs/sqlite3-amalgamation.log" nice -n 5 make -C "$dir" -j "$lib_jobs" sqlite3.c
    _wtp_logged "$deps/logs/sqlite3-build.log" nice -n 5 x86_64-w64-mingw32-gcc-posix -O2 \
        -c "$dir/sqlite3.c" -o "$dir/sqlite3.o"
    mkdir -p "$prefix/lib" "$prefix/include"
    rm -f "$prefix/lib/libsqlite3.a"
    x86_64-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$dir/sqlite3.o"
    cp "$dir/sqlite3.h" "$dir/sqlite3ext.h" "$prefix/include/"
    _wtp_mark_built sqlite3
}

_wtp_sqlitecpp() {
    # SQLiteCpp's column-metadata calls need an SQLite built with that option; the default
    # build has none, and nothing here asks for a column's origin.
    _wtp_cmake_library sqlitecpp -DSQLITECPP_INTERNAL_SQLITE=OFF \
        -DSQLITE_ENABLE_COLUMN_METADATA=OFF -DSQLITECPP_RUN_CPPLINT=OFF \
        -DSQLITECPP_RUN_CPPCHECK=OFF -DSQLITECPP_USE_STACK_PROTECTION=OFF
}

_wtp_utf8proc() {
    _wtp_cmake_library utf8proc
    # The library is static: its header must not mark the functions as DLL imports.
    sed -i 's/-DUTF8PROC_EXPORTS/-DUTF8PROC_STATIC/' "$prefix/lib/pkgconfig/libutf8proc.pc"
}

_wtp_curl() {
    # HTTP and HTTPS alone, TLS through Schannel and the Windows certificate store, so that
    # neither OpenSSL nor a CA bundle file is needed on Windows.
    _wtp_cmake_library curl -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
        -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF \
        -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DCURL_DISABLE_LDAP=ON -DHTTP_ONLY=ON \
        -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
        -DENABLE_MANUAL=OFF -DCURL_STATICLIB=ON
}

_wtp_googletest() {
    _wtp_cmake_library googletest -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON
}

# The header-only libraries: nlohmann-json and CLI11 from this machine's packages (the same
# headers as the Linux build), cpp-httplib's single header from its source package (Debian's
# binary package has split it into a shared library). The tests' servers read requests in
# pieces of 256 KiB instead of 4 KiB: under wine each piece costs a round trip through the
# wine server, and a 10 MB request in 4 KiB pieces takes longer than the tests allow.
_wtp_header_only() {
    mkdir -p "$prefix/include" "$prefix/share/cmake" "$prefix/lib/pkgconfig"
    local name
    for name in nlohmann CLI; do
        ln -sfn "/usr/include/$name" "$prefix/include/$name"
    done
    for name in nlohmann_json CLI11; do
        rm -rf "$prefix/share/cmake/$name"
        cp -r "/usr/share/cmake/$name" "$prefix/share/cmake/$name"
    done
    cp "$src/cpp-httplib/httplib.h" "$prefix/include/httplib.h"
    local version
    version=$(dpkg-parsechangelog -l "$src/cpp-httplib/debian/changelog" -S Version)
    cat >"$prefix/lib/pkgconfig/cpp-httplib.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include

Name: cpp-httplib
Description: A C++ HTTP server and client in one header (Windows build, no TLS)
Version: ${version%%+*}
Libs: -lws2_32
Cflags: -I\${includedir} -DCPPHTTPLIB_RECV_BUFSIZ=262144ull
EOF
}

# windows_third_party DEPS_DIR: makes DEPS_DIR/prefix complete.
windows_third_party() {
    deps=$1
    src=$deps/src
    prefix=$deps/prefix
    toolchain=${toolchain:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/mingw-w64-x86_64.cmake}
    jobs=${jobs:-8}
    # Three libraries build at once: together they stay within the jobs given.
    lib_jobs=$(( jobs / 3 > 1 ? jobs / 3 : 1 ))
    mkdir -p "$deps/logs" "$prefix"
    _wtp_fetch_sources "$src"

    # curl's configuration runs some hundred compiler checks one after the other: it goes on
    # beside the others, which each take a few cores.
    local pids=() failed=0 pid
    (_wtp_curl) & pids+=($!)
    (_wtp_sqlite && _wtp_sqlitecpp) & pids+=($!)
    (_wtp_utf8proc && _wtp_googletest) & pids+=($!)
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
    [ "$failed" -eq 0 ] || return 1
    _wtp_header_only
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    [ $# -eq 1 ] || { echo "usage: $0 DEPS_DIR" >&2; exit 2; }
    mkdir -p "$1"
    windows_third_party "$(cd "$1" && pwd)"
fi
