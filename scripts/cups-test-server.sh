#!/usr/bin/env bash
# Starts or stops a CUPS spooler with a PDF queue named "PDF" as the default printer, for the
# printing tests. Both commands are idempotent. Without root (and without password-less sudo)
# nothing can be set up: a note is printed and the script succeeds, so the printing tests report
# the missing queue themselves.
#   scripts/cups-test-server.sh start|stop|status
set -euo pipefail

state_dir="${QUILLMERE_CUPS_STATE:-/tmp/quillmere-cups-test}"
pid_file="$state_dir/cupsd.pid"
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
  $SUDO mkdir -p "$state_dir"
  if ! running; then
    # The redirects matter: a cupsd holding the caller's pipes would keep a piped caller waiting.
    $SUDO sh -c "cupsd -f </dev/null >>'$log_file' 2>&1 & echo \$! >'$pid_file'"
    for _ in $(seq 300); do running && break; sleep 0.1; done
    if ! running; then
      echo "cups-test-server: cupsd did not start; see $log_file" >&2
      exit 1
    fi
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

stop() {
  local pid
  if pid=$(our_pid); then
    $SUDO kill -TERM "$pid"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  $SUDO rm -f "$pid_file"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status)
    if running; then lpstat -d -v "$queue"; else echo "scheduler is not running"; fi ;;
  *)
    echo "usage: $0 start|stop|status" >&2
    exit 2 ;;
esac
