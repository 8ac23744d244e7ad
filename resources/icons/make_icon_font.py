#!/usr/bin/python3
"""Writes kvl_icons.ttf: the font "Icons", whose one glyph at U+E900 is a refresh symbol.

The symbol is two arrows chasing each other round a circle. Every curve is a quadratic arc of at
most 40 degrees, which TrueType draws without a visible error at icon sizes.

Run with Debian's /usr/bin/python3 (package python3-fonttools):
    /usr/bin/python3 resources/icons/make_icon_font.py [OUTPUT]
"""

import math
import sys
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000
ASCENT, DESCENT = 800, -200
ADVANCE = 1000

CENTRE = (500.0, 300.0)
OUTER, INNER = 400.0, 300.0  # radii of the band
BARB = 80.0                  # how far an arrowhead reaches beyond the band on each side
TIP = 34.0                   # how far, in degrees, the tip runs ahead of the band's end
MAX_ARC = 40.0               # degrees per quadratic segment


def point(radius, degrees):
    angle = math.radians(degrees)
    return (round(CENTRE[0] + radius * math.cos(angle)), round(CENTRE[1] + radius * math.sin(angle)))


def arc(pen, radius, start, end):
    """Draws the arc from the current point at `start` to `end` in equal quadratic segments."""
    count = math.ceil(abs(end - start) / MAX_ARC)
    step = (end - start) / count
    for i in range(count):
        middle = start + step * (i + 0.5)
        # The control point of a quadratic arc lies where the end tangents meet.
        control = point(radius / math.cos(math.radians(step / 2)), middle)
        pen.qCurveTo(control, point(radius, start + step * (i + 1)))


def arrow(pen, start, end):
    """One band from `start` to `end` (degrees, counter-clockwise) with its head at `end`.

    The outline runs clockwise, as TrueType wants for filled shapes."""
    middle = (OUTER + INNER) / 2
    pen.moveTo(point(OUTER, end))
    arc(pen, OUTER, end, start)
    pen.lineTo(point(INNER, start))
    arc(pen, INNER, start, end)
    pen.lineTo(point(INNER - BARB, end))
    pen.lineTo(point(middle, end + TIP))
    pen.lineTo(point(OUTER + BARB, end))
    pen.closePath()


def refresh_glyph():
    pen = TTGlyphPen(None)
    arrow(pen, 30.0, 140.0)
    arrow(pen, 210.0, 320.0)
    return pen.glyph()


def build(output):
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.font.recalcTimestamp = False  # the same outlines give the same bytes
    builder.setupGlyphOrder([".notdef", "refresh"])
    builder.setupCharacterMap({0xE900: "refresh"})
    glyphs = {".notdef": TTGlyphPen(None).glyph(), "refresh": refresh_glyph()}
    builder.setupGlyf(glyphs)
    metrics = {}
    for name, glyph in glyphs.items():
        glyph.recalcBounds(builder.font["glyf"])
        metrics[name] = (ADVANCE, getattr(glyph, "xMin", 0))
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    builder.setupNameTable({"familyName": "Icons", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, usWinAscent=ASCENT,
                     usWinDescent=-DESCENT)
    builder.setupPost()
    builder.font["head"].created = builder.font["head"].modified = 0
    builder.save(output)


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else str(Path(__file__).with_name("kvl_icons.ttf")))
