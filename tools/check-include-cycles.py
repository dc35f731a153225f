#!/usr/bin/env python3
"""Fails when the folders of src/ include each other in a circle.

The layers' include roots stop an include against the layer order, but inside one library
(the screens and the shell share the QML module's) folders could still include each other.
This builds the graph of folders from the quoted includes of every source and header under
src/ and reports each group of folders that reach one another, with one include per edge so
that the circle can be read and broken.

Usage: tools/check-include-cycles.py [--graph]   (--graph prints the folder graph)
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SRC = os.path.join(ROOT, "src")
# The engine's stages are reached as "<stage>/File.h" from its include roots.
ENGINE = os.path.join(SRC, "vector")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def resolve(spelling, including_dir):
    """The folder (relative to src/) of the header an include names, or None when it is not ours."""
    for base in (including_dir, SRC, ENGINE):
        path = os.path.normpath(os.path.join(base, spelling))
        if os.path.isfile(path):
            return os.path.relpath(os.path.dirname(path), SRC)
    return None


def graph():
    edges = {}  # folder -> {folder: "file: include"}
    for dirpath, _, files in os.walk(SRC):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            folder = os.path.relpath(dirpath, SRC)
            edges.setdefault(folder, {})
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for spelling in INCLUDE.findall(text):
                target = resolve(spelling, dirpath)
                if target is None or target == folder:
                    continue
                edges[folder].setdefault(target, "%s: %s" % (os.path.relpath(path, ROOT), spelling))
    return edges


def circles(edges):
    """Strongly connected groups of more than one folder (Tarjan's algorithm, iterative)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, {}))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, {})))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return groups


def main():
    edges = graph()
    if "--graph" in sys.argv[1:]:
        for folder in sorted(edges):
            for target in sorted(edges[folder]):
                print("%s -> %s" % (folder, target))
    groups = circles(edges)
    if not groups:
        print("check-include-cycles: %d folders, no include circle" % len(edges))
        return 0
    for group in groups:
        print("check-include-cycles: these folders include each other: " + ", ".join(group))
        members = set(group)
        for folder in group:
            for target, example in sorted(edges[folder].items()):
                if target in members:
                    print("  %s -> %s  (%s)" % (folder, target, example))
    return 1


if __name__ == "__main__":
    sys.exit(main())
