#!/usr/bin/env python3
"""Draws every built-in picture of the application into assets/.

The pictures are generated rather than hand-edited so that the helper
character, the palette and the outline weight stay the same in every file:
change a colour or a body part here, run `python3 assets/draw-pictures.py`,
and look at the result with `tools/contact-sheet.sh`.

Only plain SVG 1.1 shapes, groups, `use`, `defs` and gradients are written:
no filters, patterns, images, text or style sheets, because the application
draws these files with its own small SVG engine. Colours are always six-digit
hex (the engine reads eight digits as ARGB, not RGBA) and every root carries
width, height and viewBox.
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The palette: one outline ink and a few friendly colours.
INK = "#15476B"
BODY = "#4FB6E3"
BODY_DARK = "#2A86C8"
BELLY = "#FFF4DC"
LEAF = "#5CC36E"
ORANGE = "#FF9A3C"
SUN = "#FFC83D"
SUN_LIGHT = "#FFE9A0"
CORAL = "#F4686A"
GREEN = "#45B765"
GREEN_DARK = "#2E9A52"
GREY = "#C9D4DD"
GREY_LIGHT = "#EEF3F7"
GREY_INK = "#8398AA"
WHITE = "#FFFFFF"
SKY_LIGHT = "#E4F5FC"
HAND = "#FFF1D9"


def f(v):
    """Numbers without trailing zeros keep the files short and diff-friendly."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def svg(width, height, body, view=None):
    vb = view or f"0 0 {f(width)} {f(height)}"
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" '
        f'xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{f(width)}" height="{f(height)}" viewBox="{vb}">\n{body}</svg>\n'
    )


def write(name, text):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def capsule(x1, y1, x2, y2, width, fill, outline=3):
    """A limb: a round-capped thick line with an ink outline around it."""
    d = f"M{f(x1)} {f(y1)} L{f(x2)} {f(y2)}"
    return (
        f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{f(width + 2 * outline)}" stroke-linecap="round"/>\n'
        f'<path d="{d}" fill="none" stroke="{fill}" stroke-width="{f(width)}" stroke-linecap="round"/>\n'
    )


def star_points(cx, cy, outer, inner, points=5):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append(f"{f(cx + r * math.cos(a))},{f(cy + r * math.sin(a))}")
    return " ".join(pts)


# ---------------------------------------------------------------------------
# The helper character, drawn in a 120 by 148 box, feet at the bottom.


