#!/usr/bin/env python3
"""Builds the reader's three information pages, resources/HTM/FIRST1.htm to FIRST3.htm.

The pages are stored the way a word processor saves a document as a web page: an HTML 4
document in Windows-1256 with CR LF line ends, the processor's namespaces and conditional
comments (document properties, settings, latent styles), elements of its own namespace
that show nothing, two style blocks, and three links to companion files that are never
shipped. The web view of the reader only needs the HTML and the CSS; the rest is there so
that the pages look like what the book's publisher actually hands over.

The authored text is kept beside this script, in UTF-8, one file per page (first1.txt to
first3.txt), in a small line format:

  # text        page title: centred, large, deep red, with a rule below
  = text        subtitle under the title: centred, muted
  ## text       section heading: centred, deep red
  ### text      minor heading: right-aligned, bold
  > text        quotation: centred, indented on both sides
  + text        numbered list item; consecutive items form one list
  | a | b |     table row; the first row of a table is its heading row
  ~ text        closing line: centred, small
  other text    one body paragraph, right-aligned

Lines are separated by blank lines except inside a list or a table. **text** is bold in
any of them. Only characters that Windows-1256 encodes are accepted, and of those only
the Arabic letters and marks, Latin digits, ASCII and the Arabic punctuation; anything
else stops the build with the offending line.

Usage:
  pagegen.py            write the pages into resources/HTM of this repository
  pagegen.py --out DIR  write them into DIR
  pagegen.py --check    compare the pages with the stored ones; exit 1 when they differ
  pagegen.py --sources A B C --publisher P --out DIR
                        the pages of another book from its three sources, in this order: the
                        author, the publisher, the publisher's list; P signs the documents
"""

import argparse
import html
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parent.parent
DEFAULT_OUT = REPO / "resources" / "HTM"

# Per-page document properties; fixed so that the output is the same at every run.
PAGES = [
    dict(number=1, source="first1.txt", created="2014-01-12T08:20:00Z",
         saved="2014-02-03T10:41:00Z", revision=14, edit_minutes=611, pages=5),
    dict(number=2, source="first2.txt", created="2014-01-19T09:05:00Z",
         saved="2014-02-03T11:02:00Z", revision=11, edit_minutes=538, pages=5),
    dict(number=3, source="first3.txt", created="2014-01-26T07:48:00Z",
         saved="2015-12-14T09:30:00Z", revision=23, edit_minutes=447, pages=4),
]

AUTHOR = "مؤسسة المِداد"
LAST_AUTHOR = "قسم التحرير"
COMPANY = "مؤسسة المِداد للثقافة والنشر"

FONT_STACK = '"Traditional Arabic","Simplified Arabic","Amiri",serif'
INK = "#2B2118"
RED = "#8B1E1E"
MUTED = "#6B5440"
PAGE = "#FBF6EA"
RULE = "#BFA97F"
HEAD_SHADE = "#EADBBE"
ROW_LIGHT = "#FFFBF2"
ROW_SHADE = "#F3E8D2"

# Table columns of page 3: relative width and alignment, by position.
COLUMNS = [(7, "center"), (38, "right"), (30, "right"), (9, "center"), (16, "center")]

WRAP = 76


def allowed(ch):
    code = ord(ch)
    return (
        0x20 <= code <= 0x7E
        or 0x0621 <= code <= 0x063A
        or 0x0641 <= code <= 0x0652
        or ch in "\u060C\u061B\u061F\u00AB\u00BB"
    )


class SourceError(Exception):
    pass


def check_text(path, lineno, text):
    for ch in text:
        if not allowed(ch):
            raise SourceError(f"{path.name}:{lineno}: character U+{ord(ch):04X} is not allowed")
    try:
        text.encode("cp1256")
    except UnicodeEncodeError as e:
        raise SourceError(f"{path.name}:{lineno}: not encodable in Windows-1256: {e}")


