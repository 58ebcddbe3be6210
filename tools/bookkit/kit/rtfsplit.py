"""Cuts an RTF document as LibreOffice writes it into one document per heading: each part keeps
the whole header (fonts, colours, styles, lists, page setup) and the paragraphs from its heading
to the next heading of the same level or above."""

import re

TOKEN_RE = re.compile(rb"\\([a-zA-Z]+)(-?\d+)? ?|\\[^a-zA-Z]|[{}]|[^\\{}]+", re.S)
STYLE_RE = re.compile(rb"\{\\s(\d+)([^{};]*);\}")
NAME_RE = re.compile(rb"\\[a-zA-Z]+-?\d* ?")
TEXT_RE = re.compile(rb"\\u-?\d+|\\'[0-9a-fA-F]{2}|[^\\{}\s;]")


def _paragraphs(data):
    """(position of each paragraph's \\pard in the body, whether it is in a table, its outline
    level or None), for the paragraphs at the document's own level; and the body's end."""
    depth, at, end = 0, 0, len(data)
    found = []
    current = None  # [position, in table, level] of the paragraph being read
    reading = False  # still among the paragraph's properties
    close = end
    while at < end:
        m = TOKEN_RE.match(data, at)
        if m is None:
            break
        token, word, param = m.group(0), m.group(1), m.group(2)
        at = m.end()
        if token == b"{":
            depth += 1
            reading = False
            continue
        if token == b"}":
            depth -= 1
            if depth == 0:
                close = m.start()
                break
            continue
        if depth != 1:
            continue
        if word == b"bin" and param:
            at += int(param)
            continue
        if word == b"pard":
            current = [m.start(), False, None]
            found.append(current)
            reading = True
            continue
        if current is None or not reading:
            continue
        if word is None:
            if token.strip(b"\r\n"):
                reading = False  # the paragraph's text has begun
        elif word == b"intbl":
            current[1] = True
        elif word == b"outlinelevel" and param is not None:
            current[2] = int(param)
        elif word == b"s" and param is not None and current[2] is None:
            current[2] = ("style", int(param))
        elif word in (b"par", b"cell", b"row"):
            reading = False
    return found, close


def split(data, level):
    """The parts of the document, each a whole RTF document, cut before every paragraph whose
    outline level is below `level` (level 1: the first-level headings). A part before the first
    heading is kept only when it holds text. Returns [data] when there is nothing to cut at."""
    styles = _heading_styles(data)
    paragraphs, close = _paragraphs(data)
    if not paragraphs:
        return [data]
    cuts = []
    for position, in_table, outline in paragraphs:
        if isinstance(outline, tuple):
            outline = styles.get(outline[1])
        if not in_table and outline is not None and outline < level:
            cuts.append(position)
    start = paragraphs[0][0]
    if not cuts:
        return [data]
    header, tail = data[:start], data[close:]
    bounds = ([start] if cuts[0] > start else []) + cuts + [close]
    parts = []
    for number, (a, b) in enumerate(zip(bounds, bounds[1:])):
        body = data[a:b]
        if number == 0 and a not in cuts and not has_text(body):
            continue
        parts.append(header + body + tail)
    return parts


def _heading_styles(data):
    """The outline level of each paragraph style that has one, by its outline level or by a
    name such as «heading 2» (level 1)."""
    levels = {}
    sheet = data.find(b"{\\stylesheet")
    if sheet < 0:
        return levels
    for m in STYLE_RE.finditer(data, sheet, sheet + 400000):
        number, text = int(m.group(1)), m.group(2)
        outline = re.search(rb"\\outlinelevel(\d+)", text)
        name = NAME_RE.sub(b"", text).strip().lower()
        named = re.fullmatch(rb"heading ([1-9])", name)
        if outline:
            levels[number] = int(outline.group(1))
        elif named:
            levels[number] = int(named.group(1)) - 1
    return levels


def has_text(body):
    """True when a stretch of RTF holds a character of text or a picture."""
    if b"\\pict" in body:
        return True
    stripped = re.sub(rb"\{\\\*[^{}]*\}", b"", body)
    stripped = re.sub(rb"\\(?!u-?\d|')[a-zA-Z]+-?\d* ?", b"", stripped)
    return bool(TEXT_RE.search(stripped))