def character(arms=("down", "down"), look=(0, 0), eyes="open", mouth="smile",
              bulb=False, brows=False, legs="stand"):
    """One pose of the helper: a round blue buddy with a leaf sprout.

    arms: pose of the left and right arm ("down", "up", "wave", "out").
    look: pupil offset; eyes: "open" or "happy" (closed arcs);
    mouth: "smile" or "open"; bulb: the idea light of a hint;
    legs: "stand" or "walk".
    """
    out = []
    out.append(f'<ellipse cx="60" cy="143" rx="36" ry="4.5" fill="{INK}" opacity="0.15"/>\n')
    # Feet and legs sit behind the body.
    if legs == "walk":
        out.append(capsule(46, 124, 36, 136, 9, BODY))
        out.append(capsule(74, 124, 84, 134, 9, BODY))
        out.append(f'<ellipse cx="32" cy="138" rx="12" ry="6.5" fill="{ORANGE}" stroke="{INK}" stroke-width="3" transform="rotate(-12 32 138)"/>\n')
        out.append(f'<ellipse cx="89" cy="135" rx="12" ry="6.5" fill="{ORANGE}" stroke="{INK}" stroke-width="3" transform="rotate(10 89 135)"/>\n')
    else:
        out.append(f'<ellipse cx="44" cy="137" rx="13" ry="7" fill="{ORANGE}" stroke="{INK}" stroke-width="3"/>\n')
        out.append(f'<ellipse cx="76" cy="137" rx="13" ry="7" fill="{ORANGE}" stroke="{INK}" stroke-width="3"/>\n')
    hands = {
        "down": ((26, 92), (13, 114)),
        "out": ((26, 90), (8, 98)),
        "up": ((26, 86), (10, 54)),
        "wave": ((26, 88), (10, 64)),
    }
    for side, pose in zip((-1, 1), arms):
        (sx, sy), (hx, hy) = hands[pose]
        if side == 1:
            sx, hx = 120 - sx, 120 - hx
        out.append(capsule(sx, sy, hx, hy, 9, BODY))
    out.append(
        f'<path d="M60 26 C89 26 106 52 106 86 C106 118 86 136 60 136 '
        f'C34 136 14 118 14 86 C14 52 31 26 60 26 Z" fill="{BODY}" stroke="{INK}" '
        f'stroke-width="3" stroke-linejoin="round"/>\n'
    )
    out.append(f'<ellipse cx="60" cy="110" rx="29" ry="21" fill="{BELLY}"/>\n')
    out.append(f'<ellipse cx="35" cy="48" rx="6" ry="10" fill="{WHITE}" opacity="0.45" transform="rotate(30 35 48)"/>\n')
    out.append(f'<ellipse cx="32" cy="87" rx="7" ry="4.5" fill="{CORAL}" opacity="0.5"/>\n')
    out.append(f'<ellipse cx="88" cy="87" rx="7" ry="4.5" fill="{CORAL}" opacity="0.5"/>\n')
    lx, ly = look
    for ex in (46, 74):
        if eyes == "happy":
            out.append(f'<path d="M{ex - 9} 73 Q{ex} 62 {ex + 9} 73" fill="none" stroke="{INK}" stroke-width="3.5" stroke-linecap="round"/>\n')
        else:
            out.append(f'<ellipse cx="{ex}" cy="70" rx="11" ry="13" fill="{WHITE}" stroke="{INK}" stroke-width="2.5"/>\n')
            out.append(f'<circle cx="{f(ex + 1 + lx)}" cy="{f(72 + ly)}" r="6.5" fill="{INK}"/>\n')
            out.append(f'<circle cx="{f(ex + 3.5 + lx)}" cy="{f(69 + ly)}" r="2.2" fill="{WHITE}"/>\n')
        if brows:
            out.append(f'<path d="M{ex - 8} 51 Q{ex} 45 {ex + 8} 50" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>\n')
    if mouth == "open":
        out.append(f'<path d="M48 88 Q60 106 72 88 Z" fill="{INK}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>\n')
        out.append(f'<ellipse cx="60" cy="94" rx="5.5" ry="2.6" fill="{CORAL}"/>\n')
    else:
        out.append(f'<path d="M49 89 Q60 99 71 89" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>\n')
    # The leaf sprout is the character's mark; the logo repeats it.
    out.append(f'<path d="M60 27 C60 21 61 16 63 12" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>\n')
    out.append(f'<path d="M63 13 C67 3 80 0 87 5 C83 14 71 18 63 13 Z" fill="{LEAF}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>\n')
    out.append(f'<path d="M60 17 C54 9 45 8 40 12 C45 19 54 21 60 17 Z" fill="{LEAF}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>\n')
    if bulb:
        out.append(idea_bulb(101, 21))
    return "".join(out)


def idea_bulb(cx, cy):
    out = []
    for deg in (-150, -95, -40, 15):
        a = math.radians(deg)
        out.append(
            f'<line x1="{f(cx + 14 * math.cos(a))}" y1="{f(cy + 14 * math.sin(a))}" '
            f'x2="{f(cx + 19.5 * math.cos(a))}" y2="{f(cy + 19.5 * math.sin(a))}" '
            f'stroke="{ORANGE}" stroke-width="3.5" stroke-linecap="round"/>\n'
        )
    out.append(f'<circle cx="{cx}" cy="{cy}" r="10.5" fill="{SUN}" stroke="{INK}" stroke-width="2.5"/>\n')
    out.append(f'<path d="M{cx - 5} {cy - 3} Q{cx - 4} {cy - 7} {cx} {cy - 7.5}" fill="none" stroke="{WHITE}" stroke-width="2.5" stroke-linecap="round"/>\n')
    out.append(f'<rect x="{cx - 5.5}" y="{cy + 9}" width="11" height="7" rx="2.5" fill="{GREY}" stroke="{INK}" stroke-width="2.5"/>\n')
    return "".join(out)