def parse(path):
    """Reads a page source into a list of blocks (kind, payload)."""
    blocks = []
    for lineno, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.rstrip()
        if not line:
            continue
        check_text(path, lineno, line)
        for prefix, kind in (("### ", "h3"), ("## ", "h2"), ("# ", "title"), ("= ", "subtitle"),
                             ("> ", "quote"), ("+ ", "item"), ("~ ", "closing")):
            if line.startswith(prefix):
                text = line[len(prefix):].strip()
                if kind == "item" and blocks and blocks[-1][0] == "list":
                    blocks[-1][1].append(text)
                elif kind == "item":
                    blocks.append(("list", [text]))
                else:
                    blocks.append((kind, text))
                break
        else:
            if line.startswith("|"):
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                if len(cells) != len(COLUMNS):
                    raise SourceError(f"{path.name}:{lineno}: a row needs {len(COLUMNS)} cells")
                if blocks and blocks[-1][0] == "table":
                    blocks[-1][1].append(cells)
                else:
                    blocks.append(("table", [cells]))
            else:
                blocks.append(("para", line.strip()))
    if not blocks or blocks[0][0] != "title":
        raise SourceError(f"{path.name}: the first line must be the page title")
    return blocks


def plain(text):
    return text.replace("**", "")


def runs(text):
    """Splits inline text into (bold, chunk) pieces at the ** marks."""
    parts = text.split("**")
    if len(parts) % 2 == 0:
        raise SourceError(f"unbalanced ** in: {text}")
    return [(i % 2 == 1, p) for i, p in enumerate(parts) if p]


def spans(chunk, size):
    """Renders one run as the processor does: Arabic text and Latin number runs in spans of
    their own language, numbers kept left to right."""
    out = []
    for piece in re.split(r"([0-9]+)", chunk):
        if not piece:
            continue
        if piece.isdigit():
            out.append(f"<span lang=EN-US dir=LTR style='mso-bidi-font-size:{size}'>{piece}</span>")
        else:
            out.append(f"<span lang=AR-SA style='mso-bidi-font-size:{size}'>"
                       f"{html.escape(piece, quote=False)}</span>")
    return "".join(out)


def inline(text, size):
    out = []
    for bold, chunk in runs(text):
        body = spans(chunk, size)
        out.append(f"<b style='mso-bidi-font-weight:normal'>{body}</b>" if bold else body)
    return "".join(out)


def para(cls, text, size, extra=""):
    return (f"<p class={cls} dir=RTL{extra}>{inline(text, size)}"
            f"<span lang=AR-SA style='mso-bidi-font-size:{size}'><o:p></o:p></span></p>")


def render_list(items, list_id):
    out = []
    for n, text in enumerate(items, 1):
        if len(items) == 1:
            cls = "MsoListParagraph"
        elif n == 1:
            cls = "MsoListParagraphCxSpFirst"
        elif n == len(items):
            cls = "MsoListParagraphCxSpLast"
        else:
            cls = "MsoListParagraphCxSpMiddle"
        # The spacer fills the hanging indent after the number, so wider numbers get less.
        pad = "&nbsp;" * (5 if n < 10 else 1)
        marker = (f"<![if !supportLists]><span lang=EN-US style='mso-bidi-font-size:14.0pt'>"
                  f"<span style='mso-list:Ignore'>{n}.<span style='font:7.0pt \"Times New Roman\"'>"
                  f"{pad} </span></span></span><![endif]>")
        out.append(f"<p class={cls} dir=RTL style='mso-list:l{list_id} level1 lfo{list_id + 1}'>"
                   f"{marker}{inline(text, '14.0pt')}"
                   f"<span lang=AR-SA style='mso-bidi-font-size:14.0pt'><o:p></o:p></span></p>")
    return out


def cell(text, width, align, shade, heading, first_col, row_flags):
    border = f"solid {RULE} 1.0pt"
    # The first cell of a right-to-left row is the rightmost one; the others share its edge.
    style = [f"width:{width}.0%", f"border:{border}"]
    if not row_flags["first"]:
        style.append("border-top:none")
    if not first_col:
        style.append("border-right:none")
    style += [f"mso-border-alt:solid {RULE} .75pt", f"background:{shade}",
              "padding:2.0pt 5.0pt 2.0pt 5.0pt"]
    cls = "TableHeading" if heading else "TableText"
    content = inline(f"**{text}**" if heading else text, "12.0pt")
    return (f"  <td width=\"{width}%\" valign=top style='{';'.join(style)}'>\n"
            f"  <p class={cls} align={align} dir=RTL style='text-align:{align}'>{content}"
            f"<span lang=AR-SA style='mso-bidi-font-size:12.0pt'><o:p></o:p></span></p>\n"
            f"  </td>")


