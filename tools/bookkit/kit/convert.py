"""A manuscript's road to the reader's RTF. LibreOffice reads a word processor's file whole and
its RTF is cut into chapters at the headings; pandoc reads EPUB, HTML and Markdown into one
document tree (plain text is read here), the tree is cut at its headings, pandoc writes each
chapter as an OpenDocument text and the same LibreOffice run turns them into RTF. A manuscript
already in RTF is cut as it stands."""

import io
import json
import os
import pathlib
import posixpath
import re
import urllib.parse
import zipfile
import zlib

from . import rtfsplit, runner, safeio, tools, words
from .errors import KitError

# The reader each extension goes through; None: read here (plain text) or copied (RTF).
READERS = {".docx": "docx", ".odt": "odt", ".epub": "epub", ".html": "html", ".htm": "html",
           ".xhtml": "html", ".md": "commonmark_x", ".markdown": "commonmark_x", ".txt": None,
           ".rtf": None}
ZIPPED = {".docx", ".odt", ".epub"}
# The word processors' own files, which LibreOffice reads whole.
OFFICE = {".docx", ".odt"}
# What the parts of a zipped manuscript may unpack to, all together.
UNPACKED_LIMIT = 256 * 1024 * 1024

# The pictures a manuscript may name, by their first bytes, and the name ending each is given.
PICTURE_SIGNATURES = ((b"\x89PNG\r\n\x1a\n", ".png"), (b"\xff\xd8\xff", ".jpg"),
                      (b"GIF87a", ".gif"), (b"GIF89a", ".gif"), (b"BM", ".bmp"),
                      (b"II*\x00", ".tif"), (b"MM\x00*", ".tif"), (b"\xd7\xcd\xc6\x9a", ".wmf"))


# LibreOffice writes the outline numbering of a heading without a number as a lone tab, which
# would open every heading of the book with a blank.
EMPTY_HEADING_NUMBER = re.compile(rb"\{\\listtext\\pard\\plain ?\\tab\}")


class Chapter:
    def __init__(self, source, rtf, title):
        self.source, self.rtf, self.title = source, rtf, title


class Counts:
    """What a manuscript holds, counted before its conversion and compared with its chapters:
    what the reader shows (FIELDS), and what a word processor's file holds beyond it (LEFT_OUT),
    which the reader does not show but the check names where it is. `words` is the number of
    words of each chapter, or one number for all the chapters of a word processor's file (it is
    cut after LibreOffice has read it); None where nothing counted them."""

    FIELDS = ("pictures", "tables", "notes", "page_breaks")
    LEFT_OUT = ("text_boxes", "shapes", "equations", "objects", "fields")

    def __init__(self, pictures=0, tables=0, notes=0, page_breaks=0, **left_out):
        self.pictures, self.tables, self.notes = pictures, tables, notes
        self.page_breaks = page_breaks
        self.words = None
        for f in self.LEFT_OUT:
            setattr(self, f, left_out.get(f, 0))

    def add(self, other):
        for f in self.FIELDS + self.LEFT_OUT:
            setattr(self, f, getattr(self, f) + getattr(other, f))


def title_from_name(path):
    return " ".join(re.split(r"[_\s]+", pathlib.Path(path).stem)).strip()


# --- the document tree ------------------------------------------------------------------------

def _walk(node, visit):
    """Calls visit on every element of a pandoc tree (depth first, children after parent)."""
    if isinstance(node, dict):
        if "t" in node:
            visit(node)
        for value in node.values():
            _walk(value, visit)
    elif isinstance(node, list):
        for item in node:
            _walk(item, visit)


def count_tree(blocks):
    counts = Counts()

    def visit(node):
        kind = node["t"]
        if kind == "Image":
            counts.pictures += 1
        elif kind == "Table":
            counts.tables += 1
        elif kind == "Note":
            counts.notes += 1
        elif kind in ("RawInline", "RawBlock") and node["c"][0] == "html":
            # HTML written into Markdown: the document text carries none of it.
            counts.pictures += len(re.findall(r"<img\b", node["c"][1], re.I))
            counts.tables += len(re.findall(r"<table\b", node["c"][1], re.I))
    _walk(blocks, visit)
    return counts


