#!/usr/bin/env bash
# Compiles every source of orva_core, orva_client_sdk (its facade too), summit_module and the
# command line for Windows, in syntax-only mode, with Debian's MinGW-w64 cross compiler and the
# build's warning flags: the Windows halves of the platform pairs are never built on this
# machine, so this is what keeps them compiling.
# The libraries' headers come from this machine's /usr/include. Any compile error (or
# warning) fails the script.
#
# usage: scripts/windows-syntax-check.sh BUILD_DIR
#   BUILD_DIR is a configured build tree: the headers that CMake writes come from it, and the
#   check keeps its files in BUILD_DIR/windows-check.
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=x86_64-w64-mingw32-g++-posix
if [ $# -ne 1 ] || [ ! -d "$1/generated" ]; then
    echo "usage: $0 BUILD_DIR   (a build tree that CMake has configured)" >&2
    exit 2
fi
generated=$1/generated
work=$1/windows-check

# Only the libraries' own header folders are offered, never /usr/include as a whole: a system
# header that MinGW lacks must fail here, not be found quietly among the C library's.
# Debian keeps curl's headers and OpenSSL's configuration in the multiarch folder.
multiarch=$(gcc -print-multiarch)
rm -rf "$work"
mkdir -p "$work/headers" "$work/arch-headers"
for name in nlohmann SQLiteCpp CLI openssl sqlite3.h sqlite3ext.h utf8proc.h; do
    ln -s "/usr/include/$name" "$work/headers/$name"
done
ln -s "/usr/include/$multiarch/curl" "$work/headers/curl"
ln -s "/usr/include/$multiarch/openssl" "$work/arch-headers/openssl"

sources=$(
    find orva_core/src orva_client_sdk/src orva_client_sdk/facade/src summit_module cli \
        -name '*.cpp' ! -name '*_posix.cpp' | sort
)
flags=(
    -std=c++20 -fsyntax-only -Wall -Wextra -Wshadow -Wconversion -Werror
    -Iorva_core/include -Iorva_core/src -Iorva_client_sdk/include -Iorva_client_sdk/src
    -Iorva_client_sdk/facade/include -I. -I"$generated"
    -idirafter "$work/headers" -idirafter "$work/arch-headers"
)

failed=0
echo "$sources" | xargs -P "$(nproc)" -I{} sh -c \
    "$compiler $(printf '%q ' "${flags[@]}") {} || { echo 'windows-syntax-check: {} failed' >&2; exit 1; }" ||
    failed=1
if [ "$failed" -ne 0 ]; then
    echo "windows-syntax-check: the Windows build does not compile" >&2
    exit 1
fi
echo "windows-syntax-check: $(echo "$sources" | wc -l) sources compile for Windows"