def character_at(x, y, scale, mirror=False, **pose):
    """The helper placed into another picture's box."""
    if mirror:
        t = f"translate({f(x + 120 * scale)} {f(y)}) scale({f(-scale)} {f(scale)})"
    else:
        t = f"translate({f(x)} {f(y)}) scale({f(scale)})"
    return f'<g transform="{t}">\n{character(**pose)}</g>\n'


def draw_helpers():
    # In the game: bottom right of the stage, at rest and while it shows a hint.
    write("pomi4nyk1.svg", svg(120, 148, character(look=(-2, 0))))
    write("pomi4nyk2.svg", svg(120, 148, character(
        arms=("down", "up"), look=(2.5, -4), mouth="open", bulb=True, brows=True)))
    # On the topics screen it walks along the page buttons. The screen puts
    # its top at 589 and then covers everything from 672 down with a white
    # band, so the whole figure is drawn in the 83 units that stay visible:
    # it stands on the band, feet just behind its edge.
    write("pomi4nikVelik.svg", svg(80, 90, character_at(
        4, 0, 0.6, arms=("wave", "down"), look=(2, -1), legs="walk")))
    # At the left of the game screen, facing the scene: it opens the menu.
    zliva = [
        dict(arms=("down", "wave"), look=(3.5, 0)),
        dict(arms=("down", "down"), eyes="happy"),
        dict(arms=("up", "up"), eyes="happy", mouth="open"),
    ]
    for i, pose in enumerate(zliva):
        write(f"igry/res/pomi4Zliva{i}.svg", svg(110, 136, character_at(
            0, 0, 110 / 120, **pose), view="0 0 110 136"))


# ---------------------------------------------------------------------------
# The pointing hand: its fingertip is at the picture's top-left corner,
# because the templates put that corner on the centre of the target.


def draw_hand():
    shapes = (
        '<rect x="-7" y="0" width="14" height="46" rx="7"/>\n'
        '<rect x="-10" y="30" width="42" height="38" rx="13"/>\n'
        '<rect x="6" y="28" width="12" height="18" rx="6"/>\n'
        '<rect x="17" y="30" width="12" height="17" rx="6"/>\n'
        '<path d="M-4 54 C-18 52 -20 40 -12 36 C-6 34 -2 42 4 46 Z"/>\n'
    )
    body = (
        f'<defs>\n<g id="handShape">\n{shapes}</g>\n</defs>\n'
        f'<g transform="translate(7 4.2) rotate(-30)">\n'
        f'<use xlink:href="#handShape" fill="{INK}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>\n'
        f'<use xlink:href="#handShape" fill="{HAND}"/>\n'
        f'<path d="M17.5 34 V43 M6.5 38 V46 M-8 46 C-3 51 3 50 7 47" fill="none" stroke="{INK}" stroke-width="2.2" stroke-linecap="round"/>\n'
        f'<path d="M-3 8 L-3 20" stroke="{WHITE}" stroke-width="3" stroke-linecap="round" opacity="0.8"/>\n'
        f'<rect x="-9" y="64" width="42" height="13" rx="5" fill="{BODY}" stroke="{INK}" stroke-width="3"/>\n'
        f'</g>\n'
    )
    write("pyka.svg", svg(78, 82, body))


# ---------------------------------------------------------------------------
# Homework houses: drawn in a 56 unit box, shown about 28 pixels wide.

HOUSE_ROOF = "M5 29 L28 8 L51 29"


def house(walls, roof, mark, dashed=False):
    dash = ' stroke-dasharray="6 4"' if dashed else ""
    out = [
        f'<rect x="11" y="25" width="34" height="26" rx="3" fill="{walls}" stroke="{INK if not dashed else GREY_INK}" stroke-width="4"{dash}/>\n',
    ]
    if roof:
        out.append(f'<path d="M5 29 L28 8 L51 29 Z" fill="{roof}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n')
    else:
        out.append(f'<path d="{HOUSE_ROOF}" fill="none" stroke="{GREY_INK}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"{dash}/>\n')
    out.append(mark)
    return "".join(out)