def plain_text(inlines):
    out = []

    def visit(node):
        kind = node["t"]
        if kind == "Str":
            out.append(node["c"])
        elif kind in ("Space", "SoftBreak", "LineBreak"):
            out.append(" ")
        elif kind == "Code":
            out.append(node["c"][1])

    for inline in inlines:
        if inline.get("t") == "Note":
            continue
        _walk(inline, visit)
    return " ".join("".join(out).split())


# A tab inside a line of Markdown or plain text is the author's (verse sets its two halves
# apart with one); the Markdown reader would make it a space, so it goes through as this mark
# and comes out as the OpenDocument tab.
TAB_MARK = "\ue000"
_TAB = {"t": "RawInline", "c": ["opendocument", "<text:tab/>"]}
_INNER_TAB_RE = re.compile(r"(?<=\S)([ ]*)\t")


def mark_tabs(text):
    """Markdown with each tab that follows a line's first word replaced by TAB_MARK; a tab in a
    line's indentation stays, as it shapes lists and code."""
    return "\n".join(_INNER_TAB_RE.sub(lambda m: m.group(1) + TAB_MARK, line)
                     for line in text.split("\n"))


def _with_tabs(text):
    inlines = []
    for number, part in enumerate(text.split(TAB_MARK)):
        if number:
            inlines.append(dict(_TAB))
        if part:
            inlines.append({"t": "Str", "c": part})
    return inlines


def restore_tabs(node):
    """Turns every TAB_MARK in the tree's text back into a tab."""
    if isinstance(node, dict):
        for value in node.values():
            restore_tabs(value)
    elif isinstance(node, list):
        at = 0
        while at < len(node):
            item = node[at]
            if isinstance(item, dict) and item.get("t") == "Str" and TAB_MARK in item["c"]:
                parts = _with_tabs(item["c"])
                node[at:at + 1] = parts
                at += len(parts)
                continue
            restore_tabs(item)
            at += 1


def _classes(node):
    return node["c"][0][1] if node.get("t") in ("Div", "Link", "Span") else []


def _attributes(node):
    return dict(node["c"][0][2]) if node.get("t") in ("Div", "Link", "Span") else {}


def _is_note_list(node):
    return node.get("t") == "Div" and (
        "footnotes" in _classes(node) or _attributes(node).get("role") == "doc-endnotes")


def _local_target(node):
    """The id a link points at within the document ("#id"), or None."""
    if node.get("t") != "Link":
        return None
    target = node["c"][2][0]
    return target[1:] if target.startswith("#") and len(target) > 1 else None


def _item_note(item):
    """The id and blocks of a list item that carries an id, or None: pandoc reads the item's
    blocks as one division with the id, or its bare text as one span with it."""
    if len(item) != 1:
        return None
    block = item[0]
    if block.get("t") == "Div" and block["c"][0][0]:
        return block["c"][0][0], block["c"][1]
    if block.get("t") in ("Plain", "Para") and len(block["c"]) == 1 and \
            block["c"][0].get("t") == "Span" and block["c"][0]["c"][0][0]:
        return block["c"][0]["c"][0][0], [{"t": "Para", "c": block["c"][0]["c"][1]}]
    return None


def _items(node):
    """The items of a list block, or None for another block."""
    if node.get("t") == "OrderedList":
        return node["c"][1]
    return node["c"] if node.get("t") == "BulletList" else None


def _closing_lists(blocks, targets, found):
    """Gathers into `found` the lists that close the document (behind nothing but a rule or
    empty blocks) whose every item carries an id some link points at: the notes of a page
    written by hand, `<li id="n1">` answering `<a href="#n1">`."""
    for block in reversed(blocks):
        kind = block.get("t")
        if _items(block) is not None:
            items = [_item_note(item) for item in _items(block)]
            if not items or any(i is None or i[0] not in targets for i in items):
                return
            found.append(block)
        elif kind == "Div" and _is_note_list(block):
            continue
        elif kind == "Div":
            _closing_lists(block["c"][1], targets, found)
            return
        elif not is_empty(block):
            return


def _without(blocks, dropped):
    """The blocks without those in `dropped` (by identity) and the rule just before each."""
    out = []
    for block in blocks:
        if any(block is d for d in dropped):
            if out and out[-1].get("t") == "HorizontalRule":
                out.pop()
            continue
        if block.get("t") == "Div":
            block["c"][1] = _without(block["c"][1], dropped)
        out.append(block)
    return out


