"""What the reader will not show of a chapter, or will show otherwise than the word processor:
found by reading the chapter's RTF as the reader does. The reader draws PNG and JPEG pictures,
tables, links, notes and page breaks; it does not draw metafiles or other pictures, embedded
objects, shapes, text boxes or equations, shows only the result of a field other than a link or
a page number, and shows a font that is not installed in the book's own face."""

import re
import shutil
import subprocess

from . import pictures
from .convert import Counts

BOOK_FACE = "Amiri"

TOKEN_RE = re.compile(rb"\\([a-zA-Z]+)(-?\d+)? ?|\\'[0-9a-fA-F]{2}|\\(.)|([{}])|([^\\{}]+)", re.S)

# Destinations whose content is not the document's body.
NOT_BODY = {
    b"fonttbl", b"colortbl", b"stylesheet", b"info", b"header", b"headerl", b"headerr",
    b"headerf", b"footer", b"footerl", b"footerr", b"footerf", b"listtable",
    b"listoverridetable", b"rsidtbl", b"xmlnstbl", b"pgdsctbl", b"themedata",
    b"colorschememapping", b"latentstyles", b"datastore", b"ftnsep", b"ftnsepc", b"aftnsep",
    b"aftnsepc", b"revtbl", b"generator", b"nonshppict", b"listtext", b"pntext", b"bkmkstart",
    b"bkmkend", b"userprops", b"fldrslt_of_object", b"pgdsc", b"template", b"filetbl",
}
# Destinations marked \* that the scan still reads into.
READ_STARRED = {b"footnote", b"shppict", b"fldinst", b"moMath", b"moMathPara", b"shpinst", b"shptxt",
                b"objclass"}
DRAWN = {b"pngblip": "PNG", b"jpegblip": "JPEG"}
# The reader shows a frame in place of a picture larger than this.
MEGAPIXELS = 50
HEAD = 1 << 17  # hex digits of a picture read for its header
NOT_DRAWN = {b"emfblip": "EMF", b"wmetafile": "WMF", b"macpict": "PICT", b"pmmetafile": "OS/2",
             b"dibitmap": "DIB", b"wbitmap": "BMP"}
SHOWN_FIELDS = {"HYPERLINK", "PAGE"}
# Index and contents entries: hidden in the word processor as in the reader.
HIDDEN_FIELDS = {"XE", "TC", "RD"}


class Scan:
    def __init__(self):
        self.counts = Counts()
        self.undrawn = {}  # kind -> count
        self.objects = 0
        self.shapes = 0
        self.text_boxes = 0
        self.equations = 0
        self.fields = {}  # instruction -> count
        self.fonts = {}   # font name -> uses in the body


class _Group:
    __slots__ = ("dest", "skip", "inside", "kind", "text", "flag")

    def __init__(self, parent=None):
        self.dest = None
        self.skip = parent.skip if parent else False
        self.inside = set(parent.inside) if parent else set()  # destinations around it
        self.kind = None   # a picture's blip
        self.text = []     # a field instruction's or an object class's text
        self.flag = False  # a shape holds text; an object is an equation


def _nearest(stack, dest):
    for group in reversed(stack):
        if group.dest == dest:
            return group
    return None


