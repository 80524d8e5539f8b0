#!/usr/bin/env python3
"""Serves the page's site on the loopback as a real server would: gzip for whoever accepts it,
the right content types, and caching by name (the content-named files for good, the page,
its service worker and manifest checked again every time).
   serve.py SITE_DIR PORT"""
import functools
import gzip
import http.server
import pathlib
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm', '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json', '.json': 'application/json', '.png': 'image/png',
}
COMPRESSED = {'.html', '.js', '.wasm', '.data', '.webmanifest', '.json'}  # PNGs are deflated already


@functools.lru_cache(maxsize=64)
def gzipped(path, mtime):  # mtime is part of the key: a rebuilt file is compressed again
    return gzip.compress(pathlib.Path(path).read_bytes(), compresslevel=9)


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        self.send(head_only=False)

    def do_HEAD(self):
        self.send(head_only=True)

    def send(self, head_only):
        name = self.path.split('?', 1)[0].split('#', 1)[0]
        name = 'index.html' if name in ('', '/') else name.lstrip('/')
        site = pathlib.Path(self.directory).resolve()
        path = (site / name).resolve()
        if site not in path.parents or not path.is_file():
            self.send_error(404)
            return
        body = path.read_bytes()
        encoding = None
        if path.suffix in COMPRESSED and 'gzip' in self.headers.get('Accept-Encoding', ''):
            body, encoding = gzipped(str(path), path.stat().st_mtime_ns), 'gzip'
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(path.suffix, 'application/octet-stream'))
        self.send_header('Content-Length', str(len(body)))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        named_by_content = path.name.startswith('kindlewood.') and path.name.count('.') == 2
        self.send_header('Cache-Control', 'public, max-age=31536000, immutable' if named_by_content else 'no-cache')
        self.end_headers()
        if not head_only:
            self.wfile.write(body)


site, port = sys.argv[1], int(sys.argv[2])
server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=site))
print(f'serving {site} on http://127.0.0.1:{port}/ (Ctrl-C ends it)')
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