def render_table(rows):
    out = [
        "<div align=center dir=RTL>",
        "",
        "<table class=MsoTableGrid dir=rtl border=1 cellspacing=0 cellpadding=0 width=\"100%\""
        f" style='width:100.0%;border-collapse:collapse;border:none;mso-border-alt:solid {RULE} .75pt;"
        "mso-yfti-tbllook:1184;mso-table-dir:bidi;mso-padding-alt:2.0pt 5.0pt 2.0pt 5.0pt'>",
    ]
    for i, cells in enumerate(rows):
        heading = i == 0
        shade = HEAD_SHADE if heading else (ROW_SHADE if i % 2 == 0 else ROW_LIGHT)
        flags = ["mso-yfti-irow:%d" % i]
        if i == 0:
            flags.append("mso-yfti-firstrow:yes")
        if i == len(rows) - 1:
            flags.append("mso-yfti-lastrow:yes")
        if heading:
            flags.append("page-break-inside:avoid")
        out.append(f" <tr style='{';'.join(flags)}'>")
        for c, text in enumerate(cells):
            width, align = COLUMNS[c]
            align = "center" if heading else align
            out.append(cell(text, width, align, shade, heading, c == 0, {"first": i == 0}))
        out.append(" </tr>")
    out += ["</table>", "", "</div>"]
    return out


def render_body(blocks):
    out = []
    list_id = 0
    for kind, payload in blocks:
        if kind == "title":
            out += [f"<div style='mso-element:para-border-div;border:none;border-bottom:double {RED} 2.25pt;",
                    "padding:0cm 0cm 3.0pt 0cm'>", "",
                    para("MsoTitle", payload, "24.0pt", " align=center style='text-align:center'"),
                    "", "</div>"]
        elif kind == "subtitle":
            out.append(para("MsoSubtitle", payload, "13.0pt", " align=center style='text-align:center'"))
        elif kind == "h2":
            out.append(f"<h2 dir=RTL>{inline(payload, '17.0pt')}</h2>")
        elif kind == "h3":
            out.append(f"<h3 dir=RTL>{inline(payload, '15.0pt')}</h3>")
        elif kind == "quote":
            out.append(para("MsoQuote", payload, "15.0pt", " align=center style='text-align:center'"))
        elif kind == "closing":
            out.append(para("MsoClosing", payload, "11.0pt", " align=center style='text-align:center'"))
        elif kind == "list":
            out += render_list(payload, list_id)
            list_id += 1
        elif kind == "table":
            out += render_table(payload)
        else:
            out.append(para("MsoNormal", payload, "14.0pt", " style='text-align:right'"))
        out.append("")
    return out, list_id


def wrap(line, width=WRAP):
    """Breaks a long line at spaces, as the processor's export does. A space may only become a
    line end where that changes nothing: in text, between attributes of a tag, or between the
    tokens of a single-quoted style value, never inside a string of that value, inside a
    double-quoted value or inside a declaration."""
    if len(line) <= width:
        return [line]
    breaks = []
    in_tag = False
    quote = None
    inner = False
    decl = False
    for i, ch in enumerate(line):
        if in_tag:
            if quote == "'":
                if ch == '"':
                    inner = not inner
                elif ch == "'" and not inner:
                    quote = None
                elif ch == " " and not inner and not decl:
                    breaks.append(i)
            elif quote:
                if ch == quote:
                    quote = None
            elif ch in "'\"":
                quote = ch
            elif ch == ">":
                in_tag = False
                decl = False
            elif ch == " " and not decl:
                breaks.append(i)
        elif ch == "<":
            in_tag = True
            decl = line.startswith("<!", i)
        elif ch == " ":
            breaks.append(i)
    lines = []
    start = 0
    last = None
    for b in breaks:
        if b - start > width and last is not None:
            lines.append(line[start:last])
            start = last + 1
        last = b
    if len(line) - start > width and last is not None and last >= start:
        lines.append(line[start:last])
        start = last + 1
    lines.append(line[start:])
    return lines


def words(blocks):
    text = []
    for kind, payload in blocks:
        if kind == "list":
            text += payload
        elif kind == "table":
            text += [c for row in payload for c in row]
        else:
            text.append(payload)
    return [w for t in text for w in plain(t).split()]


