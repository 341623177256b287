#!/usr/bin/env bash
# The Debian package as make package makes it, from this build folder: its
# name, that it depends on the runtime libraries the game links (never their
# -dev packages) and on the fonts it reads, what it holds, and that the game
# unpacked from it runs.
#   debian_package_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
version=$("$build/twinwalls" --version | awk '{print $NF}')
deb=$work/out/twinwalls_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work/out"; fail "no $(basename "$deb")"; }

depends=$(dpkg-deb --field "$deb" Depends)
has() { [[ ", $depends," == *", $1"[\ ,]* ]]; }
has fonts-dejavu-core || fail "Depends ($depends) lacks fonts-dejavu-core, whose fonts the game reads"
# Each library the program links comes from a package named in Depends.
# The cache is read once: an awk that stopped reading a pipe early would leave
# ldconfig to die of SIGPIPE, which pipefail counts as a failure.
cache=$(ldconfig -p)
for lib in $(objdump -p "$build/twinwalls" | awk '/NEEDED/ {print $2}'); do
  path=$(awk -v l="$lib" '$1 == l {print $NF; exit}' <<<"$cache")
  [ -n "$path" ] || fail "no $lib on this system"
  owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null) ||
    fail "no package owns $path"
  owner=${owner%%:*}
  has "$owner" || fail "Depends ($depends) lacks $owner, which holds $lib"
done
[[ $depends != *-dev* ]] || fail "Depends ($depends) names a -dev package"
[ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "the package is not in the games section"

dpkg-deb --contents "$deb" >"$work/contents.txt"
for f in ./usr/bin/twinwalls ./usr/share/applications/com.twinwalls.game.desktop \
  ./usr/share/metainfo/com.twinwalls.game.metainfo.xml ./usr/share/man/man6/twinwalls.6.gz \
  "./usr/share/twinwalls/fonts/DejaVuSans.ttf -> /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" \
  ./usr/share/icons/hicolor/512x512/apps/com.twinwalls.game.png; do
  grep -qF " $f" "$work/contents.txt" || fail "the package does not hold $f"
done

# Unpacked anywhere, the packaged game runs (and finds its fonts: no error).
dpkg-deb -x "$deb" "$work/x"
mkdir "$work/home"
(cd / && env -u XDG_DATA_HOME HOME="$work/home" "$work/x/usr/bin/twinwalls" --headless --seconds 1 \
  --screenshot 0.9:"$work/shot.png") >"$work/run.log" 2>&1 ||
  { cat "$work/run.log"; fail "the packaged game did not run"; }
! grep -E '^\[(error|warning)\]' "$work/run.log" || fail "the packaged game complained"
[ -s "$work/shot.png" ] || fail "the packaged game saved no screenshot"
echo "$(basename "$deb"): Depends: $depends"
