#!/usr/bin/env bash
# Installs the program like a desktop program and checks what a desktop sees: the files in their
# places, a valid desktop entry and AppStream data, a Debian package that declares its runtime
# dependencies, and the program starting from its desktop entry.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
root="$work/root/usr"
for f in bin/quillmere lib/quillmere/modules/libquillmere_webengine.so share/applications/quillmere.desktop \
         share/icons/hicolor/48x48/apps/quillmere.png \
         share/metainfo/io.github.quillmere.Quillmere.metainfo.xml; do
  [ -f "$root/$f" ] || fail "$f is not installed"
done
desktop-file-validate "$root/share/applications/quillmere.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/share/metainfo/io.github.quillmere.Quillmere.metainfo.xml" \
  || fail "AppStream data"
identify -format '%w %h\n' "$root/share/icons/hicolor/48x48/apps/quillmere.png" | grep -qx '48 48' \
  || fail "icon size"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null 2>&1) || fail "cpack"
deb=$(ls "$work"/pkg/quillmere_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libcups2 libqt6webenginewidgets6 libjpeg62-turbo \
           zlib1g qt6-qpa-plugins; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib ($depends)"
done
# A package a distribution would take: lintian finds no error and no warning in it.
lintian --no-cfg --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
  || fail "lintian: $(grep -E '^[EW]: ' "$work/lintian.log" || cat "$work/lintian.log")"
dpkg-deb -c "$deb" >"$work/contents"
grep -q './usr/bin/quillmere' "$work/contents" || fail "the package lacks the program"

# Start the program the way the desktop does: from the entry's Exec line.
if [ "$(id -u)" -eq 0 ]; then
  # Another installation may hold the package system's lock for a while: wait for it.
  apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 \
    || fail "the package does not install: $(tail -3 "$work/apt.log")"
  trap 'dpkg -r quillmere >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
  entry=/usr/share/applications/quillmere.desktop
  prefix=""
else
  dpkg-deb -x "$deb" "$work/x"
  entry="$work/x/usr/share/applications/quillmere.desktop"
  prefix="$work/x/usr/bin/"
fi
exec_line=$(sed -n 's/^Exec=//p' "$entry")
"$prefix$exec_line" &
pid=$!
found=""
for _ in $(seq 100); do
  if ids=$(xdotool search --pid "$pid" --onlyvisible --name Quillmere 2>/dev/null); then
    for id in $ids; do
      xdotool getwindowgeometry "$id" | grep -q 'Geometry: 552x316' && found=$id
    done
  fi
  [ -n "$found" ] && break
  sleep 0.1
done
# A dock matches the window to its desktop entry by the entry's StartupWMClass.
wm_class=""
[ -n "$found" ] && wm_class=$(xprop -id "$found" WM_CLASS 2>/dev/null | sed -n 's/.*, "\(.*\)"$/\1/p')
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ -n "$found" ] || fail "the installed program showed no splash window"
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$startup_class" ] && [ "$wm_class" = "$startup_class" ] \
  || fail "the window's class '$wm_class' is not the desktop entry's StartupWMClass '$startup_class'"
echo "install test passed"