def draw_houses():
    bang = (
        f'<rect x="25" y="29" width="6" height="12" rx="3" fill="{INK}"/>\n'
        f'<circle cx="28" cy="46" r="3.2" fill="{INK}"/>\n'
    )
    tick = (
        f'<path d="M19 38 L26 45 L38 31" fill="none" stroke="{INK}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>\n'
        f'<path d="M19 38 L26 45 L38 31" fill="none" stroke="{WHITE}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>\n'
    )
    write("domik.svg", svg(28, 28, house(SUN, CORAL, bang), view="0 0 56 56"))
    write("domikGreen.svg", svg(28, 28, house(GREEN, GREEN_DARK, tick), view="0 0 56 56"))
    write("domikPusto.svg", svg(28, 28, house(GREY_LIGHT, None, "", dashed=True), view="0 0 56 56"))


# ---------------------------------------------------------------------------
# Task icons: entry i is the icon of a task with mark i. 0 and 1: not done
# (grey, empty stars); 2, 3, 4: one, two, three gold stars.


def stars(earned):
    out = []
    for i, cx in enumerate((11.5, 28, 44.5)):
        pts = star_points(cx, 46, 9.6, 4.6)
        if i < earned:
            out.append(f'<polygon points="{pts}" fill="{SUN}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>\n')
        else:
            # Unearned stars are a dim, see-through grey so that they stay
            # quieter than the gold ones on light and dark surroundings alike.
            out.append(f'<polygon points="{pts}" fill="{GREY_INK}" fill-opacity="0.3" stroke="{GREY_INK}" stroke-width="1.6" stroke-linejoin="round"/>\n')
    return "".join(out)


def theory_icon(mark):
    done = mark >= 2
    tile = BODY if done else GREY_LIGHT
    edge = INK if done else GREY_INK
    sign = WHITE if done else GREY_INK
    body = (
        f'<circle cx="28" cy="23" r="20" fill="{tile}" stroke="{edge}" stroke-width="2.5"/>\n'
        f'<path d="M23 14 L37 23 L23 32 Z" fill="{sign}" stroke="{sign}" stroke-width="4" stroke-linejoin="round"/>\n'
        + stars(max(mark - 1, 0))
    )
    return svg(56, 56, body)


def practice_icon(mark):
    done = mark >= 2
    tile = ORANGE if done else GREY_LIGHT
    edge = INK if done else GREY_INK
    wood = SUN if done else GREY
    body = (
        f'<rect x="8" y="3" width="40" height="40" rx="11" fill="{tile}" stroke="{edge}" stroke-width="2.5"/>\n'
        f'<g transform="rotate(45 28 23)">\n'
        f'<rect x="23" y="8" width="10" height="22" rx="1.5" fill="{wood}" stroke="{edge}" stroke-width="2"/>\n'
        f'<rect x="23" y="6" width="10" height="5" rx="2" fill="{CORAL if done else GREY_LIGHT}" stroke="{edge}" stroke-width="2"/>\n'
        f'<path d="M23 30 L28 39 L33 30 Z" fill="{WHITE}" stroke="{edge}" stroke-width="2" stroke-linejoin="round"/>\n'
        f'<path d="M26.4 36 L28 39 L29.6 36 Z" fill="{edge}"/>\n'
        f'</g>\n'
        + stars(max(mark - 1, 0))
    )
    return svg(56, 56, body)


def draw_icon_lists():
    for name, make in (("ikonTeoria", theory_icon), ("ikonPraktika", practice_icon)):
        entries = [make(mark) for mark in (1, 1, 2, 3, 4)]
        header = f"<!-- {name}: entry i is the icon of a task with mark i (0 unused, 1 not done, 2 to 4 earned) -->\n"
        write(f"igry/res/{name}.html", header + "".join(entries))


# ---------------------------------------------------------------------------
# Buttons of the game screen.


def outlined(shape_id, shapes, fill, rounding=0):
    """Draws shapes once as a thick ink silhouette and once in colour on top,
    so that overlapping parts share one clean outline of 3 units. A rounding
    strokes both copies, which rounds sharp corners such as arrow heads."""
    top = f' stroke="{fill}" stroke-width="{f(rounding)}" stroke-linejoin="round"' if rounding else ""
    return (
        f'<defs>\n<g id="{shape_id}">\n{shapes}</g>\n</defs>\n'
        f'<use xlink:href="#{shape_id}" fill="{INK}" stroke="{INK}" stroke-width="{f(rounding + 6)}" stroke-linejoin="round"/>\n'
        f'<use xlink:href="#{shape_id}" fill="{fill}"{top}/>\n'
    )