def scan(data):
    """The things of one chapter the reader shows differently, and its pictures, tables and
    notes as the reader counts them."""
    found = Scan()
    font_names, font_uses = {}, {}
    stack = [_Group()]
    fresh = starred = False
    in_table = para_in_table = False
    font_entry = None
    at, end = 0, len(data)
    while at < end:
        m = TOKEN_RE.match(data, at)
        if m is None:
            at += 1
            continue
        at = m.end()
        word, param, symbol, brace, literal = m.groups()
        group = stack[-1]
        if brace == b"{":
            stack.append(_Group(group))
            fresh, starred = True, False
            continue
        if brace == b"}":
            if len(stack) > 1:
                _close(stack.pop(), stack, found)
            fresh = False
            continue
        if symbol == b"*" and fresh:
            starred = True
            continue
        opening, fresh = fresh, False
        if word is not None:
            if word == b"bin" and param:
                at += max(0, int(param))
                continue
            if opening:
                group.dest = word
                group.inside.add(word)
                if word in NOT_BODY or (starred and word not in READ_STARRED):
                    group.skip = True
            if b"fonttbl" in group.inside:
                if word == b"f" and param is not None and not group.inside & {b"panose", b"falt"}:
                    font_entry = int(param)
                    font_names.setdefault(font_entry, b"")
                continue
            if group.skip:
                continue
            if word in (b"page", b"pagebb"):
                found.counts.page_breaks += 1
            if word in DRAWN or word in NOT_DRAWN:
                if group.dest == b"pict":
                    group.kind = word
            elif word == b"footnote" and opening:
                found.counts.notes += 1
            elif word == b"shptxt":
                shape = _nearest(stack, b"shp")
                if shape is not None:
                    shape.flag = True
            elif word == b"trowd":
                if not in_table:
                    found.counts.tables += 1
                in_table = True
            elif word == b"pard":
                para_in_table = False
            elif word == b"intbl":
                para_in_table = True
            elif word in (b"par", b"sect", b"page") and not para_in_table:
                in_table = False
            elif word in (b"f", b"af") and param is not None:
                font_uses[int(param)] = font_uses.get(int(param), 0) + 1
            continue
        if literal is not None:
            if b"fonttbl" in group.inside:
                if font_entry is not None and not group.inside & {b"panose", b"falt"}:
                    font_names[font_entry] += literal
            elif not group.skip and group.dest in (b"fldinst", b"objclass"):
                group.text.append(literal)
            elif not group.skip and group.dest == b"pict" and sum(map(len, group.text)) < HEAD:
                group.text.append(literal)  # the start of the picture's bytes, in hex
    for number, uses in font_uses.items():
        if number not in font_names:
            continue
        name = font_names[number].split(b";")[0].strip().decode("latin-1")
        # Word names a font's Arabic or Cyrillic character set after the face.
        name = re.sub(r"\s*\((Arabic|Hebrew|Greek|Turkish|Baltic|Vietnamese|CE|Cyr)\)$", "",
                      name)
        if name:
            found.fonts[name] = found.fonts.get(name, 0) + uses
    return found


