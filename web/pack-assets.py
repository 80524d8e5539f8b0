#!/usr/bin/python3
"""Packs the generated art and sounds for the page, smaller than the desktop's:
sprites at half their pixels (the sidecar's pixelsPerUnit halved with them, so they keep their
size in the world) in 256-colour palettes, sounds as Ogg Vorbis (oggenc, quality 0). Files
whose names start with "_" (the contact sheet) are left out, and so is the desktop's atlas (raw
pages, far too big to download): the page reads each sprite from its own small file.
    web/pack-assets.py GENERATED OUTPUT"""
import json
import pathlib
import shutil
import subprocess
import sys

from PIL import Image

source, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
SCALE = 0.5
if target.exists():
    shutil.rmtree(target)

for path in sorted(source.rglob("*")):
    if path.is_dir() or path.name.startswith("_") or path.relative_to(source).parts[0] == "Atlas":
        continue
    out = target / path.relative_to(source)
    out.parent.mkdir(parents=True, exist_ok=True)
    if path.suffix == ".png":
        image = Image.open(path).convert("RGBA")
        size = (max(1, round(image.width * SCALE)), max(1, round(image.height * SCALE)))
        image = image.resize(size, Image.LANCZOS)
        image.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE).save(out, optimize=True)
        sidecar = path.with_suffix(".json")
        meta = json.loads(sidecar.read_text()) if sidecar.exists() else {}
        meta["pixelsPerUnit"] = meta.get("pixelsPerUnit", 100.0) * SCALE
        out.with_suffix(".json").write_text(json.dumps(meta))
    elif path.suffix == ".json" and path.with_suffix(".png").exists():
        continue  # written with its image
    elif path.suffix == ".wav":
        subprocess.run(["oggenc", "-Q", "-q", "0", str(path), "-o", str(out.with_suffix(".ogg"))], check=True)
    else:
        shutil.copyfile(path, out)
