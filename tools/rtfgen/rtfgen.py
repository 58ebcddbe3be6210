#!/usr/bin/env python3
"""Turns a chapter source of the book into the RTF document the reader embeds.

The output is written the way a word processor saves an Arabic document:
7-bit ASCII, CR LF line ends, every Arabic character as the \\'hh escape of its
Windows-1256 byte, right-to-left paragraphs and runs, and the usual baggage a
reader has to skip (document information, theme and colour-scheme blobs,
latent styles, a data store, empty fields, footnotes).

Usage:
    rtfgen.py resources/text/chapter3.txt resources/RTF/TRIAL3.rtf
    rtfgen.py --all

Only the Python standard library is used, and the output depends on nothing
but the source text and the chapter number, so a rerun gives the same bytes.
"""

import argparse
import io
import pathlib
import random
import re
import struct
import sys
import zipfile
from xml.sax.saxutils import escape

REPO_ROOT = pathlib.Path(__file__).resolve().parents[2]



class Book:
    """The book a chapter belongs to, as its document information names it."""

    def __init__(self, title, subtitle, author, publisher, keywords):
        self.title, self.subtitle, self.author = title, subtitle, author
        self.publisher, self.keywords = publisher, keywords


# The reader's own book; other books give their details on the command line.
QUILLMERE = Book("حياة الكتب", "مقالات في القراءة وأهلها", "حامد يوسف القِرطاسي",
                 "مؤسسة المِداد للثقافة والنشر", "القراءة، الكتب، المكتبات")
GENERATOR = "Midad rtfgen 1.3"

# Every pseudo-random choice (revision ids, run splits, blob padding) derives
# from this seed and the chapter number, never from the clock.
SEED = 0x51D0

MAX_LINE = 200
# Lines are broken before a control word once they pass this length, which
# leaves room for the short literal text that may follow it.
SOFT_LINE = 168
HEX_LINE = 128

F_TIMES, F_SIMPLIFIED, F_TRADITIONAL, F_ARIAL = 0, 1, 2, 3
CF_DARK_RED, CF_DEEP_BLUE = 1, 2


class SourceError(Exception):
    pass


# ---------------------------------------------------------------------------
# Source parsing

class Span:
    """A piece of paragraph content: text with a bold flag, or a note mark."""

    def __init__(self, text=None, bold=False, note=None):
        self.text = text
        self.bold = bold
        self.note = note


class Block:
    def __init__(self, kind, spans, lineno):
        self.kind = kind  # h1, h2, h3, quote, body
        self.spans = spans
        self.lineno = lineno

    def plain(self):
        return "".join(s.text for s in self.spans if s.text is not None)


INLINE_RE = re.compile(r"\*\*|\[\^(\d+)\]")
NOTE_DEF_RE = re.compile(r"^\[\^(\d+)\]:[ ]?(.*)$")


def parse_inline(text, where, allow_notes):
    spans = []
    bold = False
    pos = 0
    for m in INLINE_RE.finditer(text):
        if m.start() > pos:
            spans.append(Span(text[pos:m.start()], bold))
        if m.group(0) == "**":
            bold = not bold
        else:
            if not allow_notes:
                raise SourceError(f"{where}: a note reference is not allowed here")
            spans.append(Span(note=int(m.group(1))))
        pos = m.end()
    if bold:
        raise SourceError(f"{where}: '**' is not closed")
    if pos < len(text):
        spans.append(Span(text[pos:], bold))
    merged = []
    for s in spans:
        if (merged and s.note is None and merged[-1].note is None
                and merged[-1].bold == s.bold):
            merged[-1].text += s.text
        elif s.note is not None or s.text:
            merged.append(s)
    return merged


def parse_source(text, name):
    if text.startswith("\ufeff"):
        text = text[1:]
    lines = text.split("\n")
    blocks = []
    notes = {}
    in_notes = False
    for i, raw in enumerate(lines, 1):
        line = raw[:-1] if raw.endswith("\r") else raw
        where = f"{name}:{i}"
        for ch in line:
            if ord(ch) < 32 or ord(ch) == 127:
                raise SourceError(f"{where}: control character U+{ord(ch):04X}")
        if not line.strip():
            continue
        m = NOTE_DEF_RE.match(line)
        if m:
            in_notes = True
            n = int(m.group(1))
            if n in notes:
                raise SourceError(f"{where}: note {n} is defined twice")
            body = m.group(2).strip()
            if not body:
                raise SourceError(f"{where}: note {n} is empty")
            notes[n] = parse_inline(body, where, allow_notes=False)
            continue
        if in_notes:
            raise SourceError(f"{where}: only note lines may follow the first note line")
        if line != line.strip():
            raise SourceError(f"{where}: leading or trailing blanks")
        for prefix, kind in (("### ", "h3"), ("## ", "h2"), ("# ", "h1"), ("> ", "quote")):
            if line.startswith(prefix):
                content = line[len(prefix):].strip()
                break
        else:
            if line.startswith("#") or line.startswith(">"):
                raise SourceError(f"{where}: unknown heading or quotation marker")
            kind, content = "body", line
        if not content:
            raise SourceError(f"{where}: empty {kind}")
        blocks.append(Block(kind, parse_inline(content, where, kind == "body"), i))

    if not blocks or blocks[0].kind != "h1":
        raise SourceError(f"{name}: the chapter must open with its '# ' heading")
    if sum(1 for b in blocks if b.kind == "h1") != 1:
        raise SourceError(f"{name}: more than one '# ' heading")
    refs = [s.note for b in blocks for s in b.spans if s.note is not None]
    if len(refs) != len(set(refs)):
        raise SourceError(f"{name}: a note is referenced more than once")
    if sorted(refs) != sorted(notes):
        raise SourceError(f"{name}: note references {sorted(refs)} do not match "
                          f"note definitions {sorted(notes)}")
    if refs != sorted(refs) or (refs and refs != list(range(1, len(refs) + 1))):
        raise SourceError(f"{name}: notes must be numbered 1, 2, ... in reading order")
    return blocks, notes


# ---------------------------------------------------------------------------
# Output with word-processor style line wrapping