def round_button(colour, symbol):
    return (
        f'<circle cx="69" cy="71" r="60" fill="{INK}" opacity="0.25"/>\n'
        f'<circle cx="69" cy="67" r="60" fill="{WHITE}" stroke="{INK}" stroke-width="3"/>\n'
        f'<circle cx="69" cy="67" r="51" fill="{colour}" stroke="{INK}" stroke-width="3"/>\n'
        f'<path d="M36 52 C42 34 60 26 76 28" fill="none" stroke="{WHITE}" stroke-width="6" stroke-linecap="round" opacity="0.4"/>\n'
        + symbol
    )


def draw_game_buttons():
    # Repeat: a round arrow turning back to where it started.
    r, cx, cy = 26, 69, 69
    a0, a1 = math.radians(195), math.radians(262)
    sx, sy = cx + r * math.cos(a0), cy + r * math.sin(a0)
    ex, ey = cx + r * math.cos(a1), cy + r * math.sin(a1)
    arc = (
        f'<path d="M{f(sx)} {f(sy)} A{r} {r} 0 1 0 {f(ex)} {f(ey)}" fill="none" '
        f'stroke="{{c}}" stroke-width="{{w}}" stroke-linecap="round"/>\n'
    )
    # The head sits on the end of the arc and points along it (the arc runs
    # counter-clockwise, so its direction at angle a is (sin a, -cos a)).
    tx, ty = math.sin(a1), -math.cos(a1)
    nx, ny = -ty, tx
    tip = (ex + 14 * tx, ey + 14 * ty)
    b1 = (ex - 3 * tx + 12 * nx, ey - 3 * ty + 12 * ny)
    b2 = (ex - 3 * tx - 12 * nx, ey - 3 * ty - 12 * ny)
    head = f'<path d="M{f(tip[0])} {f(tip[1])} L{f(b1[0])} {f(b1[1])} L{f(b2[0])} {f(b2[1])} Z"/>\n'
    repeat = (
        arc.format(c=INK, w=17) + arc.format(c=WHITE, w=11)
        + outlined("repeatHead", head, WHITE, rounding=4)
    )
    write("igry/res/knopkaPovtor.svg", svg(138, 138, round_button(ORANGE, f'<g transform="translate(0 -2)">\n{repeat}</g>\n')))
    nxt = outlined("nextArrow", (
        '<rect x="40" y="60" width="36" height="14" rx="7"/>\n'
        '<path d="M70 47 L95 67 L70 87 Z"/>\n'
    ), WHITE, rounding=6)
    write("igry/res/knopkaDali.svg", svg(138, 138, round_button(GREEN, nxt)))

    back = outlined("backArrow", (
        '<rect x="34" y="25" width="28" height="8" rx="4"/>\n'
        '<path d="M37 18 L25 29 L37 40 Z"/>\n'
    ), WHITE, rounding=4)
    body = (
        f'<rect x="3" y="5" width="82" height="50" rx="25" fill="{INK}" opacity="0.25"/>\n'
        f'<rect x="3" y="2" width="82" height="50" rx="25" fill="{BODY}" stroke="{INK}" stroke-width="3"/>\n'
        f'<g transform="translate(0 -2)">\n{back}</g>\n'
    )
    write("fonNazad.svg", svg(88, 56, body))