def gather_notes(blocks):
    """Notes written as a web page writes them (a numbered reference linking to a list at the
    end of the document) become the document's own notes, each where its reference was. The
    list is the one pandoc's writers mark as the notes, or one closing the document whose items
    the references point at; the way back from each note to its reference goes."""
    notes = {}

    def collect(node):
        if node["t"] == "Div" and node["c"][0][0]:
            notes[node["c"][0][0]] = node["c"][1]

    lists = []
    _walk(blocks, lambda node: lists.append(node) if _is_note_list(node) else None)
    for found in lists:
        _walk(found["c"][1], collect)
    targets = set()
    _walk(blocks, lambda node: targets.add(_local_target(node)) if node["t"] == "Link" else None)
    closing = []
    _closing_lists(blocks, targets - set(notes), closing)
    for found in closing:
        for item in _items(found):
            key, body = _item_note(item)
            notes[key] = body
    if not notes:
        return blocks

    def is_reference(node):
        return _local_target(node) in notes

    # The ids of the references, which a hand-written note's way back points at.
    references = set()
    _walk(blocks, lambda node: references.add(node["c"][0][0])
          if is_reference(node) and node["c"][0][0] else None)
    for body in notes.values():
        _drop_inlines(body, lambda n: n.get("t") == "Link" and (
            "footnote-back" in _classes(n) or _attributes(n).get("role") == "doc-backlink" or
            _local_target(n) in references))
        _trim_end(body)

    def replace(node):
        if isinstance(node, list):
            for at, item in enumerate(node):
                if isinstance(item, dict) and is_reference(item):
                    node[at] = {"t": "Note", "c": notes[_local_target(item)]}
                else:
                    replace(item)
        elif isinstance(node, dict):
            for value in node.values():
                replace(value)

    kept = _without([b for b in blocks if not _is_note_list(b)], closing)
    replace(kept)
    return kept


def _trim_end(blocks):
    """Takes the spaces off the end of a note's last paragraph, left where its way back was."""
    if blocks and blocks[-1].get("t") in ("Para", "Plain"):
        inlines = blocks[-1]["c"]
        while inlines and inlines[-1].get("t") in ("Space", "SoftBreak"):
            inlines.pop()


def open_list_items(node):
    """Every division inside a list item opened into its blocks: LibreOffice drops the text of
    a list item that holds a section, which is what a division with an id becomes."""
    if isinstance(node, dict):
        items = _items(node) if "t" in node else None
        if items is not None:
            for at, item in enumerate(items):
                items[at] = _opened(item)
        for value in node.values():
            open_list_items(value)
    elif isinstance(node, list):
        for item in node:
            open_list_items(item)
    return node


def _opened(blocks):
    out = []
    for block in blocks:
        if block.get("t") == "Div":
            out.extend(_opened(block["c"][1]))
        else:
            out.append(block)
    return out


def _drop_inlines(node, unwanted):
    if isinstance(node, list):
        node[:] = [n for n in node if not (isinstance(n, dict) and unwanted(n))]
        for n in node:
            _drop_inlines(n, unwanted)
    elif isinstance(node, dict):
        for value in node.values():
            _drop_inlines(value, unwanted)


def unwrap_sections(blocks):
    """The blocks with every top-level division (a web page's or a book's sections) opened, so
    that their headings can cut chapters."""
    out = []
    for block in blocks:
        if block.get("t") == "Div":
            out.extend(unwrap_sections(block["c"][1]))
        else:
            out.append(block)
    return out


def is_empty(block):
    """True for a block that shows nothing: an anchor, an empty paragraph."""
    if block.get("t") in ("Null", "HorizontalRule"):
        return True
    shown = []
    _walk(block, lambda n: shown.append(n) if n["t"] in ("Str", "Image", "Table", "Note", "Code",
                                                         "CodeBlock", "RawBlock") and
          (n["t"] != "Str" or n["c"].strip()) else None)
    return not shown


def _header(level, text):
    return {"t": "Header", "c": [level, ["", [], []], [{"t": "Str", "c": text}]]}


