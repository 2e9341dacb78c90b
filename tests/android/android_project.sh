#!/usr/bin/env bash
# The Android project's promises: a landscape game asking for VIBRATE and INTERNET, SDL's activity
# loading libmain.so, the root CMake tree as its native build with tests and benchmarks off, the
# content and the font as assets, and launcher icons drawn by the game.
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

has app/build.gradle "'icons', 'android'"

# The launcher icons the Gradle build has the game draw: every density, a PNG of its size.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$game" icons android "$work" || fail "the game could not draw the launcher icons"
for pair in mdpi:48 hdpi:72 xhdpi:96 xxhdpi:144 xxxhdpi:192; do
  density="${pair%%:*}" size="${pair##*:}"
  icon="$work/mipmap-$density/ic_launcher.png"
  [ -f "$icon" ] || fail "mipmap-$density/ic_launcher.png was not drawn"
  head -c 8 "$icon" | od -An -c | grep -q 'P   N   G' || fail "mipmap-$density/ic_launcher.png is not a PNG"
  width=$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$width" -eq "$size" ] || fail "mipmap-$density/ic_launcher.png is $width pixels wide, not $size"
done