class Out:
    """Collects RTF tokens into CR LF lines of moderate length.

    A line is broken in front of a control word, a control symbol or a group,
    so no break falls between a control word and its delimiting space.
    """

    def __init__(self):
        self.lines = []
        self.cur = []
        self.curlen = 0

    # A control word keeps its delimiting space and the brace opening its group;
    # literal text is one piece.
    PIECE_RE = re.compile(r"\{?(?:\\[a-zA-Z]+-?\d* ?|\\'[0-9a-f]{2}|\\.)|[{}]|[^\\{}]+")

    def tok(self, *tokens):
        for t in tokens:
            for piece in self.PIECE_RE.findall(t):
                if self.cur and piece[0] in "\\{}":
                    if self.curlen + len(piece) > SOFT_LINE:
                        self.nl()
                elif self.cur and self.curlen + len(piece) > MAX_LINE:
                    # Only reached by a long stretch of literal text; a reader
                    # drops CR LF there, so the text is unchanged.
                    self.nl()
                self.cur.append(piece)
                self.curlen += len(piece)

    def nl(self):
        if self.cur:
            self.lines.append("".join(self.cur))
        self.cur = []
        self.curlen = 0

    def hexblob(self, head, data):
        """A destination holding binary data as hex, one fixed-width line after
        another; the first line carries the destination's name."""
        self.nl()
        h = data.hex()
        for i in range(0, len(h), HEX_LINE):
            chunk = (head if i == 0 else "") + h[i:i + HEX_LINE]
            self.lines.append(chunk)
        self.lines[-1] += "}"

    def data(self):
        self.nl()
        return ("\r\n".join(self.lines)).encode("ascii")


def encode_text(text, where="text"):
    """RTF tokens for text: ASCII as is, everything else as cp1256 \\'hh."""
    toks = []
    lit = []

    def flush():
        if lit:
            toks.append("".join(lit))
            lit.clear()

    for ch in text:
        o = ord(ch)
        if ch in "\\{}":
            flush()
            toks.append("\\" + ch)
        elif ch == "\t":
            flush()
            toks.append("\\tab ")
        elif 32 <= o < 127:
            lit.append(ch)
            if ch == " ":
                flush()
        else:
            flush()
            try:
                b = ch.encode("cp1256")
            except UnicodeEncodeError:
                raise SourceError(f"{where}: U+{o:04X} '{ch}' has no Windows-1256 byte")
            toks.extend("\\'%02x" % x for x in b)
    flush()
    return toks


def enc(text):
    return "".join(encode_text(text, "document information"))


# ---------------------------------------------------------------------------
# Paragraph formats

class ParaFormat:
    def __init__(self, style, align, sb, sa, font, size, bold=False, color=0,
                 li=0, ri=0, sl=360, keepn=False, outline=None):
        self.style, self.align, self.sb, self.sa = style, align, sb, sa
        self.font, self.size, self.bold, self.color = font, size, bold, color
        self.li, self.ri, self.sl, self.keepn, self.outline = li, ri, sl, keepn, outline

    def para_controls(self):
        s = "\\s%d" % self.style if self.style else ""
        c = "\\pard\\plain \\rtlpar%s\\%s \\li%d\\ri%d\\sb%d\\sa%d\\sl%d\\slmult1" % (
            s, self.align, self.li, self.ri, self.sb, self.sa, self.sl)
        c += "\\keepn" if self.keepn else ""
        c += "\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto"
        c += "\\outlinelevel%d" % self.outline if self.outline is not None else ""
        c += "\\adjustright\\rin%d\\lin%d\\itap0 " % (self.ri, self.li)
        return c

    def char_controls(self):
        return ["\\rtlch\\fcs1 ",
                "\\af%d\\afs%d%s\\alang1025 " % (self.font, self.size, "\\ab" if self.bold else ""),
                "\\ltrch\\fcs0 ",
                "%s\\f%d\\fs%d%s\\lang1025\\langfe1033\\cgrid\\langnp1025\\langfenp1033 " % (
                    "\\b" if self.bold else "", self.font, self.size,
                    "\\cf%d" % self.color if self.color else "")]


FORMATS = {
    "h1": ParaFormat(1, "qc", 240, 360, F_TRADITIONAL, 48, True, CF_DARK_RED, keepn=True,
                     outline=0),
    "h2": ParaFormat(2, "qc", 360, 180, F_TRADITIONAL, 40, True, CF_DEEP_BLUE, keepn=True,
                     outline=1),
    "h3": ParaFormat(3, "qr", 240, 120, F_SIMPLIFIED, 34, True, 0, keepn=True, outline=2),
    "quote": ParaFormat(16, "qc", 120, 240, F_TRADITIONAL, 36, False, 0, li=1134, ri=1134),
    "body": ParaFormat(0, "qj", 0, 160, F_SIMPLIFIED, 32),
    "note": ParaFormat(17, "qr", 0, 60, F_SIMPLIFIED, 24, sl=240),
}


def run_tokens(fmt, text_toks, bold, rsid):
    b = bold or fmt.bold
    return (["{\\rtlch\\fcs1 ",
             "\\af%d\\afs%d%s " % (fmt.font, fmt.size, "\\ab" if b else ""),
             "\\ltrch\\fcs0 ",
             "%s\\f%d\\fs%d%s\\insrsid%d " % ("\\b" if b else "", fmt.font, fmt.size,
                                             "\\cf%d" % fmt.color if fmt.color else "", rsid)]
            + text_toks + ["}"])


def par_end_tokens(fmt, rsid):
    return ["{\\rtlch\\fcs1 ", "\\af%d\\afs%d " % (fmt.font, fmt.size), "\\ltrch\\fcs0 ",
            "\\f%d\\fs%d\\insrsid%d " % (fmt.font, fmt.size, rsid), "\\par }"]


# ---------------------------------------------------------------------------
# The chapter document

