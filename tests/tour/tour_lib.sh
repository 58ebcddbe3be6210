# What the tours share: the program's windows found by their size, screenshots, the clipboard.
# Sourced by a tour after it has set $art (where screenshots go), $errors (the program's standard
# error), $pid (the program) and $word (the word it looks for).

fail() {
  echo "FAIL: $*" >&2
  shot "failure" || true
  [ -s "$errors" ] && { echo "the program's standard error:" >&2; cat "$errors" >&2; }
  exit 1
}
step() { echo "-- $*"; }
shot() { import -window root "$art/$1.png"; }

# The program's mapped windows of a given size.
window_of_size() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
    if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $1\$"; then echo "$id"; return 0; fi
  done
  return 1
}
wait_window() {  # SIZE [tenths of a second]
  local n=${2:-100} id
  for _ in $(seq "$n"); do id=$(window_of_size "$1") && { echo "$id"; return 0; }; sleep 0.1; done
  return 1
}
wait_gone() {
  for _ in $(seq "${2:-100}"); do window_of_size "$1" >/dev/null || return 0; sleep 0.1; done
  return 1
}
origin() { eval "$(xdotool getwindowgeometry --shell "$1")"; echo "$X $Y"; }
# Whether a region of a window shows something other than one flat colour.
has_content() {  # WINDOW X Y W H NAME
  local o; o=($(origin "$1"))
  shot "$6"
  local sd
  sd=$(convert "$art/$6.png" -crop "$4x$5+$((o[0] + $2))+$((o[1] + $3))" +repage -colorspace Gray \
       -format '%[fx:standard_deviation]' info:)
  awk -v sd="$sd" 'BEGIN { exit !(sd > 0.02) }'
}
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
# Puts text on the clipboard. xclip stays behind to serve it until another program takes the
# clipboard: it must not hold the tour's output open, which the test runner waits on.
set_clipboard() { printf '%s' "$1" | xclip -selection clipboard >/dev/null 2>&1; }
# Typing Arabic through remapped key codes is unreliable; the word is pasted, as a reader may.
enter_word() {
  set_clipboard "$word"
  xdotool key ctrl+a ctrl+v; sleep 0.2
  set_clipboard cleared
}