def text_tree(text, path):
    """A plain-text manuscript as a tree: a line is a paragraph; '# ' and '## ' open headings."""
    blocks = []
    for line in text.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        line = line.strip(" \t\f\v")
        if not line:
            continue
        m = re.match(r"^(#{1,2}) (.+)$", line)
        if m:
            blocks.append(_header(len(m.group(1)), m.group(2).strip()))
        else:
            blocks.append({"t": "Para", "c": _with_tabs(line.replace("\t", TAB_MARK))})
    return blocks


def split(blocks, level, source):
    """The chapters of a tree: (title, blocks) cut before every heading at `level` or above
    (no cut for level None). Text before the first heading is a chapter named after the file;
    a chapter that opens with no heading is given one from the file name."""
    chapters = []
    for block in blocks:
        cut = level is not None and block.get("t") == "Header" and block["c"][0] <= level
        if cut or not chapters:
            chapters.append([])
        chapters[-1].append(block)
    result = []
    for part in chapters:
        while part and part[0].get("t") != "Header" and is_empty(part[0]):
            part.pop(0)  # anchors and blank lines before the heading
        if not part:
            continue
        if part[0].get("t") != "Header":
            part.insert(0, _header(1, title_from_name(source)))
        title = plain_text(part[0]["c"][2]) or title_from_name(source)
        result.append((title, part))
    return result or [(title_from_name(source), [_header(1, title_from_name(source))])]


# --- reading a manuscript ---------------------------------------------------------------------

def _check_zip(data, name):
    try:
        archive = zipfile.ZipFile(io.BytesIO(data))
        total = sum(info.file_size for info in archive.infolist())
    except (zipfile.BadZipFile, OSError, ValueError):
        raise KitError(f"{name}: is not a {pathlib.Path(name).suffix} document (it is no zip "
                       "archive)") from None
    if total > UNPACKED_LIMIT:
        raise KitError(f"{name}: unpacks to more than {safeio.megabytes(UNPACKED_LIMIT)}, more "
                       "than the kit takes for one manuscript")
    return archive


# The marks by which an EPUB says that a link is a note's reference, and a list its notes: the
# reader of EPUB drops such references, the reader of web pages takes them as they are.
_NOTE_MARKS_RE = re.compile(rb'\sepub:type="(?:noteref|footnotes?|endnotes?|rearnotes?)"')


def _rewritten(archive, change):
    """The archive again, each part through change(name, bytes)."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as copy:
        for info in archive.infolist():
            copy.writestr(info, change(info.filename, archive.read(info)))
    return out.getvalue()


def _plain_note_marks(archive):
    """The EPUB again, with its pages' note marks taken out."""
    return _rewritten(archive, lambda name, data: _NOTE_MARKS_RE.sub(b"", data)
                      if name.lower().endswith((".xhtml", ".html", ".htm")) else data)


def right_to_left(path):
    """An OpenDocument text written by pandoc, its paragraphs and pages made right to left: the
    book is Arabic, and pandoc writes every paragraph left to right."""
    def change(name, data):
        if name != "styles.xml":
            return data
        return data.replace(b'style:writing-mode="page"', b'style:writing-mode="rl-tb"') \
                   .replace(b'style:writing-mode="lr-tb"', b'style:writing-mode="rl-tb"')
    with zipfile.ZipFile(path) as archive:
        data = _rewritten(archive, change)
    path.write_bytes(data)


# Fields whose result the reader shows as a word processor does: links, page numbers, and the
# hidden entries of an index or contents list.
SHOWN_FIELDS = {"HYPERLINK", "PAGE", "XE", "TC", "RD"}


def _count(pattern, data):
    return len(re.findall(pattern, data))


