"""The words of a chapter, counted before its conversion (in pandoc's tree or the word
processor's own XML) and after it (in the text the reader's own RTF reader gives), so that the
check can name text a conversion dropped. A word is a run of characters between spaces that
holds a letter or a digit: punctuation standing alone is no word."""

import html
import re

# LibreOffice adds words of its own (list and note numbers, fields' results): a chapter holding
# fewer words than its manuscript by no more than this is taken as whole.
TOLERANCE_WORDS = 10
TOLERANCE_SHARE = 0.02


def count(text):
    return sum(1 for token in text.split() if any(c.isalnum() for c in token))


def shortfall(before, after):
    """The words missing from a chapter, or 0 when the difference lies within the tolerance."""
    missing = before - after
    return missing if missing > max(TOLERANCE_WORDS, before * TOLERANCE_SHARE) else 0


# --- pandoc's tree ----------------------------------------------------------------------------

# Elements whose content the reader does not show as text: a picture's description, a formula
# (an object in the chapter), what is written raw for one format.
_UNSEEN = {"Image", "Math", "RawInline", "RawBlock"}
# Elements that stand between words.
_BETWEEN = {"Space", "SoftBreak", "LineBreak", "Para", "Plain", "Header", "CodeBlock", "Note",
            "LineBlock", "BlockQuote", "Div", "Cell", "Row"}


def in_tree(blocks):
    """The words of a pandoc tree's blocks, its notes' and tables' among them."""
    out = []

    def walk(node):
        if isinstance(node, list):
            for item in node:
                walk(item)
            return
        if not isinstance(node, dict):
            return
        kind = node.get("t")
        if kind in _UNSEEN:
            return
        if kind in _BETWEEN:
            out.append(" ")
        if kind == "Str":
            out.append(node["c"])
        elif kind in ("Code", "CodeBlock"):
            out.append(node["c"][1])
        else:
            for value in node.values():
                walk(value)
        if kind in _BETWEEN:
            out.append(" ")
    walk(blocks)
    return count("".join(out))


# --- a word processor's own file --------------------------------------------------------------

# What a word processor's file holds outside the running text, which the check names as lost
# things of their own (text boxes, equations) or which is no text (a field's instruction, a
# drawing's placement).
_DOCX_APART = re.compile(rb"<w:txbxContent\b.*?</w:txbxContent>|<m:oMath(?:Para)?\b.*?"
                         rb"</m:oMath(?:Para)?>|<w:drawing\b.*?</w:drawing>|<w:pict\b.*?</w:pict>"
                         rb"|<w:object\b.*?</w:object>", re.S)
_DOCX_TEXT = re.compile(rb"<w:t(?:\s[^>]*)?>([^<]*)</w:t>|(</w:p>|<w:tab/>|<w:br\b|<w:cr\b|"
                        rb"</w:tc>)")
_ODT_APART = re.compile(rb"<draw:(frame|custom-shape|rect|ellipse|line|polyline|polygon|path|"
                        rb"connector|g)\b[^>]*?(?:/>|>.*?</draw:\1>)|<office:annotation\b.*?"
                        rb"</office:annotation>|<text:tracked-changes\b.*?</text:tracked-changes>"
                        rb"|<text:note-citation\b.*?</text:note-citation>|"
                        rb"<text:([a-z-]+-source)\b.*?</text:\2>", re.S)
_ODT_BETWEEN = re.compile(rb"</text:p>|</text:h>|<text:s\b[^>]*>|<text:tab\b[^>]*>|"
                          rb"<text:line-break\b[^>]*>|<text:soft-page-break\b[^>]*>|"
                          rb"</table:table-cell>|<text:note-body>")


def in_docx(parts):
    """The words of a Word document's body and notes, given the bytes of those parts."""
    out = []
    for data in parts:
        for m in _DOCX_TEXT.finditer(_DOCX_APART.sub(b"", data)):
            out.append(m.group(1) if m.group(1) is not None else b" ")
        out.append(b" ")
    return count(html.unescape(b"".join(out).decode("utf-8", "replace")))


def in_odt(content):
    """The words of an OpenDocument text's body (content.xml), its notes among them."""
    body = content[content.find(b"<office:body"):]
    body = _ODT_BETWEEN.sub(b" ", _ODT_APART.sub(b"", body))
    text = re.sub(rb"<[^>]*>", b"", body)
    return count(html.unescape(text.decode("utf-8", "replace")))