def draw_prize_background():
    cx, cy = 133, 106
    out = [f'<g opacity="0.9">\n']
    for i in range(16):
        a = math.radians(i * 360 / 16)
        w = math.radians(7)
        length = 104 if i % 2 == 0 else 84
        p1 = (cx + length * math.cos(a - w), cy + length * math.sin(a - w))
        p2 = (cx + length * math.cos(a + w), cy + length * math.sin(a + w))
        colour = SUN_LIGHT if i % 2 == 0 else SUN
        out.append(f'<polygon points="{f(cx)},{f(cy)} {f(p1[0])},{f(p1[1])} {f(p2[0])},{f(p2[1])}" fill="{colour}"/>\n')
    out.append("</g>\n")
    out.append(f'<circle cx="{cx}" cy="{cy}" r="74" fill="{WHITE}" stroke="{INK}" stroke-width="3"/>\n')
    out.append(f'<circle cx="{cx}" cy="{cy}" r="66" fill="{SKY_LIGHT}" stroke="{SUN}" stroke-width="6"/>\n')
    confetti = [
        (24, 30, CORAL), (242, 34, GREEN), (30, 178, BODY), (236, 182, CORAL),
        (58, 12, BODY), (210, 200, SUN), (14, 104, GREEN), (252, 108, BODY),
    ]
    for i, (x, y, c) in enumerate(confetti):
        if i % 2 == 0:
            out.append(f'<circle cx="{x}" cy="{y}" r="6" fill="{c}" stroke="{INK}" stroke-width="2"/>\n')
        else:
            out.append(f'<rect x="{x - 8}" y="{y - 4}" width="16" height="8" rx="3" fill="{c}" stroke="{INK}" stroke-width="2" transform="rotate({25 * i} {x} {y})"/>\n')
    write("igry/res/fonPryzu.svg", svg(266, 212, "".join(out)))


# ---------------------------------------------------------------------------
# Backgrounds.


def cloud(x, y, s):
    return (
        f'<g transform="translate({x} {y}) scale({s})" fill="{WHITE}">\n'
        '<ellipse cx="0" cy="0" rx="46" ry="20"/>\n'
        '<circle cx="-16" cy="-12" r="20"/>\n'
        '<circle cx="14" cy="-18" r="25"/>\n'
        '</g>\n'
    )


def draw_backgrounds():
    body = (
        '<defs>\n'
        '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">\n'
        f'<stop offset="0" stop-color="#CDEBF8"/>\n'
        f'<stop offset="0.75" stop-color="#F4FBFE"/>\n'
        '</linearGradient>\n'
        '</defs>\n'
        '<rect x="0" y="0" width="1366" height="768" fill="url(#sky)"/>\n'
        f'<circle cx="1240" cy="150" r="56" fill="{SUN_LIGHT}"/>\n'
        f'<circle cx="1240" cy="150" r="40" fill="#FFDD73"/>\n'
        + cloud(120, 160, 1.2) + cloud(980, 110, 0.9) + cloud(640, 520, 0.7)
        + '<path d="M0 610 C220 540 420 560 640 610 C860 660 1100 560 1366 590 L1366 768 L0 768 Z" fill="#D7F0DC"/>\n'
        + '<path d="M0 660 C260 620 520 650 760 680 C1000 710 1200 640 1366 650 L1366 768 L0 768 Z" fill="#C3E7CA"/>\n'
    )
    flowers = ""
    for x, y, c in ((90, 690, CORAL), (330, 700, SUN), (560, 705, CORAL), (880, 715, SUN), (1130, 680, CORAL), (1290, 700, SUN)):
        flowers += (
            f'<line x1="{x}" y1="{y}" x2="{x}" y2="{y + 22}" stroke="{GREEN}" stroke-width="3" stroke-linecap="round"/>\n'
            f'<circle cx="{x}" cy="{y}" r="7" fill="{c}"/>\n'
            f'<circle cx="{x}" cy="{y}" r="3" fill="{WHITE}"/>\n'
        )
    write("fon.svg", svg(1366, 768, body + flowers))

    strip = (
        f'<rect x="0" y="0" width="1366" height="80" fill="{SKY_LIGHT}"/>\n'
        f'<rect x="0" y="62" width="1366" height="18" fill="#D3EEF9"/>\n'
        f'<rect x="0" y="0" width="1366" height="5" fill="{BODY}"/>\n'
        f'<rect x="0" y="5" width="1366" height="2" fill="{INK}" opacity="0.35"/>\n'
    )
    write("polosaIkonok.svg", svg(1366, 80, strip))


# ---------------------------------------------------------------------------
# Catalogue and sign-in pictures.