FONT_FACES = """\
 /* Font Definitions */
 @font-face
	{font-family:"Cambria Math";
	panose-1:2 4 5 3 5 4 6 3 2 4;
	mso-font-charset:1;
	mso-generic-font-family:roman;
	mso-font-format:other;
	mso-font-pitch:variable;
	mso-font-signature:0 0 0 0 0 0;}
 @font-face
	{font-family:"Traditional Arabic";
	panose-1:2 2 6 3 5 4 5 2 3 4;
	mso-font-charset:178;
	mso-generic-font-family:roman;
	mso-font-pitch:variable;
	mso-font-signature:24577 -2147483648 8 0 64 0;}
 @font-face
	{font-family:"Simplified Arabic";
	panose-1:2 2 6 3 5 4 5 2 3 4;
	mso-font-charset:178;
	mso-generic-font-family:roman;
	mso-font-pitch:variable;
	mso-font-signature:8193 -2147483648 8 0 64 0;}
 @font-face
	{font-family:Amiri;
	mso-font-alt:"Traditional Arabic";
	mso-font-charset:178;
	mso-generic-font-family:roman;
	mso-font-pitch:variable;
	mso-font-signature:8195 -2147483648 8 0 65 0;}"""


def style_definitions(lists):
    common = f"""direction:rtl;
	unicode-bidi:embed;
	font-family:{FONT_STACK};
	mso-fareast-font-family:"Times New Roman";
	mso-bidi-language:AR-SA;"""
    body = f"""\
 /* Style Definitions */
 p.MsoNormal, li.MsoNormal, div.MsoNormal
	{{mso-style-unhide:no;
	mso-style-qformat:yes;
	mso-style-parent:"";
	margin-top:0cm;
	margin-right:0cm;
	margin-bottom:7.0pt;
	margin-left:0cm;
	text-align:right;
	line-height:150%;
	mso-pagination:widow-orphan;
	font-size:14.0pt;
	mso-bidi-font-size:14.0pt;
	{common}
	color:{INK};}}
 h2
	{{mso-style-priority:9;
	mso-style-unhide:no;
	mso-style-qformat:yes;
	mso-style-link:"Heading 2 Char";
	mso-style-next:Normal;
	margin-top:16.0pt;
	margin-right:0cm;
	margin-bottom:6.0pt;
	margin-left:0cm;
	text-align:center;
	line-height:130%;
	mso-pagination:widow-orphan lines-together;
	page-break-after:avoid;
	mso-outline-level:2;
	font-size:17.0pt;
	mso-bidi-font-size:17.0pt;
	{common}
	color:{RED};
	font-weight:bold;}}
 h3
	{{mso-style-priority:9;
	mso-style-unhide:no;
	mso-style-qformat:yes;
	mso-style-link:"Heading 3 Char";
	mso-style-next:Normal;
	margin-top:10.0pt;
	margin-right:0cm;
	margin-bottom:3.0pt;
	margin-left:0cm;
	text-align:right;
	line-height:130%;
	mso-pagination:widow-orphan lines-together;
	page-break-after:avoid;
	mso-outline-level:3;
	font-size:15.0pt;
	mso-bidi-font-size:15.0pt;
	{common}
	color:{RED};
	font-weight:bold;}}
 p.MsoTitle, li.MsoTitle, div.MsoTitle
	{{mso-style-priority:10;
	mso-style-unhide:no;
	mso-style-qformat:yes;
	mso-style-link:"Title Char";
	mso-style-next:Normal;
	margin-top:6.0pt;
	margin-right:0cm;
	margin-bottom:2.0pt;
	margin-left:0cm;
	text-align:center;
	line-height:140%;
	mso-pagination:widow-orphan;
	font-size:24.0pt;
	mso-bidi-font-size:24.0pt;
	{common}
	color:{RED};
	mso-font-kerning:14.0pt;
	font-weight:bold;}}
 p.MsoSubtitle, li.MsoSubtitle, div.MsoSubtitle
	{{mso-style-priority:11;
	mso-style-unhide:no;
	mso-style-qformat:yes;
	mso-style-link:"Subtitle Char";
	mso-style-next:Normal;
	margin-top:8.0pt;
	margin-right:24.0pt;
	margin-bottom:14.0pt;
	margin-left:24.0pt;
	text-align:center;
	line-height:140%;
	mso-pagination:widow-orphan;
	font-size:13.0pt;
	mso-bidi-font-size:13.0pt;
	{common}
	color:{MUTED};}}
 p.MsoQuote, li.MsoQuote, div.MsoQuote
	{{mso-style-priority:29;
	mso-style-unhide:no;
	mso-style-qformat:yes;
	mso-style-link:"Quote Char";
	mso-style-next:Normal;
	margin-top:10.0pt;
	margin-right:48.0pt;
	margin-bottom:12.0pt;
	margin-left:48.0pt;
	text-align:center;
	line-height:150%;
	mso-pagination:widow-orphan;
	border:none;
	mso-border-top-alt:solid {RULE} .75pt;
	font-size:15.0pt;
	mso-bidi-font-size:15.0pt;
	{common}
	color:{RED};}}
 p.MsoClosing, li.MsoClosing, div.MsoClosing
	{{mso-style-priority:99;
	mso-style-link:"Closing Char";
	margin-top:18.0pt;
	margin-right:0cm;
	margin-bottom:6.0pt;
	margin-left:0cm;
	text-align:center;
	line-height:130%;
	mso-pagination:widow-orphan;
	font-size:11.0pt;
	mso-bidi-font-size:11.0pt;
	{common}
	color:{RED};}}
 p.MsoListParagraph, li.MsoListParagraph, div.MsoListParagraph
	{{mso-style-priority:34;
	mso-style-unhide:no;
	mso-style-qformat:yes;
	margin-top:0cm;
	margin-right:36.0pt;
	margin-bottom:7.0pt;
	margin-left:0cm;
	text-align:right;
	text-indent:-18.0pt;
	line-height:150%;
	mso-pagination:widow-orphan;
	font-size:14.0pt;
	mso-bidi-font-size:14.0pt;
	{common}
	color:{INK};}}
 p.MsoListParagraphCxSpFirst, li.MsoListParagraphCxSpFirst, div.MsoListParagraphCxSpFirst
	{{mso-style-priority:34;
	mso-style-unhide:no;
	mso-style-qformat:yes;
	mso-style-type:export-only;
	margin-top:0cm;
	margin-right:36.0pt;
	margin-bottom:3.0pt;
	margin-left:0cm;
	mso-add-space:auto;
	text-align:right;
	text-indent:-18.0pt;
	line-height:150%;
	mso-pagination:widow-orphan;
	font-size:14.0pt;
	mso-bidi-font-size:14.0pt;
	{common}
	color:{INK};}}
 p.MsoListParagraphCxSpMiddle, li.MsoListParagraphCxSpMiddle, div.MsoListParagraphCxSpMiddle
	{{mso-style-priority:34;
	mso-style-unhide:no;
	mso-style-qformat:yes;
	mso-style-type:export-only;
	margin-top:0cm;
	margin-right:36.0pt;
	margin-bottom:3.0pt;
	margin-left:0cm;
	mso-add-space:auto;
	text-align:right;
	text-indent:-18.0pt;
	line-height:150%;
	mso-pagination:widow-orphan;
	font-size:14.0pt;
	mso-bidi-font-size:14.0pt;
	{common}
	color:{INK};}}
 p.MsoListParagraphCxSpLast, li.MsoListParagraphCxSpLast, div.MsoListParagraphCxSpLast
	{{mso-style-priority:34;
	mso-style-unhide:no;
	mso-style-qformat:yes;
	mso-style-type:export-only;
	margin-top:0cm;
	margin-right:36.0pt;
	margin-bottom:9.0pt;
	margin-left:0cm;
	mso-add-space:auto;
	text-align:right;
	text-indent:-18.0pt;
	line-height:150%;
	mso-pagination:widow-orphan;
	font-size:14.0pt;
	mso-bidi-font-size:14.0pt;
	{common}
	color:{INK};}}
 p.TableText, li.TableText, div.TableText
	{{mso-style-name:"Table Text";
	mso-style-unhide:no;
	mso-style-qformat:yes;
	margin:0cm;
	margin-bottom:.0001pt;
	text-align:right;
	line-height:125%;
	mso-pagination:widow-orphan;
	font-size:12.0pt;
	mso-bidi-font-size:12.0pt;
	{common}
	color:{INK};}}
 p.TableHeading, li.TableHeading, div.TableHeading
	{{mso-style-name:"Table Heading";
	mso-style-unhide:no;
	mso-style-qformat:yes;
	mso-style-parent:"Table Text";
	margin:0cm;
	margin-bottom:.0001pt;
	text-align:center;
	line-height:125%;
	mso-pagination:widow-orphan;
	page-break-after:avoid;
	font-size:12.0pt;
	mso-bidi-font-size:12.0pt;
	{common}
	color:{RED};
	font-weight:bold;}}
 span.Heading2Char
	{{mso-style-name:"Heading 2 Char";
	mso-style-priority:9;
	mso-style-unhide:no;
	mso-style-locked:yes;
	mso-style-link:"Heading 2";
	mso-bidi-font-size:17.0pt;
	color:{RED};
	font-weight:bold;}}
 span.Heading3Char
	{{mso-style-name:"Heading 3 Char";
	mso-style-priority:9;
	mso-style-unhide:no;
	mso-style-locked:yes;
	mso-style-link:"Heading 3";
	mso-bidi-font-size:15.0pt;
	color:{RED};
	font-weight:bold;}}
 .MsoChpDefault
	{{mso-style-type:export-only;
	mso-default-props:yes;
	font-family:{FONT_STACK};
	mso-bidi-language:AR-SA;}}
 .MsoPapDefault
	{{mso-style-type:export-only;
	margin-bottom:7.0pt;
	line-height:150%;}}
 @page WordSection1
	{{size:595.3pt 841.9pt;
	margin:72.0pt 72.0pt 72.0pt 72.0pt;
	mso-header-margin:35.4pt;
	mso-footer-margin:35.4pt;
	mso-paper-source:0;
	mso-gutter-direction:rtl;}}
 div.WordSection1
	{{page:WordSection1;
	margin:0cm;
	padding:10.0pt 20.0pt 16.0pt 20.0pt;}}
 body
	{{margin:0cm;
	background:{PAGE};
	color:{INK};}}
 table.MsoNormalTable
	{{mso-style-name:"Table Normal";
	mso-tstyle-rowband-size:0;
	mso-tstyle-colband-size:0;
	mso-style-noshow:yes;
	mso-style-priority:99;
	mso-style-parent:"";
	mso-padding-alt:0cm 5.4pt 0cm 5.4pt;
	mso-para-margin:0cm;
	mso-para-margin-bottom:.0001pt;
	mso-pagination:widow-orphan;
	font-size:12.0pt;
	font-family:{FONT_STACK};
	mso-bidi-language:AR-SA;}}
 table.MsoTableGrid
	{{mso-style-name:"Table Grid";
	mso-tstyle-rowband-size:0;
	mso-tstyle-colband-size:0;
	mso-style-priority:59;
	mso-style-unhide:no;
	border:solid {RULE} 1.0pt;
	mso-border-alt:solid {RULE} .75pt;
	mso-padding-alt:2.0pt 5.0pt 2.0pt 5.0pt;
	mso-border-insideh:.75pt solid {RULE};
	mso-border-insidev:.75pt solid {RULE};
	mso-para-margin:0cm;
	mso-para-margin-bottom:.0001pt;
	mso-pagination:widow-orphan;
	font-size:12.0pt;
	font-family:{FONT_STACK};
	mso-bidi-language:AR-SA;}}"""
    if lists:
        body += "\n /* List Definitions */"
        for n in range(lists):
            body += f"""
 @list l{n}
	{{mso-list-id:{1061102400 + 7919 * n};
	mso-list-type:hybrid;
	mso-list-template-ids:{612373058 + 131 * n} 67698703 67698713 67698715 67698703 67698713 67698715 67698703 67698713 67698715;}}
 @list l{n}:level1
	{{mso-level-text:"%1\\.";
	mso-level-tab-stop:none;
	mso-level-number-position:right;
	margin-right:36.0pt;
	text-indent:-18.0pt;}}"""
        body += "\nol\n\t{margin-bottom:0cm;}\nul\n\t{margin-bottom:0cm;}"
    return body


