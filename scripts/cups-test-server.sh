#!/usr/bin/env bash
# Starts or stops a CUPS spooler with a PDF queue named "PDF" as the default printer, for the
# printing tests. Both commands are idempotent. A scheduler that was running already is used and
# left running; one this script started is stopped by the stop that matches the last start, so
# test runs that overlap keep their spooler. Without root (and without password-less sudo)
# nothing can be set up: a note is printed and the script succeeds, so the printing tests report
# the missing queue themselves.
#   scripts/cups-test-server.sh start|stop|status
set -euo pipefail

state_dir="${QUILLMERE_CUPS_STATE:-/tmp/quillmere-cups-test}"
pid_file="$state_dir/cupsd.pid"
users_file="$state_dir/users"
log_file="$state_dir/cupsd.log"
queue=PDF

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
  else
    echo "cups-test-server: not root and no password-less sudo; printing tests will find no queue" >&2
    exit 0
  fi
fi

running() { lpstat -r 2>/dev/null | grep -q 'is running'; }

our_pid() {
  [ -f "$pid_file" ] || return 1
  local pid
  pid=$(cat "$pid_file")
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && echo "$pid"
}

start() {
  for tool in cupsd lpadmin lpstat; do
    if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
      echo "cups-test-server: $tool is missing (scripts/install-deps.sh --test installs CUPS)" >&2
      exit 1
    fi
  done
  if ! running; then
    # The redirects matter: a cupsd holding the caller's pipes would keep a piped caller waiting.
    $SUDO sh -c "cupsd -f </dev/null >>'$log_file' 2>&1 9>&- & echo \$! >'$pid_file'"
    for _ in $(seq 300); do running && break; sleep 0.1; done
    if ! running; then
      echo "cups-test-server: cupsd did not start; see $log_file" >&2
      exit 1
    fi
    set_users 1
  elif our_pid >/dev/null; then
    set_users $(($(users) + 1))
  fi
  if ! lpstat -v "$queue" >/dev/null 2>&1; then
    $SUDO lpadmin -p "$queue" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
  fi
  # Rendering through cairo keeps the text of the PDF extractable.
  $SUDO lpadmin -p "$queue" -o pdftops-renderer-default=pdftocairo
  $SUDO cupsenable "$queue" 2>/dev/null || true
  $SUDO cupsaccept "$queue" 2>/dev/null || true
  $SUDO lpadmin -d "$queue"
  echo "cups-test-server: queue $queue is the default; output goes to $(output_dir)"
}

# Where the PDF backend writes the printing user's files.
output_dir() {
  local out
  out=$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -1)
  [ -n "$out" ] || out='/var/spool/cups-pdf/${USER}'
  echo "$out" | sed -e "s|\${HOME}|$HOME|g" -e "s|\${USER}|$(id -un)|g"
}

users() { cat "$users_file" 2>/dev/null || echo 0; }
set_users() { echo "$1" | $SUDO tee "$users_file" >/dev/null; }

stop() {
  local pid left
  pid=$(our_pid) || return 0
  left=$(($(users) - 1))
  if [ "$left" -gt 0 ]; then
    set_users "$left"
    return 0
  fi
  $SUDO kill -TERM "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  $SUDO rm -f "$pid_file" "$users_file"
}

# One start or stop at a time, so overlapping runs count each other right.
locked() {
  $SUDO mkdir -p "$state_dir"
  exec 9>>"$state_dir/lock"
  flock 9
  "$@"
}

case "${1:-}" in
  start) locked start ;;
  stop) locked stop ;;
  status)
    if running; then lpstat -d -v "$queue"; else echo "scheduler is not running"; fi ;;
  *)
    echo "usage: $0 start|stop|status" >&2
    exit 2 ;;
esac
