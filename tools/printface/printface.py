#!/usr/bin/python3
"""Makes the faces the printer draws the book face's text with.

The PDF writer gives a printed glyph its text only through its face's character map, one code
point per glyph. The book face reaches most of its joined letter forms (hundreds of contextual
variants, up to sixty of one letter) through its shaping tables alone, so on paper those glyphs
lose their text and the rest read back as stray letters; the presentation forms offer at most
five code points a letter, too few to name them. The printer therefore draws the visible glyphs
from silent copies and lays each word's text beneath them in a text face:

  printface.py silent FACE.ttf FAMILY OUT.pack
      FACE's glyphs (outlines and metrics unchanged) spread over small copies, each mapping one
      glyph from each of the spaces SPACES: they draw what FACE draws and give a reader of the
      PDF only spaces, which it drops. OUT.pack holds the copies in order: "QPF1", u32 count,
      then per copy u32 glyph count, u32 font length, per glyph its id in FACE and its id in the
      copy (u16 each), the font padded to four bytes; numbers little-endian. The copies are
      named FAMILY 1, FAMILY 2, ...
  printface.py text FACE.ttf FAMILY FIFTHS OUT.ttf
      the characters FACE maps, each a blank box FIFTHS fifths of an em wide, printed in the
      paper's colour beneath the ink so that the PDF carries the words.

Every face made here is a modified copy, so it carries the name FAMILY, not FACE's, as FACE's
licence asks.
"""
import io
import struct
import sys

from fontTools import subset
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import _c_m_a_p, _g_l_y_f

LAYOUT_TABLES = ["GSUB", "GPOS", "GDEF", "JSTF", "DSIG", "kern"]


def rename(font, family):
    name = font["name"]
    style = name.getDebugName(2) or "Regular"
    plain = "".join(family.split())
    wanted = {
        1: family,
        2: style,
        3: "%s-%s" % (plain, style),
        4: "%s %s" % (family, style),
        6: "%s-%s" % (plain, style),
    }
    name.names = [n for n in name.names if n.nameID not in wanted and n.nameID not in (16, 17, 21, 22)]
    for name_id, value in wanted.items():
        name.setName(value, name_id, 3, 1, 0x409)
        name.setName(value, name_id, 1, 0, 0)


# Spaces that a reader of the PDF drops where it finds them: a silent copy maps one glyph to
# each, since a glyph a PDF maps to nothing is read back as whatever letter its code happens to be.
# (The line and paragraph separators are left out: the PDF writer gives them no glyph. So is the
# space itself, and the no-break space: the print system draws a space that inks as a picture.)
SPACES = list(range(0x2000, 0x200B)) + [0x202F, 0x205F, 0x3000]


def silent_copy(data, glyphs, family):
    """A small face holding glyphs (and the pieces they are built of), each mapped from one of the
    spaces; returns its bytes and each glyph's id in it."""
    font = TTFont(io.BytesIO(data))
    table = _c_m_a_p.cmap_classes[4](4)
    table.platformID, table.platEncID, table.language = 3, 1, 0
    table.cmap = dict(zip(SPACES, glyphs))
    font["cmap"].tables = [table]
    options = subset.Options()
    options.layout_features = []
    options.drop_tables += LAYOUT_TABLES
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(glyphs=glyphs)
    subsetter.subset(font)
    rename(font, family)
    ids = [font.getGlyphID(g) for g in glyphs]
    out = io.BytesIO()
    font.save(out)
    return out.getvalue(), ids


def silent(path, family, out):
    """Every glyph of FACE but the first, in copies of as many glyphs as there are spaces."""
    with open(path, "rb") as f:
        data = f.read()
    font = TTFont(io.BytesIO(data))
    order = font.getGlyphOrder()[1:]
    chunks = [order[i : i + len(SPACES)] for i in range(0, len(order), len(SPACES))]
    pack = [b"QPF1", struct.pack("<I", len(chunks))]
    for index, glyphs in enumerate(chunks, 1):
        copy, ids = silent_copy(data, glyphs, "%s %d" % (family, index))
        pairs = [(font.getGlyphID(g), local) for g, local in zip(glyphs, ids)]
        pack.append(struct.pack("<II", len(pairs), len(copy)))
        pack.append(b"".join(struct.pack("<HH", *pair) for pair in pairs))
        pack.append(copy + b"\0" * (-len(copy) % 4))
    with open(out, "wb") as f:
        f.write(b"".join(pack))


def box_glyph(width, bottom, top):
    pen = TTGlyphPen(None)
    pen.moveTo((0, bottom))
    pen.lineTo((0, top))
    pen.lineTo((width, top))
    pen.lineTo((width, bottom))
    pen.closePath()
    return pen.glyph()


def text(path, family, advance_fifths):
    font = TTFont(path)
    options = subset.Options()
    options.layout_features = []
    options.drop_tables += LAYOUT_TABLES
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=font.getBestCmap().keys())
    subsetter.subset(font)
    advance = font["head"].unitsPerEm * advance_fifths // 5
    # A blank box, because a glyph without an outline is dropped on the PDF's way through the print
    # system; it stays well inside the line's own letters, since one that reaches past the
    # printable area comes out of the print system as a picture without text.
    em = font["head"].unitsPerEm
    box = box_glyph(advance, -em // 10, em * 4 // 10)
    box.recalcBounds(font["glyf"])
    for glyph in font.getGlyphOrder():
        font["glyf"][glyph] = box if glyph != ".notdef" else _g_l_y_f.Glyph()
        font["hmtx"][glyph] = (advance, 0)
    # The face's own bounding box stays: a reader of the PDF measures lines by it.
    font.recalcBBoxes = False
    font["post"].formatType = 3.0
    rename(font, family)
    return font


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "silent":
        silent(*sys.argv[2:])
    elif len(sys.argv) == 6 and sys.argv[1] == "text" and sys.argv[4].isdigit():
        text(sys.argv[2], sys.argv[3], int(sys.argv[4])).save(sys.argv[5])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
