#!/usr/bin/env bash
# check-deb.sh DEB BUILD_DIR: the package holds the programs and every file they need at run
# time, at the version that the built programs report, with its library dependencies computed;
# its manual pages read without a warning, its completion scripts pass each shell's syntax
# check, and lintian finds no error and no warning.
set -euo pipefail
deb=$1 build=$2
fail() { echo "check-deb: $deb: $*" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in \
  ./usr/bin/orva \
  ./usr/bin/quillbox \
  ./usr/libexec/quillbox/liborva_http.so \
  ./usr/libexec/quillbox/liborva_digest.so \
  ./usr/libexec/quillbox/orva-bridge-serve \
  ./usr/share/quillbox/migrations/001_initial.sql \
  ./usr/share/quillbox/migrations/002_device_aware_vault_sync.sql \
  ./usr/share/applications/quillbox.desktop \
  ./usr/share/icons/hicolor/scalable/apps/quillbox.svg \
  ./usr/share/metainfo/cloud.orva.quillbox.metainfo.xml \
  ./usr/share/bash-completion/completions/orva \
  ./usr/share/zsh/vendor-completions/_orva \
  ./usr/share/fish/vendor_completions.d/orva.fish \
  ./usr/share/man/man1/orva.1.gz \
  ./usr/share/man/man1/quillbox.1.gz \
  ./usr/share/doc/quillbox/copyright \
  ./usr/share/doc/quillbox/changelog.gz \
  ./usr/share/icons/hicolor/16x16/apps/quillbox.png \
  ./usr/share/icons/hicolor/256x256/apps/quillbox.png; do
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

# The manual pages, as man renders them: every warning of groff is a fault of the page.
for page in orva quillbox; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$scratch/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null) || fail "man -l $page.1.gz"
  [ -z "$warnings" ] || fail "$page.1.gz: $warnings"
  man -l "$scratch/root/usr/share/man/man1/$page.1.gz" | grep -q "EXIT STATUS" \
    || fail "$page.1.gz lists no exit status"
done

# Each shell's own syntax check of its completion script.
bash -n "$scratch/root/usr/share/bash-completion/completions/orva" || fail "bash completion"
zsh -n "$scratch/root/usr/share/zsh/vendor-completions/_orva" || fail "zsh completion"
fish --no-execute "$scratch/root/usr/share/fish/vendor_completions.d/orva.fish" \
  || fail "fish completion"

# No error and no warning; the info tags that remain are listed in the README with why.
lintian_output=$(lintian --tag-display-limit 0 "$deb" 2>&1) || true
! grep -E '^(E|W): ' <<<"$lintian_output" || fail "lintian: $lintian_output"

echo "check-deb: $deb holds what the programs need"
