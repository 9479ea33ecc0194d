#!/usr/bin/env bash
# installed_tree_test.sh BUILD_DIR VERSION WITH_EDITOR: installs the build into a temporary
# prefix, moves the installed tree elsewhere, and runs the programs from there: they must find
# their data folders beside them, not in the build tree, and report the project's version.
set -euo pipefail
build=$1 version=$2 with_editor=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
mv "$scratch/prefix" "$scratch/moved"
tree=$scratch/moved

expected=(
  bin/orva
  share/quillbox/migrations/001_initial.sql
  share/quillbox/migrations/002_device_aware_vault_sync.sql
  share/bash-completion/completions/orva
  share/zsh/vendor-completions/_orva
  share/fish/vendor_completions.d/orva.fish
  share/man/man1/orva.1.gz
  lib/systemd/user/quillbox-bridge.service
  share/quillbox/autostart/quillbox-bridge.desktop
)
if [ "$with_editor" = 1 ]; then
  expected+=(
    bin/quillbox
    share/applications/quillbox.desktop
    share/icons/hicolor/scalable/apps/quillbox.svg
    share/icons/hicolor/16x16/apps/quillbox.png
    share/icons/hicolor/32x32/apps/quillbox.png
    share/icons/hicolor/48x48/apps/quillbox.png
    share/icons/hicolor/64x64/apps/quillbox.png
    share/icons/hicolor/128x128/apps/quillbox.png
    share/icons/hicolor/256x256/apps/quillbox.png
    share/man/man1/quillbox.1.gz
    share/metainfo/cloud.orva.quillbox.metainfo.xml
  )
fi
for file in "${expected[@]}"; do
  [ -f "$tree/$file" ] || fail "$file is not installed"
done

# From another working directory, so that nothing is found through it.
cd "$scratch"
[ "$("$tree/bin/orva" --version)" = "orva $version" ] || fail "orva --version"

config=$scratch/config
ready=$("$tree/bin/orva" --config-dir "$config" db ready) || fail "orva db ready: $ready"
grep -q '"001_initial"' <<<"$ready" || fail "orva db ready applied no migration: $ready"
"$tree/bin/orva" --config-dir "$config" db check >/dev/null || fail "orva db check"

# The installed completion offers the commands of the installed program.
offered=$(bash -c 'source "$1"; COMP_WORDS=(orva d); COMP_CWORD=1; _orva; echo "${COMPREPLY[*]}"' \
  _ "$tree/share/bash-completion/completions/orva")
[ "$offered" = db ] || fail "completion of 'orva d' offers '$offered'"

if [ "$with_editor" = 1 ]; then
  for size in 16 32 48 64 128 256; do
    png=$tree/share/icons/hicolor/${size}x$size/apps/quillbox.png
    file "$png" | grep -q "PNG image data, $size x $size" || fail "$png: $(file "$png")"
  done
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tree/bin/quillbox" --version)" \
    = "quillbox $version" ] || fail "quillbox --version"
  # A start with a project folder: the editor must still be running when the time is up.
  mkdir "$scratch/project"
  status=0
  output=$(APPDATA=$scratch/appdata QT_QPA_PLATFORM=offscreen \
    timeout 5 "$tree/bin/quillbox" "$scratch/project" 2>&1) || status=$?
  [ "$status" = 124 ] || fail "quillbox ended on its own (exit $status): $output"
  ! grep -q "Database init" <<<"$output" || fail "quillbox found no database: $output"
fi
echo "installed tree at $tree works"
