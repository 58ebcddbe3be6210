#!/usr/bin/env bash
# A publisher's road through the kit: a manuscript of three chapters (Markdown with a note, plain
# text, and a LibreOffice document) becomes a book folder that the check passes, then a reader and
# a package named after the book. The reader starts (splash, menu, the three titles, a chapter's
# words as written), its package differs from Quillmere's in name, desktop entry and icon and
# shares no file with it, and both programs run at the same time without sharing files.
#   publisher_test.sh BUILD_DIR SOURCE_DIR QUILLMERE_PROGRAM
# BUILD_DIR is a build of the project's own book: its tools and its package are Quillmere's.
# Exit 77 (a skip) when LibreOffice, which makes the .odt chapter, is not installed.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
own_program=$3
kit="$src/tools/bookkit/bookkit"
work=$(mktemp -d)
art=${QUILLMERE_ARTIFACTS:-$work/artifacts}
mkdir -p "$art"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; import -window root "$art/failure.png" 2>/dev/null || true; exit 1; }
step() { echo "-- $*"; }

if ! command -v soffice >/dev/null; then
  echo "SKIP: LibreOffice is not installed, so the manuscript's .odt chapter cannot be made"
  exit 77
fi
export BOOKKIT_TOOLS="$build/bin"
# The book links the book-independent part of the same build.
export BOOKKIT_PARTS="$build"

step "the manuscript"
ms="$work/manuscript"
mkdir -p "$ms"
cat >"$ms/first.md" <<'TEXT'
# أول الطريق

كان البيت صغيرًا، وكانت
الكتب فيه أكثر من الكراسي.[^1]

## رف في الممر

> من لم يقرأ لم يسافر

وفي الممر رف **طويل** لا يصل إليه إلا الكبار.

[^1]: هكذا كان يقول أبي كلما ضاق البيت بكتاب جديد.
TEXT
second_words="كتبت هذه الصفحات في شتاء بارد، وكان المطر يطرق النافذة طوال الليل. ثم جاء الصباح فقرأت ما كتبت ومحوت نصفه."
printf '%s\n' "كتبت هذه الصفحات في شتاء بارد، وكان المطر يطرق النافذة طوال الليل." \
  "ثم جاء الصباح فقرأت ما كتبت ومحوت نصفه." >"$ms/رسائل الشتاء.txt"
cat >"$ms/third.html" <<'HTML'
<!DOCTYPE html>
<html lang="ar" dir="rtl"><head><meta charset="utf-8"><title>الفصل الثالث</title></head>
<body dir="rtl">
<h1>رسالة إلى قارئ بعيد</h1>
<p>كتبت هذه الرسالة في مساء طويل، وأنا أفكر في قارئ لا أعرفه.</p>
<p>وفي آخرها كلمة <b>شكر</b> لمن صبر عليها.</p>
</body></html>
HTML
soffice "-env:UserInstallation=file://$work/office" --headless --infilter="HTML (StarWriter)" \
  --convert-to odt:writer8 --outdir "$ms" "$ms/third.html" >/dev/null 2>&1
[ -s "$ms/third.odt" ] || fail "LibreOffice made no .odt of the third chapter"
rm "$ms/third.html"
# A folder name with a quote and a command in backticks: the build takes it as a name.
book="$work/book's \`touch PWNED\`"
mkdir -p "$book/pages"
printf '%s\n' "# سلمى نور الدين" "" "كاتبة من مدينة الموانئ، تكتب عن القراءة والقراء." >"$book/pages/author.txt"

step "bookkit new"
title="دفتر القارئ الصغير"
"$kit" new "$book" --title "$title" --author "سلمى نور الدين" --publisher "دار الورّاق للنشر" \
  --version 2.1 --maintainer "Salma Nour <salma@example.org>" \
  "$ms/first.md" "$ms/رسائل الشتاء.txt" "$ms/third.odt" || fail "bookkit new"
expected_titles=$'أول الطريق\r\nرسائل الشتاء\r\nرسالة إلى قارئ بعيد'
[ "$(iconv -f CP1256 -t UTF-8 "$book/TXT/TEXT1.txt")" = "$expected_titles" ] \
  || fail "the contents list is not the chapters' headings in Windows-1256 with CR LF"