def _xml_counts(archive, kind):
    """What the word processor's own file holds, counted in its XML."""
    def read(member):
        try:
            return archive.read(member)
        except KeyError:
            return b""
    if kind == ".docx":
        body = read("word/document.xml")
        # A drawing is written twice, as itself and as a fallback for older readers.
        body = re.sub(rb"<mc:Fallback>.*?</mc:Fallback>", b"", body, flags=re.S)
        boxes = _count(rb"<w:txbxContent\b", body)
        instructions = re.findall(rb'fldCharType="begin".*?<w:instrText[^>]*>\s*([A-Za-z]*)', body,
                                  re.S) + re.findall(rb'<w:fldSimple [^>]*w:instr="\s*([A-Za-z]*)',
                                                     body)
        counts = Counts(
            pictures=_count(rb"<pic:pic\b|<v:imagedata\b", body),
            tables=_count(rb"<w:tbl>|<w:tbl\s", body),
            notes=_count(rb"<w:footnoteReference\b|<w:endnoteReference\b", body),
            text_boxes=boxes,
            shapes=max(0, _count(rb"<wps:wsp\b", body) - boxes) +
            _count(rb"<v:(?:rect|oval|line|roundrect|polyline|arc|curve)\b", body),
            equations=_count(rb"<m:oMath\b", body),
            objects=_count(rb"<w:object\b", body),
            fields=sum(1 for i in instructions if i.decode().upper() not in SHOWN_FIELDS),
            page_breaks=_count(rb'<w:br [^>]*w:type="page"|<w:pageBreakBefore\s*/>|'
                               rb'<w:pageBreakBefore w:val="(?:1|true|on)"', body))
        counts.words = [words.in_docx([body, read("word/footnotes.xml"),
                                       read("word/endnotes.xml")])]
        return counts
    body = read("content.xml")
    formulas = sum(1 for name in archive.namelist()
                   if re.match(r"^[^/]+/content\.xml$", name) and name != "content.xml" and
                   b"<math:math" in read(name))
    breaking = {m.group(1) for m in re.finditer(
        rb'<style:style style:name="([^"]+)"[^>]*>(?:(?!</style:style>).)*?fo:break-before="page"',
        body, re.S)}
    page_breaks = sum(_count(rb'<text:(?:p|h) [^>]*text:style-name="' + re.escape(name) + rb'"',
                             body) for name in breaking)
    counts = Counts(
        pictures=_count(rb"<draw:frame\b[^>]*>\s*<draw:image\b", body),
        tables=_count(rb"<table:table\s", body),
        notes=_count(rb"<text:note\s", body),
        text_boxes=_count(rb"<draw:text-box\b", body),
        shapes=_count(rb"<draw:(?:custom-shape|rect|ellipse|line|polyline|polygon|path|"
                      rb"connector)[\s>/]", body),
        equations=formulas,
        objects=max(0, _count(rb"<draw:object\b", body) - formulas) +
        _count(rb"<draw:object-ole\b", body),
        fields=_count(rb"<text:(?:table-of-content|date|time|page-count|sequence|"
                      rb"reference-ref|bookmark-ref|chapter)[\s>/]", body),
        page_breaks=page_breaks)
    counts.words = [words.in_odt(body)]
    return counts


def picture_suffix(data):
    """The name ending of a picture file's kind, or None when the bytes are no picture."""
    for signature, suffix in PICTURE_SIGNATURES:
        if data.startswith(signature):
            return suffix
    if data.startswith(b"\x01\x00\x00\x00") and data[40:44] == b" EMF":
        return ".emf"
    if re.match(rb"\s*(?:<\?xml[^>]*>\s*)?(?:<!--.*?-->\s*|<!DOCTYPE[^>]*>\s*)*<svg\b",
                data[:4096], re.S):
        return ".svg"
    return None


