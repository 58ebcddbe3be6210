#!/usr/bin/env bash
# A reader's tour of the real program, driven by input events at the hot spots' screen places:
# splash, menu, the reader (open chapter 2, find, find again, copy, print), the search (open the
# fourth hit, close the reader, open another), each information page, minimise and restore,
# farewell, exit code 0, and not a line on standard error all the way (the web engine's start
# included). Screenshots are kept in $QUILLMERE_ARTIFACTS (default /tmp/quillmere-tour).
#   tour_test.sh PROGRAM
set -euo pipefail
program=$1
art=${QUILLMERE_ARTIFACTS:-/tmp/quillmere-tour}
mkdir -p "$art"
rm -f "$art"/*.png
# A runtime directory of its own, as a desktop session gives every program.
export XDG_RUNTIME_DIR="$art/runtime"
rm -rf "$XDG_RUNTIME_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
tmpdir="$XDG_RUNTIME_DIR/quillmere"
word="الكتاب"

errors="$art/stderr.txt"
# shellcheck source=tour_lib.sh
source "$(dirname "$0")/tour_lib.sh"

"$program" 2>"$errors" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

at() {  # WINDOW X Y: move the pointer to a point of the window
  local o; o=($(origin "$1")); xdotool mousemove $((o[0] + $2)) $((o[1] + $3))
}
click() { at "$@"; sleep 0.05; xdotool click 1; sleep 0.2; }
copy_selection() {  # WINDOW: the text area's context menu, its one item
  click "$1" 400 300
  at "$1" 400 300; xdotool click 3; sleep 0.4
  xdotool key Down Return; sleep 0.3
}

step "splash"
splash=$(wait_window 552x316) || fail "no splash window"
has_content "$splash" 0 0 550 315 01-splash || fail "the splash picture is blank"
o=($(origin "$splash"))
[ "${o[0]}" -eq $(( ($(xdpyinfo | awk '/dimensions/{split($2,a,"x"); print a[1]}') - 552) / 2 )) ] \
  || fail "the splash is not centred"

step "menu after three seconds"
menu=$(wait_window 640x480 60) || fail "no menu within 6 s"
wait_gone 552x316 20 || fail "the splash stayed after the timed opening"
has_content "$menu" 0 0 640 480 02-menu || fail "the menu picture is blank"

step "reader: chapter 2, find, find again, copy"
click "$menu" 560 80
reader=$(wait_window 800x600) || fail "the reader did not open"
click "$reader" 400 64
xdotool key Down; sleep 1
has_content "$reader" 45 243 711 308 03-reader-chapter2 || fail "chapter 2 shows no text"
click "$reader" 640 206
enter_word
xdotool key Return; sleep 0.5
xdotool key Return; sleep 0.5
shot 04-reader-found
copy_selection "$reader"
# The click into the text emptied the selection; find again from the start, then copy.
click "$reader" 640 206
xdotool key Return; sleep 0.5
at "$reader" 400 300; xdotool click 3; sleep 0.4; xdotool key Down Return; sleep 0.3
[ "$(clipboard)" = "$word" ] || fail "the clipboard holds '$(clipboard)', not the found word"

if [ "$(id -u)" -eq 0 ] && lpstat -d 2>/dev/null | grep -q 'system default destination'; then
  step "print the open chapter"
  pdfdir="$HOME/PDF"
  marker="$art/print-marker"
  touch "$marker"
  click "$reader" 72 569
  pdf=""
  for _ in $(seq 300); do
    pdf=$(find "$pdfdir" -name '*.pdf' -newer "$marker" 2>/dev/null | head -n 1)
    [ -n "$pdf" ] && break
    sleep 0.1
  done
  [ -n "$pdf" ] || fail "no PDF was printed"
  # The PDF backend writes a long chapter's file for a while after it appears.
  for _ in $(seq 300); do
    pdfinfo "$pdf" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
  pdfinfo "$pdf" | grep -qE '^Title: *\(?print\)?$' || fail "the job is not named print"
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/{print $2}')
  [ "$pages" -gt 1 ] || fail "chapter 2 printed on $pages page"
  # The printed page carries ink, not only the text beneath it.
  pdftoppm -f 1 -l 1 -r 40 -png "$pdf" "$art/12-printed"
  ink=$(convert "$art"/12-printed*.png -colorspace Gray -format '%[fx:standard_deviation]' info:)
  awk -v sd="$ink" 'BEGIN { exit !(sd > 0.05) }' || fail "the first printed page is blank"
  echo "   printed $pages pages"
else
  echo "   (no spooler here: printing is covered by the print tests)"
fi
click "$reader" 742 579
wait_gone 800x600 || fail "the reader did not close"

step "search: the fourth hit, close the reader, another hit"
click "$menu" 560 160
search=$(wait_window 640x251) || fail "the search did not open"
click "$search" 283 40
enter_word
xdotool key Return; sleep 2
has_content "$search" 20 74 601 142 05-search-hits || fail "the hit list is empty"
# The first line, clicked, shows the row height by its highlight.
click "$search" 300 80
o=($(origin "$search"))
shot 06-search-first
# The highlighted first row, found in one column of pixels below the list's top: the run of
# selection-coloured (blue) pixels around its sixth pixel.
rows=$(convert "$art/06-search-first.png" -crop "1x142+$((o[0] + 300))+$((o[1] + 74))" +repage \
         -depth 8 txt:- | awk 'NR > 1 { split($1, p, /[,:]/); gsub(/[()]/, "", $2); split($2, v, ",");
                                        hl[p[2]] = (v[3] - v[1] > 60) }
           END { top = 6; while (top > 0 && hl[top - 1]) top--;
                 bottom = 6; while (hl[bottom + 1]) bottom++; print top, bottom - top + 1 }')
read -r first rows <<<"$rows"
[ "$rows" -ge 12 ] && [ "$rows" -le 40 ] || fail "cannot tell the hit list's row height ($rows)"
at "$search" 300 $((74 + first + rows * 3 + rows / 2)); xdotool click --repeat 2 --delay 80 1; sleep 1
reader=$(wait_window 800x600) || fail "the fourth hit did not open the reader"
shot 07-reader-hit4
at "$reader" 400 300; xdotool click 3; sleep 0.4; xdotool key Down Return; sleep 0.3
[ "$(clipboard)" = "$word" ] || fail "the opened hit is not selected ('$(clipboard)')"
click "$reader" 778 18
wait_gone 800x600 || fail "the reader did not close"
at "$search" 300 $((74 + first + rows / 2)); xdotool click --repeat 2 --delay 80 1; sleep 1
reader=$(wait_window 800x600) || fail "another hit did not open"
shot 08-reader-hit1
click "$reader" 778 18
wait_gone 800x600 || fail "the reader did not close"
click "$search" 622 17
wait_gone 640x251 || fail "the search did not close"

step "information pages"
for page in 1 2 3; do
  click "$menu" 560 $((240 + (page - 1) * 80))
  html=$(wait_window 800x600) || fail "page $page did not open"
  [ -f "$tmpdir/$page.htm" ] || fail "$page.htm is missing while its page is open"
  sleep 3
  has_content "$html" 47 66 706 481 "09-page$page" || fail "page $page shows nothing"
  if [ "$page" -eq 2 ]; then click "$html" 728 579; else click "$html" 777 18; fi
  wait_gone 800x600 || fail "page $page did not close"
  [ ! -e "$tmpdir/$page.htm" ] || fail "$page.htm outlived its page"
done

step "minimise and restore"
click "$menu" 586 18
sleep 1
xprop -id "$menu" WM_STATE | grep -q Iconic || fail "the menu was not minimised"
xdotool windowactivate "$menu" 2>/dev/null || xdotool windowmap "$menu"
sleep 1
xprop -id "$menu" WM_STATE | grep -q Normal || fail "the menu was not restored"
shot 10-restored

step "farewell"
click "$menu" 589 468
wait_window 552x316 20 >/dev/null || fail "no farewell picture"
shot 11-farewell
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the farewell"
trap - EXIT
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ ! -s "$errors" ] || fail "the program wrote $(wc -l <"$errors") lines to standard error"
echo "tour passed; screenshots in $art"