class ChapterWriter:
    def __init__(self, blocks, notes, chapter, source_name, book=QUILLMERE):
        self.book = book
        self.blocks = blocks
        self.notes = notes
        self.chapter = chapter
        self.name = source_name
        self.rng = random.Random(SEED * 1000 + chapter)
        self.rsids = sorted({0x100000 | self.rng.getrandbits(23) for _ in range(9)})
        self.rsid_root = self.rsids[0]
        # The first chapter was never marked up for an index or a contents
        # table; the later ones carry an index-entry field and a few
        # contents-entry fields, all with empty results.
        self.fields = chapter >= 2
        self.toc_fields_left = 3
        self.out = Out()
        self.bookmark = 1000 * chapter + self.rng.getrandbits(12)

    def rsid(self):
        return self.rsids[1 + self.rng.getrandbits(16) % (len(self.rsids) - 1)]

    # -- header -------------------------------------------------------------

    def header(self):
        o = self.out
        o.tok("{\\rtf1\\adeflang1025\\ansi\\ansicpg1256\\uc1\\adeff0\\deff0\\stshfdbch0"
              "\\stshfloch0\\stshfhich0\\stshfbi0\\deflang1033\\deflangfe1033\\themelang1033"
              "\\themelangfe0\\themelangcs1025")
        o.tok("{\\fonttbl")
        fonts = [
            "{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}"
            "Times New Roman;}",
            "{\\f1\\fbidi \\froman\\fcharset178\\fprq2 Simplified Arabic;}",
            "{\\f2\\fbidi \\froman\\fcharset178\\fprq2 Traditional Arabic{\\*\\falt "
            + enc("خط النسخ") + "};}",
            "{\\f3\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}",
            "{\\f4\\fbidi \\froman\\fcharset178\\fprq2 Times New Roman (Arabic);}",
            "{\\f5\\fbidi \\fswiss\\fcharset178\\fprq2 Arial (Arabic);}",
            "{\\flomajor\\f31500\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose "
            "02020603050405020304}Times New Roman;}",
            "{\\fhimajor\\f31502\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose "
            "02020603050405020304}Times New Roman;}",
            "{\\fbimajor\\f31503\\fbidi \\froman\\fcharset178\\fprq2 Traditional Arabic;}",
            "{\\flominor\\f31504\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose "
            "02020603050405020304}Times New Roman;}",
            "{\\fhiminor\\f31506\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose "
            "02020603050405020304}Times New Roman;}",
            "{\\fbiminor\\f31507\\fbidi \\froman\\fcharset178\\fprq2 Simplified Arabic;}",
        ]
        for f in fonts:
            o.nl()
            o.tok(f)
        o.tok("}")
        o.nl()
        o.tok("{\\colortbl;\\red128\\green0\\blue0;\\red0\\green32\\blue96;\\red0\\green0\\blue0;"
              "\\red255\\green255\\blue255;\\red89\\green89\\blue89;\\red191\\green143\\blue0;"
              "\\ctextone\\ctint255\\cshade255\\red0\\green0\\blue0;"
              "\\caccentone\\ctint255\\cshade191\\red128\\green0\\blue0;}")
        o.tok("{\\*\\defchp \\f31506\\fs22\\lang1033\\langfe1033\\langfenp1033 }")
        o.tok("{\\*\\defpap \\qr \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault"
              "\\aspalpha\\aspnum\\faauto\\rtlpar\\adjustright\\rin0\\lin0\\itap0 }")
        o.nl()
        self.stylesheet()
        o.tok("{\\*\\rsidtbl ")
        o.tok(*("\\rsid%d" % r for r in self.rsids))
        o.tok("}")
        o.tok("{\\*\\mmathPr\\mmathFont34\\mbrkBin0\\mbrkBinSub0\\msmallFrac0\\mdispDef1"
              "\\mlMargin0\\mrMargin0\\mdefJc1\\mwrapIndent1440\\mintLim0\\mnaryLim1}")
        o.nl()
        self.info()
        o.tok("{\\*\\generator %s;}" % GENERATOR)
        o.nl()
        self.document_controls()
        self.footnote_separators()
        self.section()

    def stylesheet(self):
        o = self.out
        lang = "\\lang1025\\langfe1033\\cgrid\\langnp1025\\langfenp1033 "

        def pstyle(fmt, name, extra):
            pc = fmt.para_controls()[len("\\pard\\plain "):]
            cc = "".join(fmt.char_controls()).replace(
                "\\lang1025\\langfe1033\\cgrid\\langnp1025\\langfenp1033 ", lang)
            return "{" + pc + cc + extra + " " + name + ";}"

        o.tok("{\\stylesheet")
        entries = [
            pstyle(FORMATS["body"], "Normal", "\\snext0 \\sqformat \\spriority0"),
            pstyle(FORMATS["h1"], "heading 1",
                   "\\sbasedon0 \\snext0 \\slink18 \\sqformat \\spriority9"),
            pstyle(FORMATS["h2"], "heading 2",
                   "\\sbasedon0 \\snext0 \\slink19 \\sunhideused \\sqformat \\spriority9"),
            pstyle(FORMATS["h3"], "heading 3",
                   "\\sbasedon0 \\snext0 \\slink20 \\sunhideused \\sqformat \\spriority9"),
            "{\\*\\cs10 \\additive \\ssemihidden \\sunhideused \\spriority1 "
            "Default Paragraph Font;}",
            "{\\*\\ts11\\tsrowd\\trftsWidthB3\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddft3"
            "\\trpaddfb3\\trpaddfr3\\tblind0\\tblindtype3\\tsvertalt\\tsbrdrt\\tsbrdrl\\tsbrdrb"
            "\\tsbrdrr\\tsbrdrdgl\\tsbrdrdgr\\tsbrdrh\\tsbrdrv \\qr \\li0\\ri0\\sa160\\sl259"
            "\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0"
            "\\lin0\\itap0 \\rtlch\\fcs1 \\af1\\afs22\\alang1025 \\ltrch\\fcs0 \\fs22\\lang1033"
            "\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \\snext11 \\ssemihidden "
            "\\sunhideused Normal Table;}",
            "{\\*\\cs15 \\additive \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\super \\sbasedon10 "
            "\\ssemihidden \\sunhideused footnote reference;}",
            pstyle(FORMATS["quote"], "Quote",
                   "\\sbasedon0 \\snext0 \\slink21 \\sqformat \\spriority29"),
            pstyle(FORMATS["note"], "footnote text",
                   "\\sbasedon0 \\snext17 \\slink22 \\ssemihidden \\sunhideused"),
            "{\\*\\cs18 \\additive \\rtlch\\fcs1 \\ab\\af2\\afs48 \\ltrch\\fcs0 "
            "\\b\\f2\\fs48\\cf1\\kerning32 \\sbasedon10 \\slink1 \\spriority9 Heading 1 Char;}",
            "{\\*\\cs19 \\additive \\rtlch\\fcs1 \\ab\\af2\\afs40 \\ltrch\\fcs0 "
            "\\b\\f2\\fs40\\cf2 \\sbasedon10 \\slink2 \\spriority9 Heading 2 Char;}",
            "{\\*\\cs20 \\additive \\rtlch\\fcs1 \\ab\\af1\\afs34 \\ltrch\\fcs0 "
            "\\b\\f1\\fs34 \\sbasedon10 \\slink3 \\spriority9 Heading 3 Char;}",
            "{\\*\\cs21 \\additive \\rtlch\\fcs1 \\af2\\afs36 \\ltrch\\fcs0 "
            "\\f2\\fs36 \\sbasedon10 \\slink16 \\spriority29 Quote Char;}",
            "{\\*\\cs22 \\additive \\rtlch\\fcs1 \\af1\\afs24 \\ltrch\\fcs0 "
            "\\f1\\fs24 \\sbasedon10 \\slink17 \\ssemihidden Footnote Text Char;}",
        ]
        for e in entries:
            o.nl()
            o.tok(e)
        o.tok("}")
        o.nl()

    def text_stats(self):
        texts = [b.plain() for b in self.blocks]
        texts += ["".join(s.text for s in n) for n in self.notes.values()]
        words = sum(len(t.split()) for t in texts)
        chars = sum(len(t.replace(" ", "")) for t in texts)
        charsws = sum(len(t) for t in texts)
        return words, chars, charsws

    def info(self):
        o = self.out
        words, chars, charsws = self.text_stats()
        title = self.blocks[0].plain()
        day = 3 + 7 * self.chapter
        created = (2021, 1 + (day // 28) % 12, 1 + day % 28, (9 + self.chapter) % 24,
                   12 * self.chapter % 60)
        revised = (2023, 2 + self.chapter % 10, 1 + (10 + self.chapter) % 28, 17,
                   40 + self.chapter % 20)

        def tim(tag, t):
            return "{\\%s\\yr%d\\mo%d\\dy%d\\hr%d\\min%d}" % ((tag,) + t)

        o.tok("{\\info")
        book = self.book
        o.tok("{\\title " + enc(book.title) + "}")
        o.tok("{\\subject " + enc(title) + "}")
        o.tok("{\\author " + enc(book.author) + "}")
        if book.keywords:
            o.tok("{\\keywords " + enc(book.keywords) + "}")
        if book.subtitle:
            o.tok("{\\doccomm " + enc(book.subtitle) + "}")
        o.tok("{\\operator " + enc(book.author) + "}")
        o.tok(tim("creatim", created), tim("revtim", revised))
        o.tok("{\\version%d}{\\edmins%d}" % (3 + self.rng.getrandbits(3),
                                              200 * self.chapter + self.rng.getrandbits(9)))
        o.tok("{\\nofpages%d}{\\nofwords%d}{\\nofchars%d}" % (1 + words // 260, words, chars))
        o.tok("{\\*\\company " + enc(book.publisher) + "}")
        o.tok("{\\nofcharsws%d}{\\vern73}}" % charsws)
        o.nl()

    def document_controls(self):
        o = self.out
        o.tok("\\paperw11906\\paperh16838\\margl1701\\margr1701\\margt1418\\margb1418"
              "\\gutter0\\rtlsect ")
        o.tok("\\deftab720\\widowctrl\\ftnbj\\aenddoc\\ftnnar\\aftnnrlc\\trackmoves0"
              "\\trackformatting1\\donotembedsysfont1\\relyonvml0\\donotembedlingdata0"
              "\\grfdocevents0\\validatexml1\\showplaceholdtext0\\ignoremixedcontent0"
              "\\saveinvalidxml0\\showxmlerrors1\\noxlattoyen\\expshrtn\\noultrlspc\\dntblnsbdb"
              "\\nospaceforul\\formshade\\horzdoc\\dgmargin\\dghspace180\\dgvspace180"
              "\\dghorigin1701\\dgvorigin1418\\dghshow1\\dgvshow1\\jexpand\\viewkind1"
              "\\viewscale100\\pgbrdrhead\\pgbrdrfoot\\splytwnine\\ftnlytwnine\\htmautsp"
              "\\nolnhtadjtbl\\alntblind\\lytcalctblwd\\lyttblrtgr\\lnbrkrule\\nobrkwrptbl"
              "\\snaptogridincell\\allowfieldendsel\\wrppunct\\asianbrkrule")
        o.tok("\\rsidroot%d " % self.rsid_root)
        o.tok("\\newtblstyruls\\nogrowautofit\\rtlgutter\\rtldoc\\fet0{\\*\\wgrffmtfilter 2450}"
              "\\nofeaturethrottle1\\ilfomacatclnup0")
        o.nl()

    def footnote_separators(self):
        o = self.out
        fmt = FORMATS["body"]
        for dest, ch in (("ftnsep", "chftnsep"), ("ftnsepc", "chftnsepc"),
                         ("aftnsep", "chftnsep"), ("aftnsepc", "chftnsepc")):
            o.tok("{\\*\\%s " % dest, "\\ltrpar \\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar"
                  "\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 ")
            o.tok(*fmt.char_controls())
            o.tok("{\\rtlch\\fcs1 ", "\\af1 ", "\\ltrch\\fcs0 ",
                  "\\insrsid%d " % self.rsid_root, "\\%s " % ch, "\\par }}")
            o.nl()

    def section(self):
        o = self.out
        o.tok("\\rtlpar \\sectd \\rtlsect\\linex0\\headery708\\footery708\\colsx708\\endnhere"
              "\\sectlinegrid360\\sectdefaultcl\\sftnbj\\sectrsid%d " % self.rsid_root)
        levels = [("pnucrm", "", "."), ("pnucltr", "", "."), ("pndec", "", "."),
                  ("pnlcltr", "", ")"), ("pndec", "(", ")"), ("pnlcltr", "(", ")"),
                  ("pnlcrm", "(", ")"), ("pnlcltr", "(", ")"), ("pnlcrm", "(", ")")]
        for i, (kind, before, after) in enumerate(levels, 1):
            g = "{\\*\\pnseclvl%d\\%s\\pnstart1\\pnindent720\\pnhang " % (i, kind)
            if before:
                g += "{\\pntxtb %s}" % before
            g += "{\\pntxta %s}}" % after
            o.tok(g)
        o.nl()

    # -- body ---------------------------------------------------------------

    def text_runs(self, fmt, span, where):
        """Runs for one text span; long spans are cut at a space into runs of
        different revision ids, as an edited document has them."""
        pieces = [span.text]
        words = span.text.split(" ")
        if len(words) > 30 and self.rng.getrandbits(2) != 0:
            cut = 10 + self.rng.getrandbits(16) % (len(words) - 20)
            pieces = [" ".join(words[:cut]) + " ", " ".join(words[cut:])]
        toks = []
        for p in pieces:
            toks += run_tokens(fmt, encode_text(p, where), span.bold, self.rsid())
        return toks

    def note_tokens(self, n, where):
        fmt = FORMATS["note"]
        toks = ["{\\rtlch\\fcs1 ", "\\af1 ", "\\ltrch\\fcs0 ", "\\cs15\\super\\chftn}"]
        toks += ["{\\footnote ", fmt.para_controls()] + fmt.char_controls()
        toks += ["{\\rtlch\\fcs1 ", "\\af1\\afs24 ", "\\ltrch\\fcs0 ",
                 "\\cs15\\super\\f1\\fs24\\insrsid%d " % self.rsid(), "\\chftn}"]
        first = True
        for s in self.notes[n]:
            text = (" " if first else "") + s.text
            first = False
            toks += run_tokens(fmt, encode_text(text, f"{where} note {n}"), s.bold, self.rsid())
        toks += par_end_tokens(fmt, self.rsid()) + ["}"]
        return toks

    def field_tokens(self, block):
        if block.kind == "h1":
            # An index entry whose instruction is not in a group of its own.
            return (["{\\field", "{\\*\\fldinst ", " XE \""]
                    + encode_text(block.plain(), "heading") + ["\" }", "{\\fldrslt }}"])
        fmt = FORMATS[block.kind]
        level = {"h2": 2, "h3": 3}[block.kind]
        return (["{\\field", "{\\*\\fldinst ", "{\\rtlch\\fcs1 ", "\\af%d " % fmt.font,
                 "\\ltrch\\fcs0 ", "\\f%d\\insrsid%d " % (fmt.font, self.rsid()), " TC \""]
                + encode_text(block.plain(), "heading") + ["\" ", "\\\\", "l %d }}" % level,
                                                           "{\\fldrslt }}"])

    def paragraph(self, block, last):
        o = self.out
        fmt = FORMATS[block.kind]
        where = f"{self.name}:{block.lineno}"
        toks = [fmt.para_controls()] + fmt.char_controls()
        mark = None
        if block.kind == "h2":
            self.bookmark += 1
            mark = "_Toc%d" % (48000000 + self.bookmark)
            toks.append("{\\*\\bkmkstart %s}" % mark)
        for s in block.spans:
            if s.note is not None:
                toks += self.note_tokens(s.note, where)
            else:
                toks += self.text_runs(fmt, s, where)
        if mark:
            toks.append("{\\*\\bkmkend %s}" % mark)
        if self.fields and (block.kind == "h1"
                            or (block.kind == "h2" and self.toc_fields_left > 0)):
            if block.kind == "h2":
                self.toc_fields_left -= 1
            toks += self.field_tokens(block)
        if last:
            toks += ["{\\*\\bkmkstart _GoBack}", "{\\*\\bkmkend _GoBack}"]
        toks += par_end_tokens(fmt, self.rsid())
        o.tok(*toks)
        o.nl()

    # -- trailing data ------------------------------------------------------

    def trailer(self):
        o = self.out
        o.hexblob("{\\*\\themedata ", theme_data())
        o.hexblob("{\\*\\colorschememapping ", color_scheme_mapping())
        o.tok("{\\*\\latentstyles\\lsdstimax376\\lsdlockeddef0\\lsdsemihiddendef0"
              "\\lsdunhideuseddef0\\lsdqformatdef0\\lsdprioritydef99{\\lsdlockedexcept ")
        for entry in latent_style_entries():
            o.tok(entry)
        o.tok("}}")
        o.nl()
        o.hexblob("{\\*\\datastore ", data_store(self.rng, self.blocks[0].plain(), self.book))
        o.tok("}")

    def render(self):
        self.header()
        for i, b in enumerate(self.blocks):
            self.paragraph(b, i == len(self.blocks) - 1)
        self.trailer()
        data = self.out.data()
        check_rtf(data)
        return data


# ---------------------------------------------------------------------------
# Word-processor blobs. They are never shown; they are here because a real
# saved document carries them and the reader has to get past them.

A_NS = "http://schemas.openxmlformats.org/drawingml/2006/main"

SCRIPT_FONTS_MAJOR = [
    ("Arab", "Traditional Arabic"), ("Hebr", "Times New Roman"), ("Thai", "Angsana New"),
    ("Ethi", "Nyala"), ("Beng", "Vrinda"), ("Gujr", "Shruti"), ("Khmr", "MoolBoran"),
    ("Knda", "Tunga"), ("Guru", "Raavi"), ("Cans", "Euphemia"),
    ("Cher", "Plantagenet Cherokee"), ("Yiii", "Microsoft Yi Baiti"),
    ("Tibt", "Microsoft Himalaya"), ("Thaa", "MV Boli"), ("Deva", "Mangal"),
    ("Telu", "Gautami"), ("Taml", "Latha"), ("Syrc", "Estrangelo Edessa"),
    ("Orya", "Kalinga"), ("Mlym", "Kartika"), ("Laoo", "DokChampa"),
    ("Sinh", "Iskoola Pota"), ("Mong", "Mongolian Baiti"), ("Viet", "Times New Roman"),
    ("Uigh", "Microsoft Uighur"), ("Geor", "Sylfaen"), ("Armn", "Arial"),
    ("Bugi", "Leelawadee UI"), ("Bopo", "Microsoft JhengHei"), ("Java", "Javanese Text"),
    ("Lisu", "Segoe UI"), ("Mymr", "Myanmar Text"), ("Nkoo", "Ebrima"),
    ("Olck", "Nirmala UI"), ("Osma", "Ebrima"), ("Phag", "Phagspa"),
    ("Syrn", "Estrangelo Edessa"), ("Syrj", "Estrangelo Edessa"), ("Syre", "Estrangelo Edessa"),
    ("Sora", "Nirmala UI"), ("Tale", "Microsoft Tai Le"), ("Talu", "Microsoft New Tai Lue"),
    ("Tfng", "Ebrima"),
]


def theme_xml():
    def clr(tag, rgb):
        return f'<a:{tag}><a:srgbClr val="{rgb}"/></a:{tag}>'

    def fonts(kind, latin, cs):
        parts = [f'<a:{kind}Font><a:latin typeface="{latin}" panose="02020603050405020304"/>',
                 '<a:ea typeface=""/>', f'<a:cs typeface="{cs}"/>']
        for script, face in SCRIPT_FONTS_MAJOR:
            if script == "Arab":
                face = cs
            parts.append(f'<a:font script="{script}" typeface="{face}"/>')
        parts.append(f"</a:{kind}Font>")
        return "".join(parts)

    def grad(stops, ang):
        s = "".join(f'<a:gs pos="{pos}"><a:schemeClr val="phClr"><a:tint val="{tint}"/>'
                    f'<a:satMod val="{sat}"/></a:schemeClr></a:gs>' for pos, tint, sat in stops)
        return f'<a:gradFill rotWithShape="1"><a:gsLst>{s}</a:gsLst>' \
               f'<a:lin ang="{ang}" scaled="1"/></a:gradFill>'

    def line(w):
        return (f'<a:ln w="{w}" cap="flat" cmpd="sng" algn="ctr"><a:solidFill>'
                '<a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/>'
                '<a:miter lim="800000"/></a:ln>')

    def effect(blur, dist):
        return (f'<a:effectStyle><a:effectLst><a:outerShdw blurRad="{blur}" dist="{dist}" '
                'dir="5400000" algn="ctr" rotWithShape="0"><a:srgbClr val="000000">'
                '<a:alpha val="63000"/></a:srgbClr></a:outerShdw></a:effectLst>'
                '</a:effectStyle>')

    x = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n',
         f'<a:theme xmlns:a="{A_NS}" name="Midad Paper">',
         '<a:themeElements><a:clrScheme name="Midad Ink">',
         '<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1>',
         '<a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>',
         clr("dk2", "1F2A44"), clr("lt2", "EEE8DC"), clr("accent1", "800000"),
         clr("accent2", "002060"), clr("accent3", "6B7F3A"), clr("accent4", "BF8F00"),
         clr("accent5", "4E6E81"), clr("accent6", "7A4E7E"), clr("hlink", "002060"),
         clr("folHlink", "6B3E26"), "</a:clrScheme>",
         '<a:fontScheme name="Midad Naskh">',
         fonts("major", "Times New Roman", "Traditional Arabic"),
         fonts("minor", "Times New Roman", "Simplified Arabic"),
         "</a:fontScheme>", '<a:fmtScheme name="Midad Plain"><a:fillStyleLst>',
         '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>',
         grad([(0, 50000, 300000), (35000, 37000, 300000), (100000, 15000, 350000)], 16200000),
         grad([(0, 100000, 130000), (80000, 93000, 130000), (100000, 94000, 135000)], 16200000),
         "</a:fillStyleLst><a:lnStyleLst>", line(9525), line(25400), line(38100),
         "</a:lnStyleLst><a:effectStyleLst>", effect(40000, 20000), effect(40000, 23000),
         effect(57150, 19050), "</a:effectStyleLst><a:bgFillStyleLst>",
         '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>',
         grad([(0, 40000, 350000), (40000, 45000, 350000), (100000, 20000, 255000)], 5400000),
         grad([(0, 80000, 300000), (100000, 30000, 200000)], 5400000),
         "</a:bgFillStyleLst></a:fmtScheme></a:themeElements>",
         "<a:objectDefaults/><a:extraClrSchemeLst/></a:theme>"]
    return "".join(x).encode("utf-8")


def theme_data():
    rel_ns = "http://schemas.openxmlformats.org/package/2006/relationships"
    off_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    xml_head = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
    parts = [
        ("[Content_Types].xml", xml_head +
         '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Override PartName="/theme/theme/themeManager.xml" '
         'ContentType="application/vnd.openxmlformats-officedocument.themeManager+xml"/>'
         '<Override PartName="/theme/theme/theme1.xml" '
         'ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>'
         '<Default Extension="rels" '
         'ContentType="application/vnd.openxmlformats-package.relationships+xml"/></Types>'),
        ("_rels/.rels", xml_head + f'<Relationships xmlns="{rel_ns}"><Relationship Id="rId1" '
         f'Type="{off_ns}/officeDocument" Target="theme/theme/themeManager.xml"/>'
         "</Relationships>"),
        ("theme/theme/themeManager.xml", xml_head + f'<a:themeManager xmlns:a="{A_NS}"/>'),
        ("theme/theme/theme1.xml", theme_xml()),
        ("theme/theme/_rels/themeManager.xml.rels", xml_head +
         f'<Relationships xmlns="{rel_ns}"><Relationship Id="rId1" Type="{off_ns}/theme" '
         'Target="theme1.xml"/></Relationships>'),
    ]
    buf = io.BytesIO()
    # Stored, not deflated: the bytes must not depend on the zlib build.
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_STORED) as z:
        for name, content in parts:
            zi = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            zi.create_system = 0
            zi.external_attr = 0
            z.writestr(zi, content if isinstance(content, bytes) else content.encode("utf-8"))
    return buf.getvalue()


def color_scheme_mapping():
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
            '<w:clrSchemeMapping xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/'
            '2006/main" bg1="light1" t1="dark1" bg2="light2" t2="dark2" accent1="accent1" '
            'accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" '
            'accent6="accent6" hyperlink="hyperlink" followedHyperlink="followedHyperlink"/>'
            ).encode("utf-8")


