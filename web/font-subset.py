#!/usr/bin/python3
"""Writes the font the page ships: the CJK font cut down to the characters the game's own
texts use in every language (every string of the assets, the language tables of assets/Text
among them, the game's and the engine's sources) and printable ASCII.
    web/font-subset.py FONT OUTPUT ROOT"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

font_path, output, root = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
characters = {chr(c) for c in range(0x20, 0x7F)}
for folder, patterns in (("assets", ("*.json",)), ("game", ("*.cpp", "*.h")), ("engine", ("*.cpp", "*.h"))):
    for pattern in patterns:
        for path in (root / folder).rglob(pattern):
            characters.update(path.read_text(encoding="utf-8", errors="ignore"))
characters = {c for c in characters if c >= " " and c != "\x7f"}

font = TTCollection(font_path).fonts[0] if font_path.endswith(".ttc") else TTFont(font_path)
options = subset.Options()
options.layout_features = []
options.hinting = False
options.name_IDs = []
options.notdef_outline = True
subsetter = subset.Subsetter(options)
subsetter.populate(text="".join(sorted(characters)))
subsetter.subset(font)
output.parent.mkdir(parents=True, exist_ok=True)
# The source's own modification time, not the clock's: the same characters make the same file.
font.recalcTimestamp = False
font.save(str(output))
print(f"font: {len(characters)} characters, {output.stat().st_size} bytes")
