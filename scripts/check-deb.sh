#!/usr/bin/env bash
# check-deb.sh DEB BUILD_DIR: the package holds the programs and every file they need at run
# time, at the version that the built programs report, with its library dependencies computed.
set -euo pipefail
deb=$1 build=$2
fail() { echo "check-deb: $deb: $*" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in \
  ./usr/bin/orva \
  ./usr/bin/quillbox \
  ./usr/share/quillbox/migrations/001_initial.sql \
  ./usr/share/quillbox/migrations/002_device_aware_vault_sync.sql \
  ./usr/share/applications/quillbox.desktop \
  ./usr/share/icons/hicolor/scalable/apps/quillbox.svg \
  ./usr/share/metainfo/cloud.orva.quillbox.metainfo.xml \
  ./usr/share/bash-completion/completions/orva; do
  grep -qxF "$file" <<<"$contents" || fail "$file is missing"
done
! grep -q "_tests$\|/include/\|\.a$" <<<"$contents" || fail "holds test programs or build files"

version=$("$build/bin/orva" --version)
[ "$(dpkg-deb -f "$deb" Version)" = "${version#orva }" ] || fail "version is not ${version#orva }"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libsqlite3-0 libcurl4 qt6-qpa-plugins; do
  grep -q "$library" <<<"$depends" || fail "does not depend on $library: $depends"
done
# Unpacked anywhere, the packed (stripped) programs find their files.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
ready=$("$scratch/root/usr/bin/orva" --config-dir "$scratch/config" db ready) || fail "orva db ready"
grep -q '"001_initial"' <<<"$ready" || fail "the packed orva applied no migration: $ready"

echo "check-deb: $deb holds what the programs need"
