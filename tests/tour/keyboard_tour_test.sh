#!/usr/bin/env bash
# A reader's tour of the real program with the keyboard alone: X key events and nothing else (no
# pointer motion, no click), from the splash through the menu, the reader (a chapter, find, find
# again, copy by the menu and by Ctrl+C, print, back), the search (word, search, open a hit, back,
# search again from its hot spot), each information page and the farewell; exit code 0 and not a
# line on standard error. The tour is the table below, one row per step: the window the keys go
# to, the keys, and what must follow. Screenshots, the focus mark of each window among them, are
# kept in $QUILLMERE_ARTIFACTS (default /tmp/quillmere-keyboard-tour).
#   keyboard_tour_test.sh PROGRAM
set -euo pipefail
program=$1
art=${QUILLMERE_ARTIFACTS:-/tmp/quillmere-keyboard-tour}
mkdir -p "$art"
rm -f "$art"/*.png
export XDG_RUNTIME_DIR="$art/runtime"
rm -rf "$XDG_RUNTIME_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
tmpdir="$XDG_RUNTIME_DIR/quillmere"
word="الكتاب"
errors="$art/stderr.txt"
# shellcheck source=tour_lib.sh
source "$(dirname "$0")/tour_lib.sh"

# The hot spots' rectangles (x y w h in their windows) that the focus mark is looked for over.
menu_read="496 56 129 49" menu_search="496 136 129 49"
reader_find="720 192 73 33" reader_back="710 565 65 28"
search_go="360 24 65 33" page_back="700 565 57 28"

# Whether the focus mark is drawn over a hot spot: its amber ring along the rectangle's left and
# right edges, in a screenshot kept under NAME.
focus_mark() {  # WINDOW X Y W H NAME
  local o; o=($(origin "$1"))
  shot "$6"
  local x=$((o[0] + $2)) y=$((o[1] + $3 + 4)) h=$(($5 - 8)) side amber
  for side in "$x" $((x + $4 - 4)); do
    amber=$(convert "$art/$6.png" -crop "4x$h+$side+$y" +repage -depth 8 txt:- |
      awk 'NR > 1 { gsub(/[()]/, "", $2); split($2, v, ",");
                    if (v[1] > 200 && v[2] > 140 && v[2] < 225 && v[3] < 100) n++ }
           END { print n + 0 }')
    [ "$amber" -ge "$h" ] || return 1
  done
}
no_mark() { ! focus_mark "$@"; }

# The checks a row of the table names.
menu=""; reader=""; search=""; page=""
menu_opens() {  # before the splash's own three seconds
  menu=$(wait_window 640x480 15) || fail "Enter on the splash did not open the menu at once"
  window_of_size 552x316 >/dev/null || fail "the splash did not stay beneath the menu"
}
menu_mark() { sleep 0.3; focus_mark "$menu" ${!1} "$2" || fail "no focus mark over the menu's $1"; }
menu_moved() {  # FROM TO NAME: the mark left one entry for the other
  menu_mark "$2" "$3"
  no_mark "$menu" ${!1} "$3-left" || fail "the focus mark stayed over $1"
}
reader_opens() { reader=$(wait_window 800x600) || fail "the reader did not open"; }
reader_closes() { wait_gone 800x600 || fail "the reader did not close"; }
chapter_shows() {
  sleep 1
  has_content "$reader" 45 243 711 308 "$1" || fail "the chapter shows no text"
}
reader_mark() { sleep 0.3; focus_mark "$reader" ${!1} "$2" || fail "no focus mark over $1"; }
copied() {  # what the clipboard must hold, the reader's selection copied
  sleep 0.4
  [ "$(clipboard)" = "$word" ] || fail "the clipboard holds '$(clipboard)', not the word"
  set_clipboard cleared
}
printed() {
  if [ "$(id -u)" -ne 0 ] || ! lpstat -d 2>/dev/null | grep -q 'system default destination'; then
    echo "   (no spooler here: printing is covered by the print tests)"
    return 0
  fi
  local pdf=""
  for _ in $(seq 300); do
    pdf=$(find "$HOME/PDF" -name '*.pdf' -newer "$art/print-marker" 2>/dev/null | head -n 1)
    [ -n "$pdf" ] && break
    sleep 0.1
  done
  [ -n "$pdf" ] || fail "Ctrl+P printed nothing"
  for _ in $(seq 300); do pdfinfo "$pdf" >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 1
  pdfinfo "$pdf" | grep -qE '^Title: *\(?print\)?$' || fail "the job is not named print"
  echo "   printed $(pdfinfo "$pdf" | awk '/^Pages:/{print $2}') pages"
}
search_opens() { search=$(wait_window 640x251) || fail "the search did not open"; }
search_closes() { wait_gone 640x251 || fail "the search did not close"; }
hits_listed() {
  sleep 2
  has_content "$search" 20 74 601 142 "$1" || fail "the hit list is empty"
}
search_mark() { sleep 0.3; focus_mark "$search" ${!1} "$2" || fail "no focus mark over $1"; }
page_opens() {  # N
  page=$(wait_window 800x600) || fail "page $1 did not open"
  [ -f "$tmpdir/$1.htm" ] || fail "$1.htm is missing while its page is open"
  sleep 3
  has_content "$page" 47 66 706 481 "page$1" || fail "page $1 shows nothing"
}
page_closes() {  # N
  wait_gone 800x600 || fail "page $1 did not close"
  [ ! -e "$tmpdir/$1.htm" ] || fail "$1.htm outlived its page"
}
page_mark() { sleep 0.3; focus_mark "$page" ${!1} "$2" || fail "no focus mark over $1"; }
farewell() {
  wait_window 552x316 20 >/dev/null || fail "no farewell picture"
  wait_gone 640x480 20 || fail "the menu stayed after Escape"
  shot farewell
}
mark_print() { touch "$art/print-marker"; }
nothing() { :; }

# The tour. Keys are xdotool's names; "word" pastes the word into the focused field. In the
# reader the focus starts in the text and goes, in reading order (right to left, top to bottom):
# close, minimise, chapter list, find, find box, text, back, print; in the search: close,
# minimise, search, word field, hit list; in a page: close, minimise, the page, back.
tour=(
  # window  | keys                            | what must follow
  "splash   | Return                          | menu_opens"
  "menu     |                                 | menu_mark menu_read keys-menu"
  "menu     | Down                            | menu_moved menu_read menu_search menu-second"
  "menu     | Up                              | menu_moved menu_search menu_read menu-back"
  "menu     | Return                          | reader_opens"
  "reader   | shift+Tab shift+Tab shift+Tab   | nothing"
  "reader   | Down Down                       | chapter_shows reader-chapter2"
  "reader   | Tab                             | reader_mark reader_find keys-reader"
  "reader   | Tab word Return Return          | copied_later"
  "reader   | shift+F10 Return                | copied"
  "reader   | Menu Return                     | copied"
  "reader   | ctrl+c                          | copied"
  "reader   | :mark_print ctrl+p              | printed"
  "reader   | Tab                             | reader_mark reader_back reader-back"
  "reader   | space                           | reader_closes"
  "menu     | Down Return                     | search_opens"
  "search   | word Return                     | hits_listed search-hits"
  "search   | Tab Down Down Down Down space   | reader_opens"
  "reader   | ctrl+c                          | copied"
  "reader   | Escape                          | reader_closes"
  "search   | space                           | reader_opens"
  "reader   | Escape                          | reader_closes"
  "search   | shift+Tab shift+Tab             | search_mark search_go keys-search"
  "search   | space                           | hits_listed search-again"
  "search   | Escape                          | search_closes"
  "menu     | Down Return                     | page_opens 1"
  "page     | Tab                             | page_mark page_back keys-page"
  "page     | Return                          | page_closes 1"
  "menu     | Down Return                     | page_opens 2"
  "page     | Escape                          | page_closes 2"
  "menu     | Down Return                     | page_opens 3"
  "page     | Escape                          | page_closes 3"
  "menu     | Escape                          | farewell"
)
# A copy checked by the row after the finds: the finds move the focus into the text, where the
# next row's menu copies the selected word.
copied_later() { sleep 0.5; shot reader-found; }

"$program" 2>"$errors" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
set_clipboard cleared
wait_window 552x316 >/dev/null || fail "no splash window"
sleep 0.5

for row in "${tour[@]}"; do
  IFS='|' read -r where keys check <<<"$row"
  where=$(echo $where) check=$(echo $check)
  step "$where: ${keys:-(no key)} -> $check"
  for key in $keys; do
    case "$key" in
      word) enter_word ;;
      :*) "${key#:}" ;;
      *) xdotool key "$key"; sleep 0.15 ;;
    esac
  done
  sleep 0.3
  $check
done

for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the farewell"
trap - EXIT
rc=0; wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ ! -s "$errors" ] || fail "the program wrote $(wc -l <"$errors") lines to standard error"
echo "keyboard tour passed; screenshots in $art"