class Manuscript:
    """One file of the manuscript, read once, bounded, from a regular file only."""

    def __init__(self, path, index, work):
        self.path = pathlib.Path(path)
        self.kind = self.path.suffix.lower()
        if self.kind not in READERS:
            raise KitError(f"{self.path}: manuscripts are {', '.join(sorted(READERS))} files")
        if not os.path.lexists(self.path):
            raise KitError(f"{self.path}: no such chapter file")
        self.data = safeio.read_regular(self.path, safeio.MANUSCRIPT_LIMIT)
        self.before = None  # Counts of the word processor's own file, where it has them
        self.reader = READERS[self.kind]
        if self.kind in ZIPPED:
            archive = _check_zip(self.data, str(self.path))
            try:
                if self.kind in (".docx", ".odt"):
                    self.before = _xml_counts(archive, self.kind)
                epub = _plain_note_marks(archive) if self.kind == ".epub" else None
            except (zipfile.BadZipFile, zlib.error, NotImplementedError, EOFError) as e:
                raise KitError(f"{self.path}: cannot be unpacked ({e})") from None
        self.copy = work / "in" / f"{index}{self.kind}"
        self.copy.parent.mkdir(exist_ok=True)
        if READERS[self.kind] == "commonmark_x":
            self.copy.write_text(mark_tabs(self._text()), encoding="utf-8")
        elif self.kind == ".epub":
            self.copy.write_bytes(epub)
        else:
            self.copy.write_bytes(self.data)
        self.work = work

    def tree(self):
        """The manuscript's blocks and the pandoc API version of the tree."""
        if self.kind == ".txt":
            return text_tree(self._text(), self.path), None
        command = [tools.pandoc(), "--sandbox", "-f", self.reader, "-t", "json",
                   str(self.copy)]
        out = runner.run(command, f"reading {self.path.name}", cwd=self._empty())
        try:
            doc = json.loads(out)
        except ValueError:
            raise KitError(f"{self.path}: pandoc gave no document for it") from None
        blocks = unwrap_sections(gather_notes(doc["blocks"]))
        open_list_items(blocks)
        self._own_pictures(blocks)
        restore_tabs(blocks)
        return blocks, doc.get("pandoc-api-version")

    def _text(self):
        data = self.data
        if data.startswith(b"\xef\xbb\xbf"):
            data = data[3:]
        try:
            return data.decode("utf-8")
        except UnicodeDecodeError as e:
            raise KitError(f"{self.path}: is not UTF-8 text (byte {e.start})") from None

    def _empty(self):
        empty = self.work / "empty"
        empty.mkdir(exist_ok=True)
        return empty

    def _own_pictures(self, blocks):
        """Every picture the tree names becomes a copy in the work folder, read as any file the
        kit takes; a picture on the web or outside the document is left out (its alternative
        text stays), and the check then names it as lost."""
        pictures = []
        _walk(blocks, lambda node: pictures.append(node) if node["t"] == "Image" else None)
        own = self.work / "pictures"
        own.mkdir(exist_ok=True)
        for number, node in enumerate(pictures):
            target = node["c"][2][0]
            copy = self._picture(target, own / f"{self.copy.stem}-{number}")
            if copy is None:
                node["t"], node["c"] = "Span", [["", [], []], node["c"][1]]
            else:
                node["c"][2][0] = str(copy)

    def _member(self, target, name):
        """The bytes of the archive's part that a picture's target names, or None."""
        archive = zipfile.ZipFile(io.BytesIO(self.data))
        for info in archive.infolist():
            if info.filename == target or info.filename.endswith("/" + target):
                if info.file_size > safeio.PICTURE_LIMIT:
                    raise KitError(f"{name}: is larger than "
                                   f"{safeio.megabytes(safeio.PICTURE_LIMIT)}, more than the kit "
                                   "takes for one file")
                try:
                    return archive.read(info)
                except (zipfile.BadZipFile, zlib.error, NotImplementedError, EOFError) as e:
                    raise KitError(f"{name}: cannot be unpacked ({e})") from None
        return None

    def _picture(self, target, copy):
        if target.startswith("data:"):
            return target  # inside the manuscript itself, which is bounded
        if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target) and not target.startswith("file:"):
            return None  # a web address: the kit fetches nothing
        target = target.removeprefix("file://")
        if self.kind == ".epub":
            # pandoc names a picture by its place in the book's folder; it is read here, from
            # the archive, so that pandoc writes no file.
            name = f"{self.path.name}: the picture {target}"
            data = self._member(re.sub(r"^(?:\.\.?/)+", "", posixpath.normpath(target)), name)
            if data is None:
                return None
        else:
            path = self.path.parent / target
            if not os.path.lexists(path):  # a name written as an address: %20 for a space
                path = self.path.parent / urllib.parse.unquote(target)
            name = f"{self.path}: the picture {target}"
            data = safeio.read_regular(path, safeio.PICTURE_LIMIT, name)
        suffix = picture_suffix(data)
        if suffix is None:
            raise KitError(f"{name} is not a picture")
        copy = copy.with_name(copy.name + suffix)
        copy.write_bytes(data)
        return copy


# --- the whole road ---------------------------------------------------------------------------

