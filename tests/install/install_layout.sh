#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks the files a desktop expects, and runs the installed
# program headless from an unrelated folder: it must find its own installed content.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install_layout: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

for f in bin/flailstick share/flailstick/content/data/settings.json share/flailstick/content/data/fighters.json \
         share/applications/flailstick.desktop share/icons/hicolor/256x256/apps/flailstick.png \
         share/icons/hicolor/48x48/apps/flailstick.png; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done
[ -x "$prefix/bin/flailstick" ] || fail "bin/flailstick is not executable"
# Source files stay in the source tree.
if find "$prefix/share/flailstick" -name '*.cpp' -o -name '*.hpp' -o -name CMakeLists.txt | grep -q .; then
  fail "sources were installed with the content"
fi
grep -qx 'Exec=flailstick' "$prefix/share/applications/flailstick.desktop" || fail "the .desktop file does not start flailstick"
grep -qx 'Icon=flailstick' "$prefix/share/applications/flailstick.desktop" || fail "the .desktop file names no icon"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$prefix/share/applications/flailstick.desktop" || fail "the .desktop file is not valid"
fi
head -c 8 "$prefix/share/icons/hicolor/256x256/apps/flailstick.png" | od -An -c | grep -q 'P   N   G' || fail "the icon is not a PNG"

# Run from another folder: the content is found under share/ next to bin/.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
"$prefix/bin/flailstick" --headless --frames 30 --data-dir "$work/data" --screenshot "$work/shot.png" \
  || fail "the installed program did not run from another folder"
[ -s "$work/shot.png" ] || fail "the installed program drew nothing"

# And it is the installed content it reads: a broken installed file is named in the error.
echo '{' >"$prefix/share/flailstick/content/data/settings.json"
if "$prefix/bin/flailstick" --headless --frames 1 --data-dir "$work/data" 2>"$work/err.txt"; then
  fail "the installed program ran on content that is not the installed one"
fi
grep -q "$prefix/share/flailstick/content/data/settings.json" "$work/err.txt" || { cat "$work/err.txt" >&2; fail "the error does not name the installed file"; }