def latent_style_entries():
    q, h, u = "\\lsdqformat1 ", "\\lsdsemihidden1 ", "\\lsdunhideused1 "
    names = [("Normal", q, 0), ]
    names += [("heading %d" % i, ("" if i == 1 else h + u) + q, 9) for i in range(1, 10)]
    names += [("index %d" % i, h + u, None) for i in range(1, 10)]
    names += [("toc %d" % i, h + u, 39) for i in range(1, 10)]
    names += [(n, h + u, None) for n in (
        "Normal Indent", "footnote text", "annotation text", "header", "footer",
        "index heading")]
    names += [("caption", h + u + q, 35)]
    names += [(n, h + u, None) for n in (
        "table of figures", "envelope address", "envelope return", "footnote reference",
        "annotation reference", "line number", "page number", "endnote reference",
        "endnote text", "table of authorities", "macro", "toa heading", "List",
        "List Bullet", "List Number", "List 2", "List 3", "List 4", "List 5",
        "List Bullet 2", "List Bullet 3", "List Bullet 4", "List Bullet 5", "List Number 2",
        "List Number 3", "List Number 4", "List Number 5")]
    names += [("Title", q, 10)]
    names += [(n, h + u, None) for n in ("Closing", "Signature")]
    names += [("Default Paragraph Font", h + u, 1)]
    names += [(n, h + u, None) for n in (
        "Body Text", "Body Text Indent", "List Continue", "List Continue 2", "List Continue 3",
        "List Continue 4", "List Continue 5", "Message Header")]
    names += [("Subtitle", q, 11)]
    names += [(n, h + u, None) for n in (
        "Salutation", "Date", "Body Text First Indent", "Body Text First Indent 2",
        "Note Heading", "Body Text 2", "Body Text 3", "Body Text Indent 2",
        "Body Text Indent 3", "Block Text", "Hyperlink", "FollowedHyperlink")]
    names += [("Strong", q, 22), ("Emphasis", q, 20)]
    names += [(n, h + u, None) for n in (
        "Document Map", "Plain Text", "E-mail Signature", "HTML Top of Form",
        "HTML Bottom of Form", "Normal (Web)", "HTML Acronym", "HTML Address", "HTML Cite",
        "HTML Code", "HTML Definition", "HTML Keyboard", "HTML Preformatted", "HTML Sample",
        "HTML Typewriter", "HTML Variable", "Normal Table", "annotation subject",
        "No List", "Outline List 1", "Outline List 2", "Outline List 3", "Balloon Text")]
    names += [("Table Grid", "", 39), ("Placeholder Text", h, None), ("No Spacing", q, 1)]
    accents = [""] + [" Accent %d" % i for i in range(1, 7)]
    classic = ["Light Shading", "Light List", "Light Grid", "Medium Shading 1",
               "Medium Shading 2", "Medium List 1", "Medium List 2", "Medium Grid 1",
               "Medium Grid 2", "Medium Grid 3", "Dark List", "Colorful Shading",
               "Colorful List", "Colorful Grid"]
    for a in accents:
        for i, c in enumerate(classic):
            names.append((c + a, "", 60 + i))
        if a == " Accent 1":
            names += [("Revision", h, None), ("List Paragraph", q, 34), ("Quote", q, 29),
                      ("Intense Quote", q, 30)]
    names += [("Subtle Emphasis", q, 19), ("Intense Emphasis", q, 21),
              ("Subtle Reference", q, 31), ("Intense Reference", q, 32),
              ("Book Title", q, 33), ("Bibliography", h + u, 37), ("TOC Heading", h + u + q, 39),
              ("Plain Table 1", "", 41), ("Plain Table 2", "", 42), ("Plain Table 3", "", 43),
              ("Plain Table 4", "", 44), ("Plain Table 5", "", 45), ("Grid Table Light", "", 40)]
    modern = ["1 Light", "2", "3", "4", "5 Dark", "6 Colorful", "7 Colorful"]
    for family in ("Grid Table", "List Table"):
        for a in accents:
            for i, m in enumerate(modern):
                names.append(("%s %s%s" % (family, m, a), "", 46 + i))
    names += [(n, h + u, None) for n in ("Mention", "Smart Hyperlink", "Hashtag",
                                         "Unresolved Mention", "Smart Link")]
    out = []
    for name, flags, prio in names:
        p = "\\lsdpriority%d " % prio if prio is not None else ""
        out.append(flags + p + "\\lsdlocked0 " + name + ";")
    return out


