#!/usr/bin/env bash
# Runs the screen reader's walk of the program (atspi_tree_test.py) inside a session bus of its
# own, as a fresh machine has none: the walk starts the accessibility bus on it.
#   atspi_test.sh PROGRAM RESOURCES_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Debian's accessibility bindings import only under Debian's own Python.
exec dbus-run-session -- /usr/bin/python3 "$here/atspi_tree_test.py" "$@"
