#!/usr/bin/env python3
"""Draws the demo collections 201 and 202 into content/.

Scenes are generated rather than hand-edited so that every object keeps the structure the
templates rely on (object group > first child group with the link class or the placement
transform > drag layer three levels down) and the palette of the built-in pictures. Run
`python3 content/draw-collections.py` after a change and commit what it writes: the
scenes, topic pictures, content files, the spoken texts (`sounds.tsv`, made into MP3 at
build time) and the two covers. content/README.md holds the answer keys.

Only plain shapes, groups and text are written: the app draws these files with its own
small SVG engine. Every scene is 1366 by 768, begins with "<svg" (the installer's
unwrapping needs it) and keeps the helper figure's corner (x > 1200, y > 520) free.
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The palette of the built-in pictures (assets/draw-pictures.py).
INK = "#15476B"
SKY = "#4FB6E3"
SKY_DARK = "#2A86C8"
SKY_LIGHT = "#E4F5FC"
SUN = "#FFC83D"
SUN_LIGHT = "#FFE9A0"
ORANGE = "#FF9A3C"
CORAL = "#F4686A"
GREEN = "#45B765"
LEAF = "#5CC36E"
GREY = "#C9D4DD"
GREY_LIGHT = "#EEF3F7"
GREY_INK = "#8398AA"
WHITE = "#FFFFFF"
BELLY = "#FFF4DC"
FONT = "DejaVu Sans, sans-serif"


def f(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def write(path, text):
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        out.write(text)


# ---------------------------------------------------------------- shapes, centred on 0,0

def circle(r=48, fill=CORAL):
    return f'<circle cx="0" cy="0" r="{f(r)}" fill="{fill}" stroke="{INK}" stroke-width="3"/>'


def square(a=90, fill=SKY):
    h = a / 2
    return f'<rect x="{f(-h)}" y="{f(-h)}" width="{f(a)}" height="{f(a)}" rx="10" fill="{fill}" stroke="{INK}" stroke-width="3"/>'


def triangle(a=100, fill=SUN):
    h = a * 0.866
    return (f'<path d="M 0 {f(-h * 2 / 3)} L {f(a / 2)} {f(h / 3)} L {f(-a / 2)} {f(h / 3)} Z" '
            f'fill="{fill}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')


def star(r=26, fill=SUN):
    import math
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts.append(f"{f(rr * math.cos(a))} {f(rr * math.sin(a))}")
    return f'<path d="M {" L ".join(pts)} Z" fill="{fill}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'


def card(w, h, fill=WHITE, stroke=INK):
    return (f'<rect x="{f(-w / 2)}" y="{f(-h / 2)}" width="{f(w)}" height="{f(h)}" rx="18" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="3"/>')


def text(s, size, y=None, fill=INK, x=0):
    y = size * 0.36 if y is None else y
    return (f'<text x="{f(x)}" y="{f(y)}" font-family="{FONT}" font-size="{f(size)}" font-weight="bold" '
            f'fill="{fill}" text-anchor="middle">{s}</text>')


def moved(x, y, body):
    return f'<g transform="translate({f(x)},{f(y)})">{body}</g>'


def tick():
    return (f'<circle cx="0" cy="0" r="26" fill="{GREEN}" stroke="{INK}" stroke-width="3"/>'
            f'<path d="M -12 0 L -3 9 L 13 -9" fill="none" stroke="{WHITE}" stroke-width="6" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


# ---------------------------------------------------------------- scene pieces

def scene(title_uk, title_en, groups, bg=SKY_LIGHT):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768" viewBox="0 0 1366 768">',
           f'  <g>\n    <rect x="0" y="0" width="1366" height="768" fill="{bg}"/>\n'
           f'    <rect x="0" y="640" width="1366" height="128" fill="{GREY_LIGHT}"/>\n  </g>',
           f'  <g data-scene-lang="ukr">\n    {text(title_uk, 34, 64)}\n  </g>'.replace('x="0"', 'x="683"', 1),
           f'  <g data-scene-lang="eng">\n    {text(title_en, 34, 64)}\n  </g>'.replace('x="0"', 'x="683"', 1)]
    out += groups
    out.append("</svg>\n")
    return "\n".join(out)


def tap_object(oid, x, y, body, *, active=True, correct=False, group=None, sound=None, object_class=False):
    """An object of the tapping templates: its first child group carries the link class."""
    a = ""
    if object_class:
        a += ' class="object"'
    if active:
        a += ' data-active="true"'
    if correct:
        a += ' data-correct="true"'
    if group is not None:
        a += f' data-group_id="{group}"'
    if sound:
        a += f' data-correctsound="{sound}"'
    return f'  <g id="{oid}"{a}>\n    <g class="l_{oid}">{moved(x, y, body)}</g>\n  </g>'


def halo(oid, x, y, r):
    """An under-object: a sunny ring shown under (before) its object when it is chosen."""
    return (f'  <g class="under_obj">\n    <g class="l_{oid}">'
            f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{SUN_LIGHT}" stroke="{SUN}" stroke-width="8"/></g>\n  </g>')


def tick_over(oid, x, y):
    """An under-object drawn over its object: a green tick at its corner."""
    return f'  <g class="under_obj">\n    <g class="l_{oid}">{moved(x, y, tick())}</g>\n  </g>'


def drag_object(oid, x, y, body, *, group, correct=True, sound=None, obj_type="start"):
    """A draggable object: group > placement layer > inner group > drag layer > drawing."""
    a = f' data-obj_type="{obj_type}" data-active="true"'
    if correct:
        a += ' data-correct="true"'
    a += f' data-group_id="{group}"'
    if sound:
        a += f' data-correctsound="{sound}"'
    a += f' data-start_trans="translate({f(x)},{f(y)})"'
    return (f'  <g id="{oid}"{a}>\n    <g transform="translate({f(x)},{f(y)})">\n      <g>\n        <g>\n'
            f'          {body}\n        </g>\n      </g>\n    </g>\n  </g>')


def field(fid, x, y, w, h, groups, label=None, fill=WHITE):
    body = (f'<rect x="{f(-w / 2)}" y="{f(-h / 2)}" width="{f(w)}" height="{f(h)}" fill="{WHITE}" fill-opacity="0"/>'
            f'<rect x="{f(-w / 2 + 5)}" y="{f(-h / 2 + 5)}" width="{f(w - 10)}" height="{f(h - 10)}" rx="22" '
            f'fill="{fill}" stroke="{GREY_INK}" stroke-width="4" stroke-dasharray="14 8"/>')
    if label:
        body += text(label, 26, h / 2 - 22, GREY_INK)
    return (f'  <g id="{fid}" data-obj_type="field" data-group_id="{groups}">\n'
            f'    <g transform="translate({f(x)},{f(y)})">{body}</g>\n  </g>')


def end_object(eid, x, y, body, group, active=False):
    a = ' data-active="true"' if active else ""
    g = f' data-group_id="{group}"' if group is not None else ""
    return (f'  <g id="{eid}" data-obj_type="end"{g}{a}>\n    <g transform="translate({f(x)},{f(y)})">\n'
            f'      <g>\n        <g>{body}</g>\n      </g>\n    </g>\n  </g>')


def check_button(x, y):
    return end_object("perevirka", x, y,
                      f'<circle cx="0" cy="0" r="52" fill="{GREEN}" stroke="{INK}" stroke-width="4"/>'
                      f'<path d="M -26 0 L -6 20 L 30 -22" fill="none" stroke="{WHITE}" stroke-width="12" '
                      f'stroke-linecap="round" stroke-linejoin="round"/>', None, active=True)


# ---------------------------------------------------------------- choose scenes

def choose_cards(title_uk, title_en, cards, right, sounds=None, size=64, w=190, h=230, halo_under=True):
    """Cards in a row; `cards` holds (id, label drawing); `right` the ids of the right ones."""
    n = len(cards)
    gap = 1000 / n
    groups = []
    for i, (oid, drawing) in enumerate(cards):
        x = 183 + gap / 2 + i * gap
        y = 380
        ok = oid in right
        if ok and halo_under:
            groups.append(halo(oid, x, y, max(w, h) / 2 + 20))
        groups.append(tap_object(oid, x, y, card(w, h) + drawing, correct=ok,
                                 group=right.get(oid) if ok else None, sound=(sounds or {}).get(oid)))
        if ok and not halo_under:
            groups.append(tick_over(oid, x + w / 2 - 10, y - h / 2 + 10))
    return scene(title_uk, title_en, groups)


def stars_drawing(k):
    pos = {1: [(0, 0)], 2: [(-38, 0), (38, 0)], 3: [(-38, -40), (38, -40), (0, 40)],
           4: [(-38, -40), (38, -40), (-38, 40), (38, 40)]}[k]
    return "".join(moved(x, y, star(30)) for x, y in pos)


NUM_SOUND = {1: "o_odyn", 2: "o_dva", 3: "o_try", 4: "o_chotyry"}


# ---------------------------------------------------------------- several touches

def touches(title_uk, title_en, items, ends):
    """items: (id, x, y, drawing, group or None for a wrong one, sound); right ones get halos."""
    groups = []
    for oid, x, y, drawing, group, sound in items:
        if group is not None:
            groups.append(halo(oid, x, y, 70))
            groups.append(tap_object(oid, x, y, drawing, correct=True, group=group, sound=sound, object_class=True))
        else:
            groups.append(tap_object(oid, x, y, drawing, sound=sound))
    for eid, x, y, drawing, group in ends:
        groups.append(end_object(eid, x, y, drawing, group))
    return scene(title_uk, title_en, groups)


# ---------------------------------------------------------------- animation scenes

def anim_scene(title, seconds, objects):
    """objects: (id, width, height, origin, (x, y) start, inner svg, keyframes[(pct, a,b,c,d,e,f, opacity)])."""
    style = []
    divs = []
    for oid, w, h, origin, (x, y), inner, frames in objects:
        assert "s" not in oid, "an id with an s would cut the duration short"
        style.append(f"#{oid}>div{{animation:el_id_label_all{oid} {f(seconds)}s linear 0s 1 normal both}}")
        style.append(f"@keyframes el_id_label_all{oid} {{")
        for pct, a, b, c, d, e, ff, op in frames:
            style.append(f"{f(pct)}% {{transform:matrix({f(a)},{f(b)},{f(c)},{f(d)},{f(e)},{f(ff)});opacity:{f(op)};}}")
        style.append("}")
        divs.append(f'<div class="object" id="{oid}" style="transform-origin:{origin};'
                    f'transform:matrix(1,0,0,1,{f(x)},{f(y)});"><div class="el">'
                    f'<svg xmlns="http://www.w3.org/2000/svg" width="{f(w)}" height="{f(h)}" viewBox="0 0 {f(w)} {f(h)}">\n'
                    f'{inner}\n</svg></div></div>')
    return ("<!DOCTYPE html>\n<html lang=\"uk\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<title>{title}</title>\n<style>\nbody{{margin:0;background:#ffffff}}\n"
            "#stage{position:relative;width:1366px;height:768px;overflow:hidden}\n"
            ".object{position:absolute;left:0;top:0}\n.el{width:100%;height:100%}\n"
            + "\n".join(style) + "\n</style>\n</head>\n<body>\n<div id=\"stage\">\n"
            + "\n".join(divs) + "\n</div>\n</body>\n</html>\n")


def appear(at, until=100, dy=0):
    """Keyframes: hidden, then shown at once at `at` per cent, with an optional small rise."""
    k = [(0, 1, 0, 0, 1, 0, 0, 0), (at - 1, 1, 0, 0, 1, 0, 0, 0), (at, 1, 0, 0, 1, 0, 0, 1)]
    if dy:
        k.append((at + 4, 1, 0, 0, 1, 0, dy, 1))
    k.append((until, 1, 0, 0, 1, 0, dy, 1))
    return k


def still():
    return [(0, 1, 0, 0, 1, 0, 0, 1), (100, 1, 0, 0, 1, 0, 0, 1)]


def fade_in(start, step=3):
    return ([(0, 1, 0, 0, 1, 0, 0, 0), (start, 1, 0, 0, 1, 0, 0, 0)]
            + [(start + step * i, 1, 0, 0, 1, 0, 0, i / 4) for i in range(1, 5)]
            + [(100, 1, 0, 0, 1, 0, 0, 1)])


def anim_text(s, w, h, size, fill=INK):
    return (f'<text data-dom="text-matrix" x="{f(w / 2)}" y="{f(h / 2 + size * 0.36)}" font-family="{FONT}" '
            f'font-size="{f(size)}" font-weight="bold" fill="{fill}" text-anchor="middle">{s}</text>')


def anim_card(s, w, h, size, fill=WHITE, ink=INK):
    return (f'<rect x="4" y="4" width="{f(w - 8)}" height="{f(h - 8)}" rx="20" fill="{fill}" stroke="{INK}" stroke-width="4"/>\n'
            + anim_text(s, w, h, size, ink))


# ---------------------------------------------------------------- content file

def task(tid, number, template, variants, audio=""):
    return {"id": tid, "number": number, "master_template_name": template, "task_audiofile": audio,
            "variants": variants}


def variant(label, html, audio="", scenario=None, anim=False):
    v = {"variant_number": label}
    v["audio_ukr" if anim else "html"] = html
    v["variant_audiofile"] = audio
    if scenario is not None:
        v["scenario"] = scenario
    return v


def topic(number, title, tasks):
    return {"name": f"tema_{number}", "title": title, "topic_icon": f"/storage/img/tema_{number}.svg",
            "topic_audiofile": f"t{number}_nazva", "tasks": tasks}


def topic_icon(body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="176" height="176" viewBox="0 0 176 176">\n'
            f'  <circle cx="88" cy="88" r="84" fill="{SKY_LIGHT}" stroke="{INK}" stroke-width="3"/>\n  {body}\n</svg>\n')


EXIT_BUTTON = (f'<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80" viewBox="0 0 80 80">\n'
               f'  <rect x="4" y="4" width="72" height="72" rx="18" fill="{CORAL}" stroke="{INK}" stroke-width="3"/>\n'
               f'  <path d="M 26 26 L 54 54 M 54 26 L 26 54" stroke="{WHITE}" stroke-width="9" stroke-linecap="round"/>\n'
               '</svg>\n')

FIXED_SOUNDS = [("01_bad", "Спробуй ще раз"), ("02_good", "Правильно!"), ("03_happy", "Молодець! Завдання виконано.")]


def collection(code, topics, scenes, icons, sounds):
    base = f"{code}/materials"
    content = {"exit_button_coordinates": "1276,10", "button_exit": "/storage/img/knopka_vyhid.svg",
               "topics": topics}
    write(f"{base}/tutorialu.json", json.dumps(content, ensure_ascii=False, indent=2) + "\n")
    write(f"{base}/storage/img/knopka_vyhid.svg", EXIT_BUTTON)
    for name, body in scenes.items():
        write(f"{base}/{name}", body)
    for number, body in icons.items():
        write(f"{base}/storage/img/tema_{number}.svg", topic_icon(body))
    lines = [f"{name}\t{say}" for name, say in FIXED_SOUNDS + sounds]
    write(f"{code}/sounds.tsv", "# name<TAB>Ukrainian text; made into storage/audio/<name>_ukr.mp3 at build time\n"
          + "\n".join(lines) + "\n")


# ================================================================ collection 201

def collection_201():
    sc = {}
    # tema_1, task 1101: counting to three, animation.
    objs = [("ch_1_pidloga", 1366, 200, "50% 50%", (0, 568),
             f'<rect x="0" y="0" width="1366" height="200" fill="{GREY_LIGHT}"/>', still())]
    for i in range(3):
        objs.append((f"ch_{2 + i}_zirka", 120, 120, "50% 50%", (383 + 300 * i, 250),
                     moved(60, 60, star(52)), appear(12 + 22 * i, dy=-20)))
        objs.append((f"ch_{5 + i}_kartka", 100, 100, "0% 0%", (393 + 300 * i, 420),
                     anim_card(str(i + 1), 100, 100, 60, SUN_LIGHT), appear(20 + 22 * i)))
    objs.append(("ch_8_razom", 200, 200, "50% 50%", (1000, 20),
                 f'<circle cx="100" cy="100" r="92" fill="{LEAF}" stroke="{INK}" stroke-width="6"/>\n'
                 + anim_text("3", 200, 200, 120, WHITE), fade_in(82)))
    sc["anim/lichba_zirky.html"] = anim_scene("Рахуємо зірочки", 10, objs)

    # task 1102: how many stars, two alternatives.
    cards = lambda: [(f"karta_{k}", stars_drawing(k)) for k in (1, 2, 3, 4)]
    sounds = {f"karta_{k}": NUM_SOUND[k] for k in (1, 2, 3, 4)}
    sc["html_file/z1102_1.svg"] = choose_cards("Де три зірочки?", "Where are three stars?", cards(),
                                               {"karta_3": None}, sounds)
    sc["html_file/z1102_2.svg"] = choose_cards("Де дві зірочки?", "Where are two stars?", cards(),
                                               {"karta_2": None}, sounds, halo_under=False)
    # task 1103: find the number, two groups of two steps.
    nums = lambda: [(f"chyslo_{k}", text(str(k), 110)) for k in (1, 2, 3, 4)]
    nsounds = {f"chyslo_{k}": NUM_SOUND[k] for k in (1, 2, 3, 4)}
    for name, k, en in (("1_1", 2, "two"), ("1_2", 4, "four"), ("2_1", 1, "one"), ("2_2", 3, "three")):
        word = {1: "один", 2: "два", 3: "три", 4: "чотири"}[k]
        sc[f"html_file/z1103_{name}.svg"] = choose_cards(f"Знайди число {word}", f"Find the number {en}", nums(),
                                                         {f"chyslo_{k}": None}, nsounds)

    # tema_2, task 1201: several touches, circles then squares (or the other way round).
    items = [("kolo_1", 300, 260, circle(55, CORAL), "1", "o_kolo"),
             ("kvadrat_1", 540, 250, square(100, SKY), "2", "o_kvadrat"),
             ("kolo_2", 780, 270, circle(55, LEAF), "1", "o_kolo"),
             ("trykutnyk", 1000, 260, triangle(120, SUN), None, "o_trykutnyk"),
             ("kvadrat_2", 420, 470, square(100, ORANGE), "2", "o_kvadrat"),
             ("kolo_3", 680, 480, circle(55, SUN), "1", "o_kolo"),
             ("kvadrat_3", 920, 470, square(100, LEAF), "2", "o_kvadrat")]
    ends = [("pidsumok_kola", 380, 600, "".join(moved(-60 + 60 * i, 0, circle(22, CORAL)) for i in range(3)), "1"),
            ("pidsumok_kvadraty", 900, 600, "".join(moved(-60 + 60 * i, 0, square(40, SKY)) for i in range(3)), "2")]
    sc["html_file/z1201_1.svg"] = touches("Торкнись усіх кругів, потім усіх квадратів",
                                          "Touch all circles, then all squares", items, ends)
    # task 1202: choose in order with the step list g1,g2: triangle first, then circle.
    sc["html_file/z1202_1.svg"] = scene("Торкнись спочатку трикутника, потім круга",
                                        "Touch the triangle first, then the circle", [
        halo("trykutnyk", 383, 380, 100),
        tap_object("trykutnyk", 383, 380, triangle(140, SUN), correct=True, group="1", sound="o_trykutnyk"),
        halo("kolo", 683, 380, 100),
        tap_object("kolo", 683, 380, circle(70, CORAL), correct=True, group="2", sound="o_kolo"),
        tap_object("kvadrat", 983, 380, square(130, SKY), sound="o_kvadrat"),
    ])
    # task 1203: sorting circles and squares into boxes; the triangle fits neither.
    # The boxes first: an end object drawn under its box would be hidden by the box's fill.
    groups = [field("korobka_kola", 315, 540, 360, 200, "1", "круги"),
              field("korobka_kvadraty", 941, 540, 360, 200, "2", "квадрати")]
    groups += [end_object(f"kinets_kolo_{i + 1}", 270 + 90 * i, 560, circle(30, CORAL), "1") for i in range(2)]
    groups += [end_object(f"kinets_kvadrat_{i + 1}", 896 + 90 * i, 560, square(56, SKY), "2") for i in range(2)]
    for i, (oid, x, body, g, ok, snd) in enumerate([
            ("f_kolo_1", 283, circle(50, CORAL), "1", True, "o_kolo"),
            ("f_kvadrat_1", 483, square(96, SKY), "2", True, "o_kvadrat"),
            ("f_trykutnyk", 683, triangle(110, SUN), "3", False, "o_trykutnyk"),
            ("f_kolo_2", 883, circle(50, CORAL), "1", True, "o_kolo"),
            ("f_kvadrat_2", 1083, square(96, SKY), "2", True, "o_kvadrat")]):
        groups.append(drag_object(oid, x, 240, body, group=g, correct=ok, sound=snd))
    sc["html_file/z1203_1.svg"] = scene("Поклади круги і квадрати у свої коробки",
                                        "Put the circles and the squares into their boxes", groups)

    # tema_3, task 1301: arranging with copies, a pattern circle-square-circle-square (or the reverse).
    groups = [field(f"pole_{i + 1}", 333 + 200 * i, 300, 170, 170, "k,s" if i % 2 == 0 else "s,k") for i in range(4)]
    groups += [drag_object("fig_k", 533, 540, circle(62, CORAL), group="k", sound="o_kolo"),
               drag_object("fig_s", 833, 540, square(120, SKY), group="s", sound="o_kvadrat"),
               check_button(1100, 300)]
    sc["html_file/z1301_1.svg"] = scene("Склади візерунок: круг і квадрат по черзі",
                                        "Make a pattern: circle and square in turn", groups)
    # task 1302: arranging by moving, circles from small to big.
    groups = [field(f"pole_{c}", x, 280, 200, 200, g) for c, x, g in (("a", 433, "1"), ("b", 683, "2"), ("c", 933, "3"))]
    for oid, x, r, g in (("kolo_3", 433, 88, "3"), ("kolo_1", 683, 40, "1"), ("kolo_2", 933, 64, "2")):
        groups.append(drag_object(oid, x, 530, f'<rect x="-95" y="-95" width="190" height="190" fill="{WHITE}" '
                                  f'fill-opacity="0"/>' + circle(r, LEAF), group=g, sound="o_kolo"))
    groups.append(check_button(1130, 280))
    sc["html_file/z1302_1.svg"] = scene("Постав круги від найменшого до найбільшого",
                                        "Put the circles from the smallest to the biggest", groups)

    topics = [
        topic(1, "Лічба", [
            task(1101, 1, "Shablon_0_anim", [variant("1", "/anim/lichba_zirky.html", anim=True)], "z1101"),
            task(1102, 2, "Shablon_1_vubor_pravilnogo", [variant("1", "/html_file/z1102_1.svg", "v1102_1"),
                                                         variant("2", "/html_file/z1102_2.svg", "v1102_2")]),
            task(1103, 3, "Shablon_1_vubor_pravilnogo", [
                variant("2.2", "/html_file/z1103_2_2.svg", "v1103_22"),
                variant("1.1", "/html_file/z1103_1_1.svg", "v1103_11"),
                variant("2.1", "/html_file/z1103_2_1.svg", "v1103_21"),
                variant("1.2", "/html_file/z1103_1_2.svg", "v1103_12")], "z1103"),
        ]),
        topic(2, "Фігури", [
            task(1202, 2, "Shablon_1_vubor_pravilnogo", [variant("1", "/html_file/z1202_1.svg", scenario="g1,g2")],
                 "z1202"),
            task(1201, 1, "Shablon_3_multitach", [variant("1", "/html_file/z1201_1.svg")], "z1201"),
            task(1203, 3, "Shablon_2_drag_and_drop", [variant("1", "/html_file/z1203_1.svg")], "z1203"),
        ]),
        topic(3, "Візерунки", [
            task(1301, 1, "Shablon_5_drag_and_drop", [variant("1", "/html_file/z1301_1.svg", scenario="copy")],
                 "z1301"),
            task(1302, 2, "Shablon_5_drag_and_drop", [variant("1", "/html_file/z1302_1.svg", scenario="move")],
                 "z1302"),
        ]),
    ]
    icons = {1: moved(88, 88, stars_drawing(3)),
             2: moved(60, 70, circle(26, CORAL)) + moved(116, 70, square(48, SKY)) + moved(88, 122, triangle(56, SUN)),
             3: "".join(moved(40 + 32 * i, 88, circle(14, CORAL) if i % 2 == 0 else square(26, SKY)) for i in range(4))}
    sounds = [("t1_nazva", "Лічба"), ("t2_nazva", "Фігури"), ("t3_nazva", "Візерунки"),
              ("z1101", "Порахуймо зірочки разом: одна, дві, три. Усього три зірочки."),
              ("v1102_1", "Знайди картку, на якій три зірочки."), ("v1102_2", "Знайди картку, на якій дві зірочки."),
              ("z1103", "Знайди число."), ("v1103_11", "Знайди число два."), ("v1103_12", "Знайди число чотири."),
              ("v1103_21", "Знайди число один."), ("v1103_22", "Знайди число три."),
              ("z1201", "Торкнись усіх кругів, а потім усіх квадратів."),
              ("z1202", "Торкнись спочатку трикутника, а потім круга."),
              ("z1203", "Поклади круги і квадрати у свої коробки."),
              ("z1301", "Склади візерунок: круг і квадрат по черзі. Потім натисни зелену кнопку."),
              ("z1302", "Постав круги від найменшого до найбільшого. Потім натисни зелену кнопку."),
              ("o_odyn", "один"), ("o_dva", "два"), ("o_try", "три"), ("o_chotyry", "чотири"),
              ("o_kolo", "круг"), ("o_kvadrat", "квадрат"), ("o_trykutnyk", "трикутник")]
    collection(201, topics, sc, icons, sounds)


# ================================================================ collection 202

def letter_card(s, fill=WHITE, size=110):
    return card(170, 200, fill) + text(s, size)


def collection_202():
    sc = {}
    # tema_1, task 2101: the vowels А, О, У come out one after another.
    objs = [("ch_1_pidloga", 1366, 200, "50% 50%", (0, 568),
             f'<rect x="0" y="0" width="1366" height="200" fill="{GREY_LIGHT}"/>', still())]
    for i, (letter, colour) in enumerate((("А", CORAL), ("О", SUN_LIGHT), ("У", SKY_LIGHT))):
        objs.append((f"ch_{2 + i}_bukva", 200, 240, "50% 50%", (283 + 300 * i, 250),
                     anim_card(letter, 200, 240, 150, colour), appear(10 + 25 * i, dy=-24)))
    objs.append(("ch_5_rot", 160, 100, "50% 50%", (603, 560),
                 f'<ellipse cx="80" cy="50" rx="70" ry="40" fill="{CORAL}" stroke="{INK}" stroke-width="5"/>\n'
                 f'<ellipse cx="80" cy="58" rx="40" ry="18" fill="{WHITE}"/>', fade_in(80)))
    sc["anim/golosni.html"] = anim_scene("Голосні звуки", 12, objs)
    # task 2102: find the letter, two alternatives.
    letters = lambda: [(f"bukva_{k}", text(s, 120)) for k, s in (("a", "А"), ("m", "М"), ("o", "О"), ("k", "К"))]
    lsounds = {"bukva_a": "o_a", "bukva_m": "o_m", "bukva_o": "o_o", "bukva_k": "o_k"}
    sc["html_file/z2102_1.svg"] = choose_cards("Знайди букву А", "Find the letter A", letters(), {"bukva_a": None},
                                               lsounds)
    sc["html_file/z2102_2.svg"] = choose_cards("Знайди букву О", "Find the letter O", letters(), {"bukva_o": None},
                                               lsounds, halo_under=False)

    # tema_2, task 2201: several touches: every МА, then every ЛА (or the other way round).
    pos = [(300, 250), (540, 260), (780, 250), (1010, 260), (400, 470), (660, 480), (920, 470)]
    kinds = [("ma_1", "МА", "1"), ("la_1", "ЛА", "2"), ("ma_2", "МА", "1"), ("no", "НО", None),
             ("la_2", "ЛА", "2"), ("ma_3", "МА", "1"), ("mu", "МУ", None)]
    items = []
    for (x, y), (oid, s, g) in zip(pos, kinds):
        snd = {"МА": "o_ma", "ЛА": "o_la", "НО": "o_no", "МУ": "o_mu"}[s]
        items.append((oid, x, y, card(170, 120, SUN_LIGHT if g == "1" else SKY_LIGHT if g == "2" else WHITE)
                      + text(s, 64), g, snd))
    ends = [("pidsumok_ma", 380, 600, text("МА МА МА", 40, 14, CORAL), "1"),
            ("pidsumok_la", 900, 600, text("ЛА ЛА", 40, 14, SKY_DARK), "2")]
    sc["html_file/z2201_1.svg"] = touches("Торкнись усіх складів МА, потім усіх ЛА",
                                          "Touch every MA, then every LA", items, ends)
    # task 2202: sorting vowels and consonants; the digit is neither.
    # The baskets first, so that the letters dropped in them are drawn over their fill.
    groups = [field("koshyk_golosni", 315, 540, 360, 200, "1", "голосні", BELLY),
              field("koshyk_pryholosni", 941, 540, 360, 200, "2", "приголосні", SKY_LIGHT)]
    groups += [end_object(f"kinets_golosna_{i + 1}", 255 + 120 * i, 560, text(s, 60, 22, CORAL), "1")
               for i, s in enumerate(("А", "О"))]
    groups += [end_object(f"kinets_pryholosna_{i + 1}", 881 + 120 * i, 560, text(s, 60, 22, SKY_DARK), "2")
               for i, s in enumerate(("М", "Л"))]
    for oid, x, s, g, ok, snd in (("l_a", 283, "А", "1", True, "o_a"), ("l_m", 483, "М", "2", True, "o_m"),
                                  ("l_5", 683, "5", "3", False, "o_p_iat"), ("l_o", 883, "О", "1", True, "o_o"),
                                  ("l_l", 1083, "Л", "2", True, "o_l")):
        groups.append(drag_object(oid, x, 240, card(120, 140) + text(s, 80), group=g, correct=ok, sound=snd))
    sc["html_file/z2202_1.svg"] = scene("Голосні — у жовтий кошик, приголосні — у блакитний",
                                        "Vowels into the yellow basket, consonants into the blue one", groups)

    # tema_3, task 2301: arranging by moving: the word КІТ.
    groups = [field(f"pole_{c}", x, 280, 190, 220, g) for c, x, g in (("a", 433, "k"), ("b", 683, "i"), ("c", 933, "t"))]
    for oid, x, s, snd in (("b_t", 433, "Т", "o_t"), ("b_k", 683, "К", "o_k"), ("b_i", 933, "І", "o_i")):
        groups.append(drag_object(oid, x, 540, letter_card(s, SUN_LIGHT), group=oid[2:], sound=snd))
    groups.append(check_button(1130, 280))
    sc["html_file/z2301_1.svg"] = scene("Склади слово КІТ", "Make the word KIT (cat)", groups)
    # task 2302: two groups of two steps; the second step of each is played by several touches.
    words = lambda: [(f"slovo_{k}", text(s, 48)) for k, s in (("mama", "МАМА"), ("tato", "ТАТО"), ("lama", "ЛАМА"))]
    wsounds = {"slovo_mama": "o_mama", "slovo_tato": "o_tato", "slovo_lama": "o_lama"}
    sc["html_file/z2302_1_1.svg"] = choose_cards("Знайди слово МАМА", "Find the word MAMA", words(),
                                                 {"slovo_mama": None}, wsounds, w=260, h=150)
    sc["html_file/z2302_2_1.svg"] = choose_cards("Знайди слово ТАТО", "Find the word TATO", words(),
                                                 {"slovo_tato": None}, wsounds, w=260, h=150)
    for name, word, right, snd, en in (("1_2", "МАМА", "А", "o_a", "A"), ("2_2", "ТАТО", "Т", "o_t", "T")):
        items = []
        for i, s in enumerate(word):
            oid = f"b_{i + 1}"
            ok = s == right
            items.append((oid, 383 + 200 * i, 380, card(170, 200, SUN_LIGHT if ok else WHITE) + text(s, 110),
                          "1" if ok else None, snd if ok else None))
        ends = [("molodets", 683, 600, text(f"{word}: {right} — двічі", 40, 14, GREEN), "1")]
        sc[f"html_file/z2302_{name}.svg"] = touches(f"Торкнись усіх букв {right} у слові {word}",
                                                    f"Touch every letter {en} in the word", items, ends)

    topics = [
        topic(1, "Голосні", [
            task(2102, 2, "Shablon_1_vubor_pravilnogo", [variant("1", "/html_file/z2102_1.svg", "v2102_1"),
                                                         variant("2", "/html_file/z2102_2.svg", "v2102_2")]),
            task(2101, 1, "Shablon_0_anim", [variant("1", "/anim/golosni.html", anim=True)], "z2101"),
        ]),
        topic(2, "Склади", [
            task(2201, 1, "Shablon_3_multitach", [variant("1", "/html_file/z2201_1.svg")], "z2201"),
            task(2202, 2, "Shablon_2_drag_and_drop", [variant("1", "/html_file/z2202_1.svg")], "z2202"),
        ]),
        topic(3, "Слова", [
            task(2301, 1, "Shablon_5_drag_and_drop", [variant("1", "/html_file/z2301_1.svg", scenario="move")],
                 "z2301"),
            task(2302, 2, "Shablon_1_vubor_pravilnogo", [
                variant("1.1", "/html_file/z2302_1_1.svg", "v2302_11"),
                variant("1.2.Shablon_3_multitach", "/html_file/z2302_1_2.svg", "v2302_12"),
                variant("2.1", "/html_file/z2302_2_1.svg", "v2302_21"),
                variant("2.2.Shablon_3_multitach", "/html_file/z2302_2_2.svg", "v2302_22")], "z2302"),
        ]),
    ]
    icons = {1: moved(88, 92, text("А О У", 44, 16, CORAL)),
             2: moved(88, 92, card(120, 80, SUN_LIGHT) + text("МА", 48, 17)),
             3: moved(88, 92, card(140, 80, SKY_LIGHT) + text("КІТ", 46, 16))}
    sounds = [("t1_nazva", "Голосні"), ("t2_nazva", "Склади"), ("t3_nazva", "Слова"),
              ("z2101", "Послухай голосні звуки: а, о, у. Їх можна співати."),
              ("v2102_1", "Знайди букву а."), ("v2102_2", "Знайди букву о."),
              ("z2201", "Торкнись усіх складів ма, а потім усіх складів ла."),
              ("z2202", "Поклади голосні у жовтий кошик, а приголосні у блакитний."),
              ("z2301", "Склади слово кіт. Потім натисни зелену кнопку."),
              ("z2302", "Читаємо слова."), ("v2302_11", "Знайди слово мама."), ("v2302_21", "Знайди слово тато."),
              ("v2302_12", "Торкнись усіх букв а у слові мама."), ("v2302_22", "Торкнись усіх букв т у слові тато."),
              ("o_a", "а"), ("o_o", "о"), ("o_m", "ем"), ("o_k", "ка"), ("o_l", "ел"), ("o_t", "те"), ("o_i", "і"),
              ("o_p_iat", "п'ять"), ("o_ma", "ма"), ("o_la", "ла"), ("o_no", "но"), ("o_mu", "му"),
              ("o_mama", "мама"), ("o_tato", "тато"), ("o_lama", "лама")]
    collection(202, topics, sc, icons, sounds)


# ================================================================ covers (290 by 360)

def cover(code, title, subtitle, art, paper, ink):
    write(f"covers/{code}.svg",
          f'<svg xmlns="http://www.w3.org/2000/svg" width="290" height="360" viewBox="0 0 290 360">\n'
          f'  <rect x="0" y="0" width="290" height="360" rx="16" fill="{paper}"/>\n'
          f'  <rect x="14" y="14" width="262" height="332" rx="12" fill="none" stroke="{ink}" stroke-width="3"/>\n'
          f'  {art}\n'
          f'  <text x="145" y="272" font-family="{FONT}" font-size="26" font-weight="bold" fill="{ink}" text-anchor="middle">{title}</text>\n'
          f'  <text x="145" y="304" font-family="{FONT}" font-size="18" fill="{ink}" text-anchor="middle">{subtitle}</text>\n'
          f'  <text x="145" y="334" font-family="{FONT}" font-size="14" fill="{ink}" text-anchor="middle">{code}</text>\n'
          '</svg>\n')


def covers():
    art_counting = (moved(90, 96, star(38)) + moved(200, 96, circle(36, CORAL)) + moved(90, 190, square(70, SKY))
              + moved(200, 196, triangle(84, LEAF)))
    cover(201, "Лічба і фігури", "1 клас", art_counting, SKY_LIGHT, INK)
    art_reading = (moved(82, 130, card(110, 140, SUN_LIGHT) + text("А", 90)) + moved(208, 130, card(110, 140, WHITE)
              + text("Б", 90, fill=SKY_DARK)) + moved(145, 214, text("МА · ЛА", 28, 10, CORAL)))
    cover(202, "Читаємо склади", "1 клас", art_reading, BELLY, INK)


if __name__ == "__main__":
    collection_201()
    collection_202()
    covers()
