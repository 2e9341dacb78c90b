#!/usr/bin/env bash
# The Android project's promises: a landscape game asking for VIBRATE and INTERNET, SDL's activity
# loading libmain.so, the root CMake tree as its native build with tests and benchmarks off, the
# content and the font as assets, and launcher icons that are the ones the game draws.
set -euo pipefail
root="$1"
game="$2"
android="$root/android"
fail() { echo "android_project: $*" >&2; exit 1; }
has() { grep -q -- "$2" "$android/$1" || fail "$1 lacks $2"; }

has app/src/main/AndroidManifest.xml 'android.permission.VIBRATE'
has app/src/main/AndroidManifest.xml 'android.permission.INTERNET'
has app/src/main/AndroidManifest.xml 'android:screenOrientation="sensorLandscape"'
has app/src/main/AndroidManifest.xml 'android:isGame="true"'
has app/src/main/AndroidManifest.xml 'android:name=".FlailstickActivity"'
has app/src/main/java/org/flailstick/game/FlailstickActivity.java 'extends SDLActivity'
has app/src/main/java/org/flailstick/game/FlailstickActivity.java '"main"'
has app/build.gradle "path '../../CMakeLists.txt'"
has app/build.gradle '-DFLAILSTICK_TESTS=OFF'
has app/build.gradle '-DFLAILSTICK_BENCH=OFF'
has app/build.gradle "into 'content/data'"
has app/build.gradle "rename { 'DejaVuSans-Bold.ttf' }"
grep -q 'fonts/DejaVuSans-Bold.ttf' "$root/platform/run/game_session.cpp" || fail "the game does not look for the font the APK carries"
has README.md 'SDL2 \*\*2.26.5\*\*'

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$game" icons android "$work" || fail "the game could not draw the launcher icons"
for density in mdpi hdpi xhdpi xxhdpi xxxhdpi; do
  icon="app/src/main/res/mipmap-$density/ic_launcher.png"
  [ -f "$android/$icon" ] || fail "$icon is missing"
  cmp -s "$work/mipmap-$density/ic_launcher.png" "$android/$icon" ||
    fail "$icon is not what the game draws now (run: flailstick icons android android/app/src/main/res)"
done