def _too_large(group):
    """True for a picture whose header gives more pixels than the reader decodes."""
    digits = re.sub(rb"[^0-9a-fA-F]", b"", b"".join(group.text))
    data = bytes.fromhex(digits[:len(digits) // 2 * 2].decode())
    size = pictures.png_size(data) if group.kind == b"pngblip" else pictures.jpeg_frame(data)
    return size is not None and size[0] * size[1] > MEGAPIXELS * 1000000


def _close(group, stack, found):
    dest = group.dest
    if group.skip:
        return
    inside = group.inside
    if dest == b"pict":
        if b"object" in inside or b"shp" in inside:
            return  # it stands for an object or lies in a shape: counted as such
        if group.kind in DRAWN and _too_large(group):
            name = f"{DRAWN[group.kind]} of more than {MEGAPIXELS} megapixels"
            found.undrawn[name] = found.undrawn.get(name, 0) + 1
        elif group.kind in DRAWN:
            found.counts.pictures += 1
        else:
            name = NOT_DRAWN.get(group.kind, "of an unknown kind")
            found.undrawn[name] = found.undrawn.get(name, 0) + 1
    elif dest == b"objclass":
        owner = _nearest(stack, b"object")
        if owner is not None and b"equation" in b"".join(group.text).lower():
            owner.flag = True
    elif dest == b"object":
        if group.flag:
            found.equations += 1
        else:
            found.objects += 1
    elif dest == b"shp":
        if group.flag:
            found.text_boxes += 1
        else:
            found.shapes += 1
        field = _nearest(stack, b"field")
        if field is not None:
            field.flag = True
    elif dest == b"field" and group.kind == b"shape" and not group.flag:
        found.shapes += 1
    elif dest == b"moMathPara" or (dest == b"moMath" and b"moMathPara" not in inside):
        found.equations += 1
    elif dest == b"fldinst":
        words = b"".join(group.text).decode("latin-1").split()
        name = words[0].upper() if words else ""
        owner = _nearest(stack, b"field")
        if name == "SHAPE":
            if owner is not None:
                owner.kind = b"shape"  # the shape itself is in the result, or nowhere
        elif name == "EQ":
            found.equations += 1
        elif name and name not in SHOWN_FIELDS | HIDDEN_FIELDS:
            found.fields[name] = found.fields.get(name, 0) + 1


def installed_faces():
    """The font families installed here, or None when fontconfig cannot say."""
    program = shutil.which("fc-list")
    if not program:
        return None
    try:
        out = subprocess.run([program, ":", "family"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=30).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    faces = set()
    for line in out.decode("utf-8", "replace").splitlines():
        faces.update(name.strip().lower() for name in line.split(","))
    return faces


def _plural(count, one, many=None):
    return f"{count} {one if count == 1 else (many or one + 's')}"


def describe(found):
    """The sentences for one chapter's scan: (losses, notes). A loss is something the reader
    does not show; a note something it shows otherwise (a font in the book's face)."""
    losses = []
    if found.undrawn:
        total = sum(found.undrawn.values())
        kinds = ", ".join(f"{k} {v}" for k, v in sorted(found.undrawn.items()))
        losses.append(f"{_plural(total, 'picture')} the reader does not draw ({kinds}); it "
                      f"draws PNG and JPEG pictures of up to {MEGAPIXELS} megapixels")
    if found.objects:
        losses.append(f"{_plural(found.objects, 'embedded object')} (a chart, sheet or other "
                      "document), not shown")
    if found.shapes:
        losses.append(f"{_plural(found.shapes, 'shape')} (drawings, lines, frames), not shown")
    if found.text_boxes:
        losses.append(f"{_plural(found.text_boxes, 'text box', 'text boxes')}, not shown")
    if found.equations:
        losses.append(f"{_plural(found.equations, 'equation')}, not shown")
    if found.fields:
        total = sum(found.fields.values())
        names = ", ".join(f"{k} {v}" for k, v in sorted(found.fields.items()))
        losses.append(f"{_plural(total, 'field')} the reader shows as plain text ({names}); it "
                      "follows links and page numbers only")
    return losses


def font_notes(found, faces):
    if faces is None:
        return []
    missing = sorted(name for name in found.fonts if name.lower() not in faces)
    if not missing:
        return []
    return [f"{_plural(len(missing), 'font')} in {BOOK_FACE}, the book's own face, as "
            f"{'it is' if len(missing) == 1 else 'they are'} not installed here: "
            f"{', '.join(missing)}"]


# What a comparison counts, with its name for one and for several.
COMPARED = (("pictures", "picture", None), ("tables", "table", None), ("notes", "note", None),
            ("page_breaks", "page break", None), ("text_boxes", "text box", "text boxes"),
            ("shapes", "shape", None), ("equations", "equation", None),
            ("objects", "embedded object", None), ("fields", "field", None))


def totals(found):
    """A chapter scan's counts, in the terms of the kit's record of a manuscript."""
    counts = Counts(**vars(found.counts))
    counts.text_boxes, counts.shapes = found.text_boxes, found.shapes
    counts.equations, counts.objects = found.equations, found.objects
    counts.fields = sum(found.fields.values())
    return counts


def compare(before, after, source):
    """The sentences for what a conversion dropped: `before` counted in the manuscript named
    `source`, `after` in its chapters."""
    lost = []
    for field, one, many in COMPARED:
        b, a = getattr(before, field), getattr(after, field)
        if a < b:
            lost.append(f"{b - a} of {_plural(b, one, many)} lost in the conversion of {source}")
    return lost


def lost_words(missing, before, source):
    """The sentence for text a conversion dropped, counted in words."""
    return f"{missing} of {_plural(before, 'word')} lost in the conversion of {source}"