def data_store(rng, chapter_title, book):
    """A compound file holding one custom data item, as a word processor keeps
    it for bibliography sources, wrapped in the small header it writes."""
    guid = "{%08X-%04X-%04X-%04X-%012X}" % (rng.getrandbits(32), rng.getrandbits(16),
                                           rng.getrandbits(16), rng.getrandbits(16),
                                           rng.getrandbits(48))
    bib = "http://schemas.openxmlformats.org/officeDocument/2006/bibliography"
    src = []
    names = [escape(n) for n in book.author.split()] or [""]
    for tag, title, year in (("Qir1", escape(book.title), "2024"),
                             ("Qir2", escape(chapter_title), "2024")):
        src.append(f"<b:Source><b:Tag>{tag}</b:Tag><b:SourceType>Book</b:SourceType>"
                   f"<b:Guid>{guid}</b:Guid><b:Author><b:Author><b:NameList><b:Person>"
                   f"<b:Last>{names[-1]}</b:Last><b:First>{names[0]}</b:First>"
                   f"</b:Person></b:NameList></b:Author></b:Author><b:Title>{title}</b:Title>"
                   f"<b:Year>{year}</b:Year><b:Publisher>{escape(book.publisher)}</b:Publisher>"
                   f"<b:RefOrder>{len(src) + 1}</b:RefOrder></b:Source>")
    item = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            f'<b:Sources SelectedStyle="" StyleName="" xmlns:b="{bib}" xmlns="{bib}">'
            + "".join(src) + "</b:Sources>\r\n").encode("utf-8")
    props = ('<?xml version="1.0" encoding="UTF-8" standalone="no"?>\r\n'
             f'<ds:datastoreItem ds:itemID="{guid}" xmlns:ds="http://schemas.openxmlformats.org/'
             'officeDocument/2006/customXml"><ds:schemaRefs><ds:schemaRef ds:uri="'
             f'{bib}"/></ds:schemaRefs></ds:datastoreItem>').encode("utf-8")

    SECT, MINI = 512, 64
    FREE, END, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD

    def pad(b, n):
        return b + b"\0" * (-len(b) % n)

    streams = [("Item", item), ("Properties", props)]
    mini = b""
    minifat = []
    starts = []
    for _, data in streams:
        start = len(mini) // MINI
        n = -(-len(data) // MINI)
        starts.append(start)
        minifat += [start + k + 1 for k in range(n - 1)] + [END]
        mini += pad(data, MINI)
    minifat += [FREE] * (-len(minifat) % (SECT // 4))
    minifat_bytes = struct.pack("<%dI" % len(minifat), *minifat)
    n_minifat = len(minifat_bytes) // SECT
    mini_sectors = -(-len(mini) // SECT)
    # Sector map: 0 FAT, 1 directory, then the mini FAT, then the mini stream.
    first_minifat = 2
    first_mini = first_minifat + n_minifat
    total = first_mini + mini_sectors
    fat = [FATSECT, END]
    fat += [first_minifat + k + 1 for k in range(n_minifat - 1)] + [END]
    fat += [first_mini + k + 1 for k in range(mini_sectors - 1)] + [END]
    fat += [FREE] * (SECT // 4 - len(fat))
    filetime = 132000000000000000 + rng.getrandbits(40)

    def dirent(name, typ, color, left, right, child, start, size, clsid=b"\0" * 16, ts=0):
        n = (name + "\0").encode("utf-16-le") if name else b""
        return (n.ljust(64, b"\0") + struct.pack("<HBBIII", len(n), typ, color, left, right,
                                                  child)
                + clsid + struct.pack("<IQQIQ", 0, ts, ts, start, size))

    clsid = bytes(rng.getrandbits(8) for _ in range(16))
    dirs = (dirent("Root Entry", 5, 1, FREE, FREE, 1, first_mini, len(mini), clsid, filetime)
            + dirent("Item", 2, 1, FREE, 2, FREE, starts[0], len(item))
            + dirent("Properties", 2, 0, FREE, FREE, FREE, starts[1], len(props))
            + dirent("", 0, 0, FREE, FREE, FREE, 0, 0))
    header = (bytes.fromhex("d0cf11e0a1b11ae1") + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, first_minifat, n_minifat, END, 0)
              + struct.pack("<I", 0) + b"\xff" * (108 * 4))
    cfb = (header + struct.pack("<128I", *fat) + pad(dirs, SECT) + minifat_bytes
           + pad(mini, SECT))
    assert len(cfb) == SECT * (total + 1)
    cls = b"Midad.DataStore.1\0"
    return (struct.pack("<II", 0x0501, 2) + struct.pack("<I", len(cls)) + cls
            + struct.pack("<II", 0, len(cfb)) + cfb)


# ---------------------------------------------------------------------------

def check_rtf(data):
    """Refuses to write a file the reader could not take as it is."""
    if not data.startswith(b"{\\rtf1\\adeflang1025\\ansi\\ansicpg1256"):
        raise AssertionError("bad document start")
    if any(b > 127 for b in data):
        raise AssertionError("non-ASCII byte in output")
    if data.replace(b"\r\n", b"").count(b"\r") or data.replace(b"\r\n", b"").count(b"\n"):
        raise AssertionError("bare CR or LF in output")
    text = data.decode("ascii")
    if max(len(l) for l in text.split("\r\n")) > MAX_LINE:
        raise AssertionError("overlong line")
    if re.search(r"\\u-?\d|\\bin|\\pict|\\object", text):
        raise AssertionError("forbidden control word in output")
    depth = 0
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            i += 2
            continue
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0 and i != len(text) - 1:
                raise AssertionError("text after the closing brace")
        if depth < 0:
            raise AssertionError("unbalanced braces")
        i += 1
    if depth != 0:
        raise AssertionError("unbalanced braces")


def chapter_number(path):
    m = re.search(r"chapter(\d+)\.txt$", str(path))
    return int(m.group(1)) if m else None


def render_source(text, name, chapter, book=QUILLMERE):
    """The RTF bytes of a chapter source held in memory; `name` is what messages call it."""
    blocks, notes = parse_source(text, name)
    return ChapterWriter(blocks, notes, chapter, name, book).render()


def generate(src, dst, chapter=None, book=QUILLMERE, check=False):
    """Writes the chapter's RTF and returns its size; with check, writes nothing and returns
    whether dst already holds exactly those bytes."""
    src = pathlib.Path(src)
    if chapter is None:
        chapter = chapter_number(src)
        if chapter is None:
            raise SourceError(f"{src}: cannot tell the chapter number; use --chapter")
    try:
        text = src.read_bytes().decode("utf-8")
    except UnicodeDecodeError as e:
        raise SourceError(f"{src.name}: not UTF-8 (byte {e.start})")
    data = render_source(text, src.name, chapter, book)
    dst = pathlib.Path(dst)
    if check:
        return dst.exists() and dst.read_bytes() == data
    dst.parent.mkdir(parents=True, exist_ok=True)
    dst.write_bytes(data)
    return len(data)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Chapter source to word-processor RTF.")
    ap.add_argument("source", nargs="?")
    ap.add_argument("output", nargs="?")
    ap.add_argument("--chapter", type=int, help="chapter number (default: from the file name)")
    ap.add_argument("--all", action="store_true",
                    help="regenerate resources/RTF/TRIALn.rtf from each resources/text/chaptern.txt")
    ap.add_argument("--root", default=str(REPO_ROOT), help="repository root for --all")
    ap.add_argument("--check", action="store_true",
                    help="compare with the stored RTF instead of writing it")
    ap.add_argument("--book-title", help="the book's title in the document information")
    ap.add_argument("--book-subtitle", default="", help="its subtitle")
    ap.add_argument("--author", help="the book's author")
    ap.add_argument("--publisher", help="the book's publisher")
    args = ap.parse_args(argv)
    book = QUILLMERE
    if args.book_title or args.author or args.publisher:
        if not (args.book_title and args.author and args.publisher):
            ap.error("--book-title, --author and --publisher go together")
        book = Book(args.book_title, args.book_subtitle, args.author, args.publisher, "")
    try:
        if args.all:
            if args.source or args.output:
                ap.error("--all takes no file arguments")
            root = pathlib.Path(args.root)
            sources = sorted((root / "resources" / "text").glob("chapter*.txt"),
                             key=lambda p: chapter_number(p) or 0)
            sources = [p for p in sources if chapter_number(p)]
            if not sources:
                raise SourceError(f"no chapter sources under {root / 'resources' / 'text'}")
            stale = []
            for p in sources:
                n = chapter_number(p)
                dst = root / "resources" / "RTF" / ("TRIAL%d.rtf" % n)
                if args.check:
                    if not generate(p, dst, n, check=True):
                        stale.append(dst)
                    continue
                size = generate(p, dst, n)
                print(f"{p.relative_to(root)} -> {dst.relative_to(root)} ({size} bytes)")
            for dst in stale:
                print(f"rtfgen: {dst} is out of date", file=sys.stderr)
            if stale:
                return 1
        else:
            if not (args.source and args.output):
                ap.error("give a source and an output, or --all")
            if args.check:
                if not generate(args.source, args.output, args.chapter, book, check=True):
                    print(f"rtfgen: {args.output} is out of date", file=sys.stderr)
                    return 1
                return 0
            size = generate(args.source, args.output, args.chapter, book)
            print(f"{args.source} -> {args.output} ({size} bytes)")
    except SourceError as e:
        print(f"rtfgen: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