def head_mark(x, y, s):
    """The helper's face, used as the product's mark."""
    return (
        f'<g transform="translate({f(x)} {f(y)}) scale({f(s)})">\n'
        f'<path d="M28 9 C28 6 29 4 30 2" fill="none" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>\n'
        f'<path d="M30 3 C33 -2 40 -3 44 0 C41 5 35 7 30 3 Z" fill="{LEAF}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>\n'
        f'<path d="M28 6 C24 1 18 1 15 3 C18 8 24 9 28 6 Z" fill="{LEAF}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>\n'
        f'<path d="M28 9 C43 9 51 20 51 32 C51 45 41 53 28 53 C15 53 5 45 5 32 C5 20 13 9 28 9 Z" fill="{BODY}" stroke="{INK}" stroke-width="2.5"/>\n'
        f'<ellipse cx="19" cy="40" rx="4.5" ry="3" fill="{CORAL}" opacity="0.5"/>\n'
        f'<ellipse cx="37" cy="40" rx="4.5" ry="3" fill="{CORAL}" opacity="0.5"/>\n'
        f'<ellipse cx="21" cy="30" rx="5.5" ry="6.5" fill="{WHITE}" stroke="{INK}" stroke-width="2"/>\n'
        f'<ellipse cx="35" cy="30" rx="5.5" ry="6.5" fill="{WHITE}" stroke="{INK}" stroke-width="2"/>\n'
        f'<circle cx="21.5" cy="31" r="3.2" fill="{INK}"/>\n'
        f'<circle cx="35.5" cy="31" r="3.2" fill="{INK}"/>\n'
        f'<circle cx="22.8" cy="29.6" r="1.1" fill="{WHITE}"/>\n'
        f'<circle cx="36.8" cy="29.6" r="1.1" fill="{WHITE}"/>\n'
        f'<path d="M22 41 Q28 47 34 41" fill="none" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>\n'
        '</g>\n'
    )


def draw_logo():
    # The name is drawn with strokes, not text, so that it looks the same on
    # every machine. A white halo under the letters keeps it readable on a
    # dark top bar; on a light one it disappears.
    letters = (
        "M66 14 L90 14 M78 14 L78 46 "                     # T
        "M106 24 A11 11 0 1 0 106.01 24 "                  # o
        "M123 25 L132 46 L141 25 "                         # v
        "M151 27 L151 46 "                                 # i
        "M162 12 L162 46 M176 25 L164 36 M168 33 L177 46 " # k
        "M207 25 L207 46 M207 35.5 A11 11 0 1 0 207 36 "   # a
    )
    body = (
        f'<path d="{letters}" fill="none" stroke="{WHITE}" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>\n'
        f'<path d="{letters}" fill="none" stroke="{BODY_DARK}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>\n'
        # The dot of the i is the helper's leaf.
        f'<path d="M151 17 C153 10 160 8 165 11 C162 17 156 19 151 17 Z" fill="{LEAF}" stroke="{WHITE}" stroke-width="5" stroke-linejoin="round"/>\n'
        f'<path d="M151 17 C153 10 160 8 165 11 C162 17 156 19 151 17 Z" fill="{LEAF}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>\n'
        + head_mark(0, 1, 1)
    )
    write("Tovika.svg", svg(222, 56, body))

    tile = (
        f'<rect x="2" y="2" width="44" height="44" rx="12" fill="{SKY_LIGHT}" stroke="{INK}" stroke-width="2.5"/>\n'
        + head_mark(5, 6, 0.68)
    )
    write("iconTovika.svg", svg(48, 48, tile))

    profile = (
        f'<circle cx="24" cy="24" r="21" fill="{SKY_LIGHT}" stroke="{INK}" stroke-width="2.5"/>\n'
        f'<path d="M9.5 39 C11 30 17 27 24 27 C31 27 37 30 38.5 39 C35 43 30 45 24 45 C18 45 13 43 9.5 39 Z" fill="{BODY}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>\n'
        f'<circle cx="24" cy="18" r="8" fill="{HAND}" stroke="{INK}" stroke-width="2.5"/>\n'
        f'<path d="M16.4 16 C17 10 21 9 24 9.5 C28 9 31 11 31.6 16 C28 15 26 13 25 12 C23 14 20 15.5 16.4 16 Z" fill="{ORANGE}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>\n'
    )
    write("TovikaProfile.svg", svg(48, 48, profile))

    # The operator sign-in: a neutral phone with a SIM card, in no one's colours
    # but our own.
    phone = (
        f'<rect x="8" y="3" width="24" height="42" rx="5" fill="{WHITE}" stroke="{INK}" stroke-width="2.5"/>\n'
        f'<rect x="11.5" y="9" width="17" height="28" rx="1.5" fill="{SKY_LIGHT}"/>\n'
        f'<line x1="17" y1="6" x2="23" y2="6" stroke="{INK}" stroke-width="1.6" stroke-linecap="round"/>\n'
        f'<circle cx="20" cy="41" r="1.8" fill="{INK}"/>\n'
        f'<path d="M26 20 L39 20 L45 26 L45 45 L26 45 Z" fill="{SUN}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>\n'
        f'<rect x="30" y="29" width="11" height="11" rx="2" fill="{ORANGE}" stroke="{INK}" stroke-width="1.6"/>\n'
        f'<path d="M30 34.5 H41 M35.5 29 V40" stroke="{INK}" stroke-width="1.2"/>\n'
    )
    write("iconLifecell.svg", svg(48, 48, phone))


