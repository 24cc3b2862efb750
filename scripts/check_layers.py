#!/usr/bin/env python3
"""Checks that the code's folders include each other in one direction only.

Every source folder stands in a layer (LAYERS, from the bottom up; docs/layers.md draws
them). A file may include headers of its own folder and of the folders below it. The check
fails on an include that runs upward, on two folders that include each other, and on a
source folder that LAYERS does not name (so that a new folder is placed on purpose).

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository holding this script)
"""
import os
import re
import sys

LAYERS = ["base", "io", "platform", "text", "audio", "video", "gfx", "engine", "game", "tools",
          "app"]
# Folders that may include every layer and are included by none.
OUTSIDE = {"tests", "bench", "fuzz"}
SOURCE = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"')


def includes(root):
    """Yields (file, line number, its folder, the included folder) for every include of a
    header in another top-level folder of root."""
    for top in sorted(os.listdir(root)):
        folder = os.path.join(root, top)
        if top in OUTSIDE or top.startswith(("build", ".")) or not os.path.isdir(folder):
            continue
        has_sources = False
        for dirpath, dirnames, filenames in os.walk(folder):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE):
                    continue
                has_sources = True
                path = os.path.join(dirpath, name)
                with open(path, errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m and m.group(1) != top and os.path.isdir(os.path.join(root, m.group(1))):
                            yield os.path.relpath(path, root), number, top, m.group(1)
        if has_sources:
            yield None, 0, top, None  # the folder itself, even when it includes nothing


def problems(root):
    rank = {name: i for i, name in enumerate(LAYERS)}
    found, seen, edges = [], set(), {}
    for path, number, src, dst in includes(root):
        if src not in rank and src not in seen:
            found.append(f"{src}/: a source folder that the layers do not name")
        seen.add(src)
        if dst is None:
            continue
        edges.setdefault((src, dst), f"{path}:{number}")
        if dst not in rank:
            found.append(f"{path}:{number}: includes {dst}/, which the layers do not name")
        elif src in rank and rank[dst] > rank[src]:
            found.append(f"{path}:{number}: upward: {src}/ includes {dst}/, a higher layer")
    for (a, b), where in sorted(edges.items()):
        if a < b and (b, a) in edges:
            found.append(f"{a}/ and {b}/ include each other: {where} and {edges[(b, a)]}")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = problems(os.path.abspath(root))
    for p in found:
        print(p)
    print(f"layers ({' < '.join(LAYERS)}): " + (f"{len(found)} problem(s)" if found else "ok"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