LATENT = (
    ["Normal"] + [f"heading {n}" for n in range(1, 10)] + [f"toc {n}" for n in range(1, 10)]
    + ["caption", "Title", "Default Paragraph Font", "Subtitle", "Strong", "Emphasis",
       "Table Grid", "Placeholder Text", "No Spacing", "Light Shading", "Light List",
       "Light Grid", "Medium Shading 1", "Medium Shading 2", "Medium List 1", "Medium List 2",
       "Medium Grid 1", "Medium Grid 2", "Medium Grid 3", "Dark List", "Colorful Shading",
       "Colorful List", "Colorful Grid", "Revision", "List Paragraph", "Quote", "Intense Quote",
       "Subtle Emphasis", "Intense Emphasis", "Subtle Reference", "Intense Reference",
       "Book Title", "Bibliography", "TOC Heading"]
)
QUICK = {"Normal", "Title", "Subtitle", "Strong", "Emphasis", "No Spacing", "List Paragraph",
         "Quote", "Intense Quote", "Subtle Emphasis", "Intense Emphasis", "Subtle Reference",
         "Intense Reference", "Book Title", "TOC Heading", "caption"} | {
            f"heading {n}" for n in range(1, 10)}


def latent_styles():
    out = [' <w:LatentStyles DefLockedState="false" DefUnhideWhenUsed="true"',
           '  DefSemiHidden="true" DefQFormat="false" DefPriority="99"',
           '  LatentStyleCount="267">']
    for priority, name in enumerate(LATENT):
        attrs = [f'Locked="false"', f'Priority="{priority if name != "Normal" else 0}"']
        if name in QUICK or name.startswith("toc") or name == "Table Grid":
            attrs += ['SemiHidden="false"', 'UnhideWhenUsed="false"']
        if name in QUICK:
            attrs.append('QFormat="true"')
        attrs.append(f'Name="{name}"')
        out.append("  <w:LsdException " + " ".join(attrs) + "/>")
    out.append(" </w:LatentStyles>")
    return "\n".join(out)