def convert(sources, split_at, work):
    """The chapters of the book from the manuscript's files, written to work/RTF/TRIALn.rtf, and
    the record of what each file held (for the check's comparison). LibreOffice reads the word
    processors' files itself, keeping all they hold that RTF can carry, and the RTF is cut at the
    headings; the other formats go through pandoc's document tree, cut there, and LibreOffice
    writes each chapter. All of it is one LibreOffice run."""
    rtf = work / "RTF"
    rtf.mkdir()
    odt = work / "odt"
    odt.mkdir()
    made = work / "office"
    made.mkdir()
    if any(pathlib.Path(s).suffix.lower() != ".rtf" for s in sources):
        tools.libreoffice()
        tools.pandoc()
    files = [Manuscript(s, i, work) for i, s in enumerate(sources, 1)]
    plan, documents = [], []  # per file: (manuscript, [(title, the RTF LibreOffice writes)])
    for m in files:
        if m.kind == ".rtf":
            plan.append((m, None, None))
        elif m.kind in OFFICE:
            documents.append(m.copy)
            plan.append((m, m.before, made / (m.copy.stem + ".rtf")))
        else:
            blocks, version = m.tree()
            parts, counted = [], []
            for number, (title, part) in enumerate(split(blocks, split_at, m.path), 1):
                counted.append(words.in_tree(part))
                tree = {"pandoc-api-version": version or [1, 22, 2, 1], "meta": {},
                        "blocks": part}
                stem = f"{m.copy.stem}-{number}"
                (odt / f"{stem}.json").write_text(json.dumps(tree, ensure_ascii=False),
                                                  encoding="utf-8")
                runner.run([tools.pandoc(), "-f", "json", "-t", "odt", "-o",
                            str(odt / f"{stem}.odt"), str(odt / f"{stem}.json")],
                           f"writing chapter {number} of {m.path.name}", cwd=m._empty())
                right_to_left(odt / f"{stem}.odt")
                documents.append(odt / f"{stem}.odt")
                parts.append((title, made / f"{stem}.rtf"))
            before = count_tree(blocks)
            before.words = counted
            plan.append((m, before, parts))
    if documents:
        _office_to_rtf(documents, made, work)
    chapters, record = [], []
    for m, before, output in plan:
        first = len(chapters) + 1
        if output is None:
            pieces = [(None, part) for part in
                      ([m.data] if split_at is None else rtfsplit.split(m.data, split_at))]
        elif isinstance(output, list):
            pieces = [(title, _aligned_right(_office_output(path, m))) for title, path in output]
        else:
            data = _office_output(output, m)
            pieces = [(None, part) for part in
                      ([data] if split_at is None else rtfsplit.split(data, split_at))]
        for title, data in pieces:
            target = rtf / f"TRIAL{len(chapters) + 1}.rtf"
            target.write_bytes(data)
            chapters.append(Chapter(m.path, target, title))
        if before is not None:
            record.append((m.path.name, first, len(chapters), before))
    return chapters, record


def _aligned_right(data):
    """A chapter LibreOffice wrote from pandoc's text, each paragraph set to start at the right
    as the book's text does; a paragraph aligned otherwise (centred, in a table) says so after."""
    return data.replace(b"\\pard\\plain ", b"\\pard\\plain \\qr ")


def _office_output(path, manuscript):
    if not path.is_file():
        raise KitError(f"{manuscript.path}: LibreOffice could not convert it to RTF")
    data = safeio.read_regular(path, safeio.BOOK_FILE_LIMIT)
    return EMPTY_HEADING_NUMBER.sub(b"", data)


def _office_to_rtf(documents, out, work):
    _office(work, documents, "rtf:Rich Text Format", out,
            "LibreOffice converting the chapters to RTF")


def _office(work, documents, target, out, what):
    office = tools.libreoffice()
    # A profile of its own, so a LibreOffice the publisher has open does not take the job.
    profile = work / "office-profile"
    env = dict(os.environ, HOME=str(work / "office-home"))
    empty = work / "empty"
    empty.mkdir(exist_ok=True)
    runner.run([office, f"-env:UserInstallation={profile.as_uri()}", "--headless", "--norestore",
                "--convert-to", target, "--outdir", str(out), *map(str, documents)], what,
               cwd=empty, env=env)

