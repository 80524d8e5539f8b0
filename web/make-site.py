#!/usr/bin/env python3
"""Lays out the page's site from emcc's files: each downloaded file named by its content
(kindlewood.<hash>.js/.wasm/.data), index.html told their names, sizes and SHA-256, the
service worker's list of what to keep offline, the web app manifest and its icons.
   make-site.py GAME_DIR WEB_SOURCE_DIR SITE_DIR"""
import hashlib
import io
import json
import math
import pathlib
import shutil
import sys

from PIL import Image, ImageDraw, ImageFilter

game, source, site = (pathlib.Path(p) for p in sys.argv[1:4])


def replace_between(text, start, end, value):
    a, b = text.index(start), text.index(end)
    return text[:a + len(start)] + value + text[b:]


def write_if_changed(path, data):
    """Writes only what changed, so an unchanged build touches nothing."""
    data = data.encode() if isinstance(data, str) else data
    if path.exists() and path.read_bytes() == data:
        return
    path.write_bytes(data)


def icon(size):
    """The game's icon, drawn: a small flame on a burning stick in the dark."""
    scale = 4  # drawn large, then smoothed down
    s = size * scale
    image = Image.new('RGBA', (s, s), (12, 9, 14, 255))
    glow = Image.new('RGBA', (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse([s * 0.2, s * 0.12, s * 0.8, s * 0.72], fill=(232, 140, 50, 120))
    image.alpha_composite(glow.filter(ImageFilter.GaussianBlur(s * 0.08)))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([s * 0.46, s * 0.52, s * 0.54, s * 0.86], radius=s * 0.03, fill=(110, 70, 40, 255))

    def flame(width, height, centre_y, colour):
        """A teardrop, its point up."""
        points = []
        for i in range(96):
            t = i / 96 * 2 * math.pi
            x = width * math.sin(t) * abs(math.sin(t / 2)) ** 1.6
            points.append((s / 2 + x * s, (centre_y - height * math.cos(t)) * s))
        draw.polygon(points, fill=colour)

    flame(0.2, 0.24, 0.38, (240, 120, 40, 255))
    flame(0.13, 0.16, 0.44, (255, 200, 90, 255))
    flame(0.07, 0.09, 0.49, (255, 245, 200, 255))
    return image.resize((size, size), Image.LANCZOS)


site.mkdir(parents=True, exist_ok=True)
table, kept = {}, set()
for key, suffix in (('js', '.js'), ('wasm', '.wasm'), ('data', '.data')):
    data = (game / ('kindlewood' + suffix)).read_bytes()
    digest = hashlib.sha256(data).hexdigest()
    name = f'kindlewood.{digest[:12]}{suffix}'
    write_if_changed(site / name, data)
    table[key] = {'name': name, 'size': len(data), 'sha256': digest}
    kept.add(name)

for size in (192, 512):
    name = f'icon-{size}.png'
    png = io.BytesIO()  # in a palette of 48 colours: a few KB, within the page's budget
    icon(size).quantize(colors=48, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE).save(
        png, format='PNG', optimize=True)
    write_if_changed(site / name, png.getvalue())
kept.add('icon-192.png')  # the larger icon is for a home screen, fetched when the page is added

manifest = {
    'name': 'Kindlewood', 'short_name': 'Kindlewood', 'lang': 'zh',
    'start_url': './', 'scope': './', 'display': 'fullscreen', 'orientation': 'landscape',
    'background_color': '#000000', 'theme_color': '#000000',
    'icons': [{'src': f'icon-{s}.png', 'sizes': f'{s}x{s}', 'type': 'image/png', 'purpose': 'any maskable'}
              for s in (192, 512)],
}
write_if_changed(site / 'manifest.webmanifest', json.dumps(manifest, ensure_ascii=False, indent=1) + '\n')
kept.add('manifest.webmanifest')

page = replace_between((source / 'index.html').read_text(), '/*KW_FILES*/', '/*KW_FILES_END*/',
                       json.dumps(table))
write_if_changed(site / 'index.html', page)
kept.add('index.html')

files = ['./'] + sorted(kept)
build = hashlib.sha256(''.join(f + json.dumps(table) for f in files).encode() + page.encode()).hexdigest()[:12]
worker = (source / 'sw.js').read_text()
worker = replace_between(worker, '/*KW_CACHE*/', '/*KW_CACHE_END*/', json.dumps('kindlewood-' + build))
worker = replace_between(worker, '/*KW_SW_FILES*/', '/*KW_SW_FILES_END*/', json.dumps(files))
write_if_changed(site / 'sw.js', worker)
kept.add('sw.js')

for old in site.iterdir():  # files of older builds
    if old.name not in kept | {'icon-512.png'}:
        old.unlink() if old.is_file() else shutil.rmtree(old)