def document(page, blocks, author=AUTHOR, last_author=LAST_AUTHOR, company=COMPANY):
    n = page["number"]
    title = plain(blocks[0][1])
    body, lists = render_body(blocks)
    all_words = words(blocks)
    chars = sum(len(w) for w in all_words)
    paragraphs = sum(len(p) if k in ("list", "table") else 1 for k, p in blocks)
    head = f"""\
<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0 Transitional//EN">
<html dir=rtl xmlns:v="urn:schemas-microsoft-com:vml"
xmlns:o="urn:schemas-microsoft-com:office:office"
xmlns:w="urn:schemas-microsoft-com:office:word"
xmlns:m="http://schemas.microsoft.com/office/2004/12/omml"
xmlns="http://www.w3.org/TR/REC-html40">

<head>
<meta http-equiv=Content-Type content="text/html; charset=windows-1256">
<meta name=ProgId content=Word.Document>
<meta name=Generator content="Microsoft Word 12">
<meta name=Originator content="Microsoft Word 12">
<link rel=File-List href="{n}.files/filelist.xml">
<title>{html.escape(title, quote=False)}</title>
<!--[if gte mso 9]><xml>
 <o:DocumentProperties>
  <o:Author>{html.escape(author, quote=False)}</o:Author>
  <o:LastAuthor>{html.escape(last_author, quote=False)}</o:LastAuthor>
  <o:Revision>{page["revision"]}</o:Revision>
  <o:TotalTime>{page["edit_minutes"]}</o:TotalTime>
  <o:Created>{page["created"]}</o:Created>
  <o:LastSaved>{page["saved"]}</o:LastSaved>
  <o:Pages>{page["pages"]}</o:Pages>
  <o:Words>{len(all_words)}</o:Words>
  <o:Characters>{chars}</o:Characters>
  <o:Company>{html.escape(company, quote=False)}</o:Company>
  <o:Lines>{(chars + len(all_words)) // 60 + 1}</o:Lines>
  <o:Paragraphs>{paragraphs}</o:Paragraphs>
  <o:CharactersWithSpaces>{chars + len(all_words) - 1}</o:CharactersWithSpaces>
  <o:Version>12.00</o:Version>
 </o:DocumentProperties>
 <o:OfficeDocumentSettings>
  <o:RelyOnVML/>
  <o:AllowPNG/>
 </o:OfficeDocumentSettings>
</xml><![endif]-->
<link rel=themeData href="{n}.files/themedata.thmx">
<link rel=colorSchemeMapping href="{n}.files/colorschememapping.xml">
<!--[if gte mso 9]><xml>
 <w:WordDocument>
  <w:View>Print</w:View>
  <w:Zoom>100</w:Zoom>
  <w:SpellingState>Clean</w:SpellingState>
  <w:GrammarState>Clean</w:GrammarState>
  <w:TrackMoves>false</w:TrackMoves>
  <w:TrackFormatting/>
  <w:DisplayBackgroundShape/>
  <w:PunctuationKerning/>
  <w:ValidateAgainstSchemas/>
  <w:SaveIfXMLInvalid>false</w:SaveIfXMLInvalid>
  <w:IgnoreMixedContent>false</w:IgnoreMixedContent>
  <w:AlwaysShowPlaceholderText>false</w:AlwaysShowPlaceholderText>
  <w:DoNotPromoteQF/>
  <w:LidThemeOther>EN-US</w:LidThemeOther>
  <w:LidThemeAsian>X-NONE</w:LidThemeAsian>
  <w:LidThemeComplexScript>AR-SA</w:LidThemeComplexScript>
  <w:Compatibility>
   <w:BreakWrappedTables/>
   <w:SnapToGridInCell/>
   <w:WrapTextWithPunct/>
   <w:UseAsianBreakRules/>
   <w:DontGrowAutofit/>
  </w:Compatibility>
  <w:DocumentKind>DocumentNotSpecified</w:DocumentKind>
  <w:BrowserLevel>MicrosoftInternetExplorer4</w:BrowserLevel>
  <m:mathPr>
   <m:mathFont m:val="Cambria Math"/>
   <m:brkBin m:val="before"/>
   <m:brkBinSub m:val="&#45;-"/>
   <m:smallFrac m:val="off"/>
   <m:dispDef/>
   <m:lMargin m:val="0"/>
   <m:rMargin m:val="0"/>
   <m:defJc m:val="centerGroup"/>
   <m:wrapIndent m:val="1440"/>
   <m:intLim m:val="subSup"/>
   <m:naryLim m:val="undOvr"/>
  </m:mathPr></w:WordDocument>
</xml><![endif]--><!--[if gte mso 9]><xml>
{latent_styles()}
</xml><![endif]-->
<style>
<!--
{FONT_FACES}
-->
</style>
<style>
<!--
{style_definitions(lists)}
-->
</style>
<!--[if gte mso 9]><xml>
 <o:shapedefaults v:ext="edit" spidmax="2050" fillcolor="{PAGE.lower()}">
  <v:fill color="{PAGE.lower()}"/>
 </o:shapedefaults></xml><![endif]--><!--[if gte mso 9]><xml>
 <o:shapelayout v:ext="edit">
  <o:idmap v:ext="edit" data="1"/>
 </o:shapelayout></xml><![endif]-->
</head>

<body bgcolor="{PAGE}" lang=EN-US style='tab-interval:36.0pt' dir=RTL>
<!--[if gte mso 9]><xml>
 <v:background id="_x0000_s1025" o:bwmode="white" fillcolor="{PAGE.lower()}">
  <v:fill color2="{PAGE.lower()}"/>
 </v:background></xml><![endif]-->

<div class=WordSection1 dir=RTL>
"""
    lines = head.split("\n")
    for block in body:
        for line in block.split("\n"):
            lines += wrap(line)
    lines += ["</div>", "", "</body>", "", "</html>", ""]
    text = "\r\n".join(lines)
    return text.encode("cp1256"), len(all_words)


