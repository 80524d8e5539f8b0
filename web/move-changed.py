#!/usr/bin/env python3
"""Moves freshly made folders over the kept ones, touching only the files that changed (and
removing the ones that are gone), so the build sees no change where there is none.
   move-changed.py NEW KEPT [NEW KEPT ...]"""
import filecmp
import pathlib
import shutil
import sys

args = [pathlib.Path(a) for a in sys.argv[1:]]
for new, kept in zip(args[0::2], args[1::2]):
    kept.mkdir(parents=True, exist_ok=True)
    for path in list(kept.rglob('*')):
        if path.is_file() and not (new / path.relative_to(kept)).exists():
            path.unlink()
    for path in new.rglob('*'):
        if path.is_file():
            target = kept / path.relative_to(new)
            if not target.exists() or not filecmp.cmp(path, target, shallow=False):
                target.parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(path, target)
    shutil.rmtree(new)
