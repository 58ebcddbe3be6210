"""Finds a chapter's first heading in its RTF: the first paragraph with an outline level or
with a style named as a heading (or title), as word processors write them."""

import re

TOKEN_RE = re.compile(rb"\\([a-zA-Z]+)(-?\d+)? ?|\\'([0-9a-fA-F]{2})|\\(.)|([{}])|([^\\{}\r\n]+)|[\r\n]+",
                      re.S)

# Groups whose content is not the document's text.
SKIPPED = {
    b"fonttbl", b"colortbl", b"stylesheet", b"info", b"header", b"headerl", b"headerr",
    b"headerf", b"footer", b"footerl", b"footerr", b"footerf", b"footnote", b"pict", b"object",
    b"fldinst", b"listtable", b"listoverridetable", b"rsidtbl", b"xmlnstbl", b"pgdsctbl",
    b"themedata", b"colorschememapping", b"latentstyles", b"datastore", b"ftnsep", b"ftnsepc",
    b"aftnsep", b"aftnsepc", b"annotation", b"atnid", b"atnauthor", b"bkmkstart", b"bkmkend",
    b"revtbl", b"generator", b"shp", b"nonshppict",
}

# Character sets of the font table and the code pages they stand for.
CHARSETS = {0: 1252, 2: 1252, 161: 1253, 162: 1254, 177: 1255, 178: 1256, 186: 1257,
            204: 1251, 238: 1250, 222: 874, 163: 1258}


class _State:
    """What a group inherits: whether its text is skipped, the fonts in effect, \\uc."""

    __slots__ = ("skip", "font", "afont", "uc")

    def __init__(self, other=None):
        if other is None:
            self.skip, self.font, self.afont, self.uc = False, None, None, 1
        else:
            self.skip, self.font, self.afont, self.uc = other.skip, other.font, other.afont, other.uc


def _tables(data):
    """The code page of each font and the names of the paragraph styles."""
    fonts, styles = {}, {}
    table = re.search(rb"\{\\fonttbl(.*?)\}\s*\{\\(?:colortbl|\*|stylesheet)", data, re.S)
    if table:
        for m in re.finditer(rb"\\f(\d+)[^;]*?\\fcharset(\d+)", table.group(1)):
            fonts[int(m.group(1))] = CHARSETS.get(int(m.group(2)), 1252)
    sheet = data.find(b"{\\stylesheet")
    if sheet >= 0:
        for m in re.finditer(rb"\{\\s(\d+)([^{}]*);\}", data[sheet:sheet + 200000]):
            name = re.sub(rb"\\[a-zA-Z]+-?\d* ?|\\'[0-9a-fA-F]{2}", b"", m.group(2))
            styles[int(m.group(1))] = name.decode("latin-1").strip().lower()
    return fonts, styles


def first_heading(data):
    """The text of the first heading paragraph, or None when the chapter has none."""
    fonts, styles = _tables(data)
    m = re.search(rb"\\ansicpg(\d+)", data[:400])
    ansi = int(m.group(1)) if m else 1252
    stack = [_State()]
    pending = bytearray()  # \'hh bytes not yet decoded
    text = []
    outline = False
    style = 0
    skip_units = 0
    first_in_group = False

    def codepage():
        st = stack[-1]
        for f in (st.font, st.afont):
            if f is not None and fonts.get(f, 1252) != 1252:
                return fonts[f]
        return fonts.get(st.font, ansi) if st.font is not None else ansi

    def flush():
        if pending:
            try:
                text.append(pending.decode("cp%d" % codepage(), errors="replace"))
            except LookupError:
                text.append(pending.decode("cp1252", errors="replace"))
            pending.clear()

    for m in TOKEN_RE.finditer(data):
        word, param, hexbyte, symbol, brace, literal = m.groups()
        st = stack[-1]
        if brace == b"{":
            flush()
            stack.append(_State(st))
            first_in_group = True
            continue
        if brace == b"}":
            flush()
            if len(stack) > 1:
                stack.pop()
            first_in_group = False
            skip_units = 0
            continue
        starts_group = first_in_group
        first_in_group = False
        if symbol == b"*" and starts_group:
            st.skip = True
            continue
        if st.skip:
            continue
        if word is not None:
            if starts_group and word in SKIPPED:
                st.skip = True
                continue
            if skip_units:
                skip_units -= 1
                continue
            value = int(param) if param is not None else None
            if word == b"pard":
                outline, style = False, 0
            elif word == b"outlinelevel" and value is not None and 0 <= value <= 8:
                outline = True
            elif word == b"s" and value is not None:
                style = value
            elif word == b"f" and value is not None:
                flush()
                st.font = value
            elif word == b"af" and value is not None:
                flush()
                st.afont = value
            elif word == b"uc" and value is not None:
                st.uc = value
            elif word == b"u" and value is not None:
                flush()
                text.append(chr(value + 65536 if value < 0 else value))
                skip_units = st.uc
            elif word in (b"par", b"sect", b"page"):
                flush()
                line = " ".join("".join(text).split())
                name = styles.get(style, "")
                if line and (outline or name.startswith("heading") or name == "title"):
                    return line
                text.clear()
            elif word in (b"tab", b"line", b"emspace", b"enspace"):
                flush()
                text.append(" ")
            continue
        if hexbyte is not None:
            if skip_units:
                skip_units -= 1
                continue
            pending.append(int(hexbyte, 16))
            continue
        if symbol is not None:
            if skip_units:
                skip_units -= 1
                continue
            flush()
            if symbol == b"~":
                text.append(" ")
            elif symbol in (b"\\", b"{", b"}"):
                text.append(symbol.decode())
            continue
        if literal is not None:
            flush()
            chunk = literal.decode("latin-1")
            if skip_units:
                cut = min(skip_units, len(chunk))
                chunk, skip_units = chunk[cut:], skip_units - cut
            text.append(chunk)
    return None