iconv -f CP1256 -t UTF-8 "$book/HTM/FIRST1.htm" | grep -q "مدينة الموانئ" \
  || fail "the author's page is not the one in pages/author.txt"
iconv -f CP1256 -t UTF-8 "$book/HTM/FIRST2.htm" | grep -q "دار الورّاق للنشر" \
  || fail "the publisher's page does not name the publisher"

step "bookkit check"
"$kit" check "$book" || fail "the new book does not pass the check"

step "bookkit build"
"$kit" build "$book" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "bookkit build"; }
id=$(sed -n 's/^id = //p' "$book/book.ini")
[ -n "$id" ] && [ "$id" != quillmere ] || fail "the book's id is '$id'"
program="$book/build/bin/$id"
deb=$(ls "$book"/build/"${id}"_*.deb)
[ -x "$program" ] || fail "no program $program"
# The book's build compiles its own part alone: the book's resources and the program's main;
# every library comes from the project's build.
others=$(cd "$book/build" && find . -name '*.o' ! -path './resources/*' ! -path './app/*')
[ -z "$others" ] || fail "the book's build compiled the book-independent part again: $others"
for module in libquillmere_webengine.so libquillmere_cups.so; do
  [ -x "$book/build/lib/$id/modules/$module" ] || fail "the module $module is not in the book's build"
done

step "the package"
[ "$(dpkg-deb -f "$deb" Package)" = "$id" ] || fail "the package is not named $id"
dpkg-deb -x "$deb" "$work/x"
entry="$work/x/usr/share/applications/$id.desktop"
[ -f "$entry" ] || fail "no desktop entry $id.desktop"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx "Exec=$id" "$entry" && grep -qx "Icon=$id" "$entry" && grep -qx "Name=$title" "$entry" \
  || fail "the desktop entry does not start $id with its icon and title"
