#!/usr/bin/python3
"""Packs the generated art and sounds for the page, smaller than the desktop's:
sprites at half their pixels (the sidecar's pixelsPerUnit halved with them, so they keep their
size in the world) in 256-colour palettes, deflated again by zopflipng (the same pixels in fewer
bytes), sounds as Ogg Vorbis (oggenc, quality 0). Files whose names start with "_" (the contact
sheet) are left out, and so is the desktop's atlas (raw pages, far too big to download): the
page reads each sprite from its own small file.
    web/pack-assets.py GENERATED OUTPUT [CACHE]
zopflipng is slow: what it wrote is kept in CACHE (default OUTPUT.cache), under the hash of
the image it was given, so a build whose art did not change does not run it again."""
import concurrent.futures
import hashlib
import io
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

source, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
cache = pathlib.Path(sys.argv[3]) if len(sys.argv) > 3 else target.with_name(target.name + ".cache")
SCALE = 0.5
if target.exists():
    shutil.rmtree(target)
cache.mkdir(parents=True, exist_ok=True)


def palette_png(path):
    """The sprite at half its pixels in a 256-colour palette, as PNG bytes."""
    image = Image.open(path).convert("RGBA")
    size = (max(1, round(image.width * SCALE)), max(1, round(image.height * SCALE)))
    image = image.resize(size, Image.LANCZOS)
    buffer = io.BytesIO()
    image.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE).save(
        buffer, format="PNG", optimize=True)
    return buffer.getvalue()


def pixels(data):
    return Image.open(io.BytesIO(data)).convert("RGBA").tobytes()


def deflated_again(data):
    """The same image in the fewest bytes zopflipng finds: never larger, never another pixel."""
    cached = cache / (hashlib.sha256(data).hexdigest() + ".png")
    if cached.exists():
        return cached.read_bytes()
    with tempfile.TemporaryDirectory() as folder:
        given, written = pathlib.Path(folder, "in.png"), pathlib.Path(folder, "out.png")
        given.write_bytes(data)
        subprocess.run(["zopflipng", "-y", str(given), str(written)], check=True, stdout=subprocess.DEVNULL)
        smaller = written.read_bytes()
    if len(smaller) >= len(data):
        smaller = data
    elif pixels(smaller) != pixels(data):
        sys.exit(f"pack-assets: zopflipng changed the pixels of an image ({cached.name})")
    # Images that are alike are deflated side by side: each writes a file of its own, and the
    # last to put it in place wins (they are the same bytes).
    with tempfile.NamedTemporaryFile(dir=cache, suffix=".part", delete=False) as temporary:
        temporary.write(smaller)
    os.replace(temporary.name, cached)
    return smaller


def pack_sprite(path, out):
    out.write_bytes(deflated_again(palette_png(path)))
    sidecar = path.with_suffix(".json")
    meta = json.loads(sidecar.read_text()) if sidecar.exists() else {}
    meta["pixelsPerUnit"] = meta.get("pixelsPerUnit", 100.0) * SCALE
    out.with_suffix(".json").write_text(json.dumps(meta))


def pack_sound(path, out):
    # A fixed stream serial number (oggenc draws one at random): the same sound makes the same
    # file, so an unchanged build packs and links nothing again.
    subprocess.run(["oggenc", "-Q", "-q", "0", "--serial", "1", str(path), "-o", str(out.with_suffix(".ogg"))],
                   check=True)


jobs = []
for path in sorted(source.rglob("*")):
    if path.is_dir() or path.name.startswith("_") or path.relative_to(source).parts[0] == "Atlas":
        continue
    out = target / path.relative_to(source)
    out.parent.mkdir(parents=True, exist_ok=True)
    if path.suffix == ".png":
        jobs.append((pack_sprite, path, out))
    elif path.suffix == ".json" and path.with_suffix(".png").exists():
        continue  # written with its image
    elif path.suffix == ".wav":
        jobs.append((pack_sound, path, out))
    else:
        shutil.copyfile(path, out)

with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get("JOBS", "3"))) as pool:
    for done in [pool.submit(*job) for job in jobs]:
        done.result()
