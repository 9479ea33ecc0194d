#!/usr/bin/env bash
# Takes the README's picture of the editor: a small git project open, a file loaded and
# edited, its diff previewed, on a virtual display (Xvfb) at the window's own size.
#
#   scripts/screenshot.sh [build-dir] [output.png]
#
# The build directory must hold a build with the tests (for bin/window_scene); the SDK's
# state goes to a temporary %APPDATA%, so the user's own is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
output=${2:-docs/quillbox-window.png}
scene="$build/bin/window_scene"
cmake --build "$build" --target window_scene >/dev/null

work=$(mktemp -d)
scene_pid=""
cleanup() {
    if [ -n "$scene_pid" ]; then kill "$scene_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# The project: a git repository with one committed file, and the text the editor will hold.
project="$work/demo-project"
mkdir -p "$project/tests"
printf "from greeting import greet\n" >"$project/tests/test_greeting.py"
cat >"$project/greeting.py" <<'PY'
def greet(name):
    return "Hello, " + name


def main():
    print(greet("world"))


if __name__ == "__main__":
    main()
PY
printf '# demo-project\n\nA small project for the picture.\n' >"$project/README.md"
git -C "$project" init -q
git -C "$project" add .
git -C "$project" -c user.name=demo -c user.email=demo@localhost commit -qm "First version"
cat >"$work/edited.py" <<'PY'
def greet(name, greeting="Hello"):
    """The greeting for `name`."""
    return f"{greeting}, {name}!"


def main():
    print(greet("world"))
    print(greet("Quillbox", greeting="Welcome"))


if __name__ == "__main__":
    main()
PY

mkdir -p "$work/appdata" "$(dirname "$output")"
ready="$work/ready"
APPDATA="$work/appdata" ORVA_LOCAL_BRIDGE_URL="http://127.0.0.1:1" QT_QPA_PLATFORM=xcb \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x760x24" \
    bash -c '"$1" "$2" "$3" "$4" "$5" >"$6" & pid=$!
             for _ in $(seq 1 200); do
                 grep -q ready "$6" 2>/dev/null && break
                 sleep 0.1
             done
             grep -q ready "$6" || { echo "the window did not come up" >&2; kill $pid; exit 1; }
             import -window root "$7"
             kill $pid' \
    scene "$scene" "$project" "greeting.py" "$work/edited.py" "How can greet be tested?" "$ready" \
    "$output.tmp.png" || { echo "screenshot failed" >&2; exit 1; }
mv "$output.tmp.png" "$output"
echo "wrote $output"
