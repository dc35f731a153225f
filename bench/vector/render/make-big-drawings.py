#!/usr/bin/env python3
"""Writes the three large drawings the side-by-side benchmark draws at 2000 wide:
10,000 gradient-filled paths, 2,000 texts, and a path map of about 5 MB.
Seeded, so every run and every machine draws the same pictures.

    bench/vector/render/make-big-drawings.py OUT_DIR
"""
import os
import random
import sys


def gradient_paths(rnd, n=10000):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000" viewBox="0 0 1000 1000">', '<defs>']
    for g in range(50):
        c1 = "#%06x" % rnd.randrange(1 << 24)
        c2 = "#%06x" % rnd.randrange(1 << 24)
        if g % 2:
            out.append(f'<linearGradient id="g{g}" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{c1}"/>'
                       f'<stop offset="1" stop-color="{c2}"/></linearGradient>')
        else:
            out.append(f'<radialGradient id="g{g}"><stop offset="0" stop-color="{c1}"/>'
                       f'<stop offset="1" stop-color="{c2}" stop-opacity="0.6"/></radialGradient>')
    out.append('</defs>')
    for i in range(n):
        x, y = rnd.uniform(0, 950), rnd.uniform(0, 950)
        w, h = rnd.uniform(10, 120), rnd.uniform(10, 120)
        d = (f'M{x:.1f} {y:.1f} l{w:.1f} {rnd.uniform(-10, 10):.1f} l{rnd.uniform(-20, 20):.1f} {h:.1f} '
             f'q{-w / 2:.1f} {rnd.uniform(0, 30):.1f} {-w:.1f} {-rnd.uniform(0, 10):.1f}z')
        out.append(f'<path d="{d}" fill="url(#g{i % 50})" fill-opacity="{rnd.uniform(0.4, 1):.2f}"/>')
    out.append('</svg>')
    return '\n'.join(out)


def texts(rnd, n=2000):
    words = ('river mountain forest lake valley meadow island harbour bridge tower castle village garden '
             'orchard field hill cliff desert glacier canyon').split()
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000" viewBox="0 0 1000 1000">']
    for i in range(n):
        x, y = rnd.uniform(0, 900), rnd.uniform(10, 1000)
        size = rnd.choice((8, 10, 12, 14, 18, 24))
        text = ' '.join(rnd.choice(words) for _ in range(rnd.randint(1, 4)))
        fill = "#%06x" % rnd.randrange(1 << 24)
        out.append(f'<text x="{x:.1f}" y="{y:.1f}" font-size="{size}" font-family="DejaVu Sans" '
                   f'fill="{fill}">{text} {i}</text>')
    out.append('</svg>')
    return '\n'.join(out)


def path_map(rnd, target=5 * 1024 * 1024):
    # Regions of a map: long closed outlines with many points, stroked and filled.
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="1400" viewBox="0 0 2000 1400">']
    size = 0
    i = 0
    while size < target:
        cx, cy = rnd.uniform(0, 2000), rnd.uniform(0, 1400)
        r = rnd.uniform(20, 160)
        pts = []
        steps = rnd.randint(150, 600)
        for k in range(steps):
            a = 6.283185307 * k / steps
            rr = r * (0.7 + 0.3 * rnd.random())
            pts.append(f'{cx + rr * __import__("math").cos(a):.2f},{cy + rr * __import__("math").sin(a):.2f}')
        fill = "#%06x" % rnd.randrange(1 << 24)
        line = f'<path d="M{" L".join(pts)}Z" fill="{fill}" stroke="#333" stroke-width="0.8"/>'
        out.append(line)
        size += len(line)
        i += 1
    out.append('</svg>')
    return '\n'.join(out)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else '.'
    os.makedirs(out_dir, exist_ok=True)
    for name, make in (('gradient-paths-10000.svg', gradient_paths), ('texts-2000.svg', texts),
                       ('path-map-5mb.svg', path_map)):
        with open(os.path.join(out_dir, name), 'w') as f:
            f.write(make(random.Random(name)))


if __name__ == '__main__':
    main()
