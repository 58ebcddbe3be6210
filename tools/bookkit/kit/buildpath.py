"""Which book folders the build can work in.

The reader is built in DIR/build, and CMake, Ninja and the toolkit's code generators write the
folder's path into files of their own: some ASCII signs there are syntax they do not escape
('$' in Ninja's dependency files, '"', '#', ';', '<', '>', '|', '[', ']', '{', '}', '^' and
the backslash in CMake's). A path holding one of them would break the build or make it read
another folder, so the kit refuses it with a sentence before anything runs."""

import pathlib

# ASCII signs that are fine anywhere in the path; letters, digits and every character beyond
# ASCII (Arabic names, marks, direction marks) are fine too.
SAFE_SIGNS = set(" -_.,+@%=~'!&()`:*?/")


def first_unsafe(path):
    """The first character of the absolute path that the build cannot carry, or None."""
    for ch in str(pathlib.Path(path).absolute()):
        if ord(ch) < 32 or ord(ch) == 127:
            return ch
        if ord(ch) < 128 and not ch.isalnum() and ch not in SAFE_SIGNS:
            return ch
    return None


def problem(path):
    """A sentence saying why the book cannot be built in this folder, or None."""
    ch = first_unsafe(path)
    if ch is None:
        return None
    shown = repr(ch) if ord(ch) < 32 or ord(ch) == 127 else f"'{ch}'"
    return (f"the folder's path holds {shown}, which the build tools read as syntax; move or "
            "rename the folder (letters, digits, spaces and - _ . , + @ % = ~ ' ! & ( ) ` : * ? "
            "are fine)")