def draw_flags():
    ua = (
        '<rect x="0" y="0" width="3" height="1" fill="#0057B7"/>\n'
        '<rect x="0" y="1" width="3" height="1" fill="#FFD700"/>\n'
    )
    write("ua.svg", svg(36, 24, ua, view="0 0 3 2"))
    # The Union Flag: the red diagonals are offset within the white ones
    # (counterchanged), drawn as four bands rather than with a clip.
    red = "#C8102E"
    gb = (
        '<rect x="0" y="0" width="60" height="30" fill="#012169"/>\n'
        '<path d="M0 0 L60 30 M60 0 L0 30" stroke="#FFFFFF" stroke-width="6"/>\n'
        f'<polygon points="0,0 30,15 30,17.24 0,2.24" fill="{red}"/>\n'
        f'<polygon points="60,0 30,15 30,12.76 55.53,0" fill="{red}"/>\n'
        f'<polygon points="30,15 60,30 60,27.76 30,12.76" fill="{red}"/>\n'
        f'<polygon points="30,15 0,30 4.47,30 30,17.24" fill="{red}"/>\n'
        '<path d="M30 0 V30 M0 15 H60" stroke="#FFFFFF" stroke-width="10"/>\n'
        f'<path d="M30 0 V30 M0 15 H60" stroke="{red}" stroke-width="6"/>\n'
    )
    write("gb.svg", svg(48, 24, gb, view="0 0 60 30"))


def draw_animation_buttons():
    # The animation's play and pause: a small round button in the family's sky blue, with
    # the symbol outlined like the arrows of the big buttons. Drawn, because a font may lack
    # the pause glyph.
    def small_round(symbol):
        return (
            f'<circle cx="28" cy="30" r="25" fill="{INK}" opacity="0.25"/>\n'
            f'<circle cx="28" cy="27" r="25" fill="{BODY}" stroke="{INK}" stroke-width="3"/>\n'
            f'<path d="M13 20 C16 12 24 8 31 9" fill="none" stroke="{WHITE}" stroke-width="3" '
            f'stroke-linecap="round" opacity="0.4"/>\n'
            + symbol
        )
    pause = outlined("pauseBars", (
        '<rect x="18" y="16" width="7" height="22" rx="2"/>\n'
        '<rect x="31" y="16" width="7" height="22" rx="2"/>\n'
    ), WHITE, rounding=2)
    write("igry/res/knopkaPauza.svg", svg(56, 56, small_round(pause)))
    play = outlined("playTriangle", '<path d="M21 13 L42 27 L21 41 Z"/>\n', WHITE, rounding=4)
    write("igry/res/knopkaGrai.svg", svg(56, 56, small_round(play)))


if __name__ == "__main__":
    draw_helpers()
    draw_hand()
    draw_houses()
    draw_icon_lists()
    draw_game_buttons()
    draw_animation_buttons()
    draw_prize_background()
    draw_backgrounds()
    draw_logo()
    draw_flags()