grep -qx "StartupWMClass=$id" "$entry" || fail "the desktop entry's StartupWMClass is not $id"
appstreamcli validate --no-net "$work"/x/usr/share/metainfo/*.metainfo.xml || fail "AppStream data"
grep -q '<release version="2.1"' "$work"/x/usr/share/metainfo/*.metainfo.xml \
  || fail "the AppStream release is not the book's version"
[ "$(dpkg-deb -f "$deb" Version)" = 2.1 ] || fail "the package's version is not the book's"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "Salma Nour <salma@example.org>" ] \
  || fail "the package's maintainer is not the book's"
lintian --no-cfg --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
  || fail "lintian: $(grep -E '^[EW]: ' "$work/lintian.log" || cat "$work/lintian.log")"
cp "$work/lintian.log" "$art/lintian.log"
[ -z "$(find "$work" "$PWD" -name PWNED 2>/dev/null)" ] || fail "a command of the folder's name ran"
icon="$work/x/usr/share/icons/hicolor/48x48/apps/$id.png"
[ "$(identify -format '%w %h' "$icon")" = "48 48" ] || fail "the icon is not 48 x 48"
cmp -s "$icon" "$src/resources/ICON/MAINICON.png" && fail "the book's icon is Quillmere's"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/quillmere-pkg" >/dev/null 2>&1) \
  || fail "Quillmere's package cannot be made"
own=$(ls "$work"/quillmere-pkg/quillmere_*.deb)
files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' | sort; }
shared=$(comm -12 <(files "$deb") <(files "$own"))
[ -z "$shared" ] || fail "the two packages both hold: $shared"

# The windows of one program, of one size.
window_of() {  # PID SIZE
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null || true); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $2\$" && { echo "$w"; return 0; }
  done
  return 1
}
wait_window() {  # PID SIZE [tenths]
  local w
  for _ in $(seq "${3:-100}"); do w=$(window_of "$1" "$2") && { echo "$w"; return 0; }; sleep 0.1; done
  return 1
}
click() {  # WINDOW X Y [BUTTON]
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)); sleep 0.05; xdotool click "${4:-1}"; sleep 0.3
}
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
words() { tr -s ' \r\n\t' '\n\n\n\n' | grep -v '^$' || true; }
# The open chapter's whole text through the reader's own copy.
copy_chapter() {  # READER
  printf 'nothing copied' | xclip -selection clipboard
  click "$1" 400 300
  xdotool key ctrl+a; sleep 0.2
  click "$1" 400 300 3; sleep 0.3
  xdotool key Down Return; sleep 0.3
  clipboard
}

runtime="$work/runtime"
mkdir -m 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"

step "the book's reader: splash, menu, the three chapters"
"$program" &
pid=$!
pids+=("$pid")
splash=$(wait_window "$pid" 552x316) || fail "the book's program showed no splash"
import -window "$splash" "$art/book-splash.png"
menu=$(wait_window "$pid" 640x480 60) || fail "the book's program showed no menu"
sleep 0.5
import -window "$menu" "$art/book-menu.png"
click "$menu" 560 80
reader=$(wait_window "$pid" 800x600) || fail "the reader did not open"
sleep 0.5
click "$reader" 400 64
sleep 0.5
import -window "$reader" "$art/book-reader.png"
for k in 1 2 3; do
  text=$(copy_chapter "$reader")
  expected=$(printf '%s' "$expected_titles" | tr -d '\r' | sed -n "${k}p")
  [ "$(printf '%s\n' "$text" | tr -d '\r' | head -n 1)" = "$expected" ] \
    || fail "chapter $k does not open with its title «$expected»: $(printf '%s' "$text" | head -c 200)"
  case $k in
    1) grep -q "هكذا كان يقول أبي كلما ضاق البيت بكتاب جديد." <<<"$text" \
         || fail "the first chapter's note is not in the reader" ;;
    2) [ "$(printf '%s' "$text" | words)" = "$(printf '%s %s' "رسائل الشتاء" "$second_words" | words)" ] \
         || fail "the second chapter's words are not the manuscript's: $text" ;;
    3) grep -q "وفي آخرها كلمة شكر لمن صبر عليها." <<<"$text" \
         || fail "the third chapter (from LibreOffice) lost its text: $text" ;;
  esac
  click "$reader" 400 64
  for _ in $(seq "$k"); do xdotool key Down; sleep 0.3; done
  sleep 0.5
done
# Past the last title the list stays on the third chapter: there are three.
[ "$(copy_chapter "$reader" | tr -d '\r' | head -n 1)" = "رسالة إلى قارئ بعيد" ] \
  || fail "the reader lists more than three chapters"

# The book's page about its author stays open while Quillmere starts: the page's file, kept
# while the page is shown, has the name Quillmere's own page file has.
click "$reader" 742 579
click "$menu" 560 240

step "Quillmere beside it"
"$own_program" &
own_pid=$!
pids+=("$own_pid")
own_menu=$(wait_window "$own_pid" 640x480 80) || fail "Quillmere did not start beside the book"
kill -0 "$pid" || fail "the book's program ended when Quillmere started"
import -window root "$art/both.png"
# Each program keeps to the names its ID gives: its folder, and its lock and socket beside it.
belongs() {  # ID NAME
  case $2 in "$1" | "$1".* | "$1"/*) return 0 ;; esac
  return 1
}
[ -d "$runtime/$id" ] && [ -d "$runtime/quillmere" ] \
  || fail "the runtime folder holds $(ls "$runtime" | tr '\n' ' '), not a folder for each book"
for entry in $(ls "$runtime"); do
  belongs "$id" "$entry" || belongs quillmere "$entry" || fail "$entry in the runtime folder is neither's"
done
# Every file either program has open under the runtime folder is one of its own.
for pair in "$pid:$id" "$own_pid:quillmere"; do
  p=${pair%%:*} name=${pair#*:}
  for fd in /proc/"$p"/fd/*; do
    target=$(readlink "$fd" 2>/dev/null || true)
    case $target in
      "$runtime"/*) belongs "$name" "${target#"$runtime"/}" || fail "$name has $target open" ;;
    esac
  done
done
# Both show their author's page at the same time, each from its own folder.
click "$own_menu" 560 240
for pair in "$id:$book" "quillmere:$src/resources"; do
  name=${pair%%:*} folder=${pair#*:}
  page="$runtime/$name/1.htm"
  for _ in $(seq 100); do [ -s "$page" ] && break; sleep 0.1; done
  cmp -s "$page" "$folder/HTM/FIRST1.htm" || fail "$page is not $name's page about the author"
done
import -window root "$art/both-pages.png"
echo "publisher test passed: $id"