def main(argv):
    ap = argparse.ArgumentParser(description="Builds the information pages FIRST1..FIRST3.htm")
    ap.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT)
    ap.add_argument("--check", action="store_true",
                    help="compare with the stored pages instead of writing them")
    ap.add_argument("--sources", nargs=3, type=pathlib.Path, metavar="SOURCE",
                    help="the three page sources of another book, in page order")
    ap.add_argument("--publisher", help="who signs another book's pages")
    args = ap.parse_args(argv)
    if bool(args.sources) != bool(args.publisher):
        ap.error("--sources and --publisher go together")
    sources = args.sources or [HERE / page["source"] for page in PAGES]
    signed = (args.publisher,) * 3 if args.publisher else (AUTHOR, LAST_AUTHOR, COMPANY)
    stale = []
    for page, source in zip(PAGES, sources):
        try:
            if args.publisher:
                check_text(pathlib.Path("--publisher"), 1, args.publisher)
            blocks = parse(source)
            data, count = document(page, blocks, *signed)
        except SourceError as e:
            print(f"pagegen: {e}", file=sys.stderr)
            return 2
        target = args.out / f"FIRST{page['number']}.htm"
        if args.check:
            if not target.exists() or target.read_bytes() != data:
                stale.append(target)
            continue
        args.out.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        print(f"{target}: {len(data)} bytes, {count} words")
    for target in stale:
        print(f"pagegen: {target} is out of date", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
