#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks, the package and the
# sanitizer and fuzzing runs (clang, its sanitizer and libFuzzer runtimes, llvm-symbolizer) need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build git patch diffutils findutils procps time sqlite3 python3
  clang-format
  libsqlite3-dev libsqlitecpp-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libssl-dev libutf8proc-dev libcli11-dev libre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev g++-mingw-w64-x86-64-posix
  wine64 tcl
  qt6-base-dev qt6-wayland libgl-dev xvfb xauth fonts-dejavu-core imagemagick
  desktop-file-utils appstream dpkg-dev file librsvg2-bin man-db lintian zsh fish curl
  clang libclang-rt-14-dev llvm lld
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
