#!/usr/bin/env bash
# The game as make install leaves it: installs the build folder into a
# temporary DESTDIR, moves the installed tree somewhere else, checks each file
# a desktop expects (menu entry, icons, AppStream file, man page), then starts
# the installed game headless with the source and build folders hidden behind
# empty ones, so that it can only read what was installed.
#   installed_tree_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
id=com.twinwalls.game
if ! unshare --mount true 2>/dev/null && ! unshare --map-root-user --mount true 2>/dev/null; then
  echo "skipped: no mount namespace (unshare) to hide the source tree in"
  exit 77 # ctest's SKIP_RETURN_CODE
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
case "$work/" in "$source"/* | "$build"/*) fail "the temporary folder $work is inside the tree" ;; esac

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log"
mv "$work/stage/usr" "$work/moved"
root=$work/moved
# What make uninstall will be given, for the moved tree (only paths inside it).
sed "s|^/usr/|$root/|" "$build/install_manifest.txt" | grep -F "$root/" >"$work/installed-files.txt"

for f in bin/twinwalls share/twinwalls/fonts/DejaVuSans.ttf share/twinwalls/fonts/DejaVuSans-Bold.ttf \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/twinwalls.6.gz; do
  [ -e "$root/$f" ] || fail "the installed tree has no $f (or it is a dangling link)"
done
for px in 48 64 128 256 512; do
  icon=$root/share/icons/hicolor/${px}x${px}/apps/$id.png
  [ -f "$icon" ] || fail "no ${px} px icon at $icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  hex=$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')
  w=$((16#${hex:0:8})) h=$((16#${hex:8:8}))
  [ "$w $h" = "$px $px" ] || fail "$icon is $w x $h, not $px x $px"
done

desktop-file-validate "$root/share/applications/$id.desktop" || fail "the menu entry is not valid"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" >"$work/as.log" ||
  { cat "$work/as.log"; fail "the AppStream file is not valid"; }
grep -q "<release version=\"$("$root/bin/twinwalls" --version | awk '{print $NF}')\"" \
  "$root/share/metainfo/$id.metainfo.xml" || fail "the AppStream file's release is not this version"

# The man page formats without a complaint and names every option --help does.
man="$root/share/man/man6/twinwalls.6.gz"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" >"$work/man.txt" 2>"$work/man.err" ||
  fail "man cannot format twinwalls.6"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "twinwalls.6 formats with warnings"; }
for opt in $("$root/bin/twinwalls" --help | grep -oE '^  --[a-z-]+' | sort -u); do
  grep -q -- "$opt" "$work/man.txt" || fail "twinwalls.6 does not describe $opt"
done

# Runs the installed game from / with a home of its own, the source and build
# folders (the build is usually inside the source) covered by empty ones.
run_hidden() {
  local hide=("$source")
  case "$build/" in "$source"/*) ;; *) hide+=("$build") ;; esac
  local ns=(unshare --mount)
  [ "$(id -u)" -eq 0 ] || ns=(unshare --map-root-user --mount)
  "${ns[@]}" bash -c '
    home=$1 n=$2
    shift 2
    for ((i = 0; i < n; i++)); do mount -t tmpfs none "$1" || exit 97; shift; done
    cd / && exec env -u XDG_DATA_HOME HOME="$home" "$@"' hidden "$work/home" "${#hide[@]}" "${hide[@]}" \
    "$root/bin/twinwalls" --headless --seconds 1 --screenshot 0.9:"$work/shot.png"
}

mkdir "$work/home"
run_hidden >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "the installed game did not run"; }
! grep -E '^\[(error|warning)\]' "$work/run.log" || fail "the installed game complained"
[ -s "$work/shot.png" ] || fail "the installed game saved no screenshot"
[ -f "$work/home/.local/share/twinwalls/prefs.json.lock" ] ||
  fail "the installed game did not open its preferences in ~/.local/share/twinwalls/"

# Without its data folder it says so in one line, and still runs.
mv "$root/share/twinwalls" "$work/data-away"
run_hidden >"$work/run2.log" 2>&1 || { cat "$work/run2.log"; fail "the game without its data did not run"; }
errors=$(grep -c '^\[error\]' "$work/run2.log" || true)
line=$(grep '^\[error\]' "$work/run2.log" || true)
[ "$errors" -eq 1 ] && [[ $line == *"data folder is missing: no $root/share/twinwalls"* ]] ||
  { cat "$work/run2.log"; fail "the game without its data folder did not say so in one line"; }
mv "$work/data-away" "$root/share/twinwalls"

# make uninstall's script leaves no file of the game behind.
cmake -DMANIFEST="$work/installed-files.txt" -P "$source/cmake/Uninstall.cmake" >/dev/null
left=$(find "$root" ! -type d)
[ -z "$left" ] || fail "uninstalling left $left"
echo "installed tree in $root: runs with the source tree out of reach, and uninstalls"
