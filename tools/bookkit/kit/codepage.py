"""Windows-1256, the code page of the reader's titles and pages."""

from .errors import KitError

CODEPAGE = "cp1256"


def first_unwritable(text):
    """The first character Windows-1256 has no byte for, or None."""
    for ch in text:
        try:
            ch.encode(CODEPAGE)
        except UnicodeEncodeError:
            return ch
    return None


def require_writable(what, text):
    """Refuses, naming the text, anything that the contents list or the pages cannot hold."""
    ch = first_unwritable(text)
    if ch is not None:
        raise KitError(f"{what} «{text}» cannot be written in Windows-1256: "
                       f"'{ch}' (U+{ord(ch):04X}) has no byte there")


def looks_like_utf8(data):
    """True when bytes above 127 form valid UTF-8 sequences: text saved as UTF-8, which the
    reader would show as Windows-1256 gibberish."""
    if all(b < 128 for b in data):
        return False
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return True
