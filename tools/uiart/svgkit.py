"""Small SVG drawing kit for the UI art: one palette, path building, and the shaded "sticker" look.

Every sprite is a Doc. Shapes are built as point lists (so they can be moved, scaled and rotated
before they are written) and drawn with one of three styles:
  shaded(): body colour with a lighter top band, a darker bottom lip, an optional gloss spot and a
            thick dark outline; the look of every coloured part.
  flat():   one fill, optional outline; small details.
  line():   a thick stroked line with a dark rim; handles, shackles, check marks.
Output is plain SVG 1.1 text with fixed number formatting, so it is the same on every run.
"""

import math

# ---------------------------------------------------------------------------------------------
# Palette: every colour the UI uses. Families are (light, base, dark).
OUTLINE = "#3b2344"  # dark plum: outlines of every icon and widget
WHITE = ("#ffffff", "#ffffff", "#e9dfe6")
ORANGE = ("#ffc552", "#ff9b1f", "#d8650b")  # primary
TEAL = ("#72e6d9", "#1ebfb0", "#0d8a80")  # secondary
CREAM = ("#fffaf0", "#fff3d9", "#ecd2a2")  # panel bodies
TAN = ("#ffe2a6", "#f4c57a", "#cf9550")  # panel frames, unselected tabs
GREY = ("#dcd6d4", "#b8b0ae", "#8b8381")  # disabled
RED = ("#ff8e96", "#ff4d5e", "#c62a40")
GOLD = ("#ffea7a", "#ffc81f", "#e28a00")
GREEN = ("#a4f08f", "#5ed35a", "#2e9c3c")
PURPLE = ("#d6b4ff", "#9b6bff", "#6437d2")
BLUE = ("#a3dcff", "#45a6ff", "#246ad8")
BROWN = ("#e8a46a", "#bd7140", "#8a4826")
STEEL = ("#f0f5fa", "#bccad9", "#7f90a6")
DARKGREY = ("#7a6c80", "#5a4c62", "#3f3347")
PINK = ("#ffc4dc", "#ff86b8", "#e0508e")
BRONZE = ("#f7c497", "#d98b50", "#a15a29")
LEATHER = ("#f2b47e", "#d68a52", "#a45e30")  # lighter leather: flaps, cuffs
GLASS = ("#ffffff", "#eaf7ff", "#bfdff2")  # bottles and flasks
FLAME = ("#ffe27a", "#ff8a2a", "#e0482a")  # the phoenix feather

# Inset and near-white bodies: (top shadow or light, body, bottom) like the families above.
INSET = ("#e8cf9e", "#f6e7c8", "#f6e7c8")  # panel_inner
SLOT = ("#e2c48e", "#f8ebcf", "#f8ebcf")  # slot_bg
TINTABLE = ("#ffffff", "#ffffff", "#d9cdd6")  # entries and tabs that pages tint by image colour
FIELD = ("#e5dbe2", "#ffffff", "#ffffff")  # text input
RIBBON_TAIL = ("#ff7a86", "#e8394c", "#b5213a")
RIBBON_FOLD = "#7d1830"
SCREEN = "#2b3f7a"  # the video screen of icon_ad

DIM = "#1e1426"  # the dark translucent overlay, tips and HUD pills
INK = OUTLINE

# ---------------------------------------------------------------------------------------------
# Corner radius family (1x = the 1080 x 1920 reference layout) and line weights.
R_PANEL = 40
R_BUTTON = 36
R_SMALL = 28
UI_OUTLINE = 6  # outline of widgets (nine-slice sprites)
ICON_OUTLINE = 8  # outline of icons


def num(v):
    """Fixed formatting: at most two decimals, no trailing zeros, no negative zero."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# ---------------------------------------------------------------------------------------------
# Paths as lists of (command, points). Commands: M, L, C, Q, Z.


class Path:
    def __init__(self, segs=None):
        self.segs = segs or []

    def __add__(self, other):
        return Path(self.segs + other.segs)

    def map(self, fn):
        return Path([(c, [fn(p) for p in pts]) for c, pts in self.segs])

    def move(self, dx, dy):
        return self.map(lambda p: (p[0] + dx, p[1] + dy))

    def scale(self, sx, sy=None, cx=0.0, cy=0.0):
        sy = sx if sy is None else sy
        return self.map(lambda p: (cx + (p[0] - cx) * sx, cy + (p[1] - cy) * sy))

    def rotate(self, deg, cx, cy):
        a = math.radians(deg)
        ca, sa = math.cos(a), math.sin(a)
        return self.map(lambda p: (cx + (p[0] - cx) * ca - (p[1] - cy) * sa, cy + (p[0] - cx) * sa + (p[1] - cy) * ca))

    def mirror_x(self, cx):
        return self.map(lambda p: (2 * cx - p[0], p[1]))

    def d(self):
        out = []
        for c, pts in self.segs:
            out.append(c + " ".join(f"{num(x)},{num(y)}" for x, y in pts))
        return " ".join(out)


def poly(points, closed=True):
    segs = [("M", [points[0]])] + [("L", [p]) for p in points[1:]]
    if closed:
        segs.append(("Z", []))
    return Path(segs)


K = 0.5522847  # cubic approximation of a quarter circle


def ellipse(cx, cy, rx, ry=None):
    ry = rx if ry is None else ry
    kx, ky = rx * K, ry * K
    return Path([
        ("M", [(cx + rx, cy)]),
        ("C", [(cx + rx, cy + ky), (cx + kx, cy + ry), (cx, cy + ry)]),
        ("C", [(cx - kx, cy + ry), (cx - rx, cy + ky), (cx - rx, cy)]),
        ("C", [(cx - rx, cy - ky), (cx - kx, cy - ry), (cx, cy - ry)]),
        ("C", [(cx + kx, cy - ry), (cx + rx, cy - ky), (cx + rx, cy)]),
        ("Z", []),
    ])


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rrect(x, y, w, h, r, corners=(True, True, True, True)):
    """Rounded rectangle; corners = (top-left, top-right, bottom-right, bottom-left)."""
    r = min(r, w / 2, h / 2)
    tl, tr, br, bl = [r if c else 0 for c in corners]
    segs = [("M", [(x + tl, y)]), ("L", [(x + w - tr, y)])]
    if tr:
        segs.append(("C", [(x + w - tr + tr * K, y), (x + w, y + tr - tr * K), (x + w, y + tr)]))
    segs.append(("L", [(x + w, y + h - br)]))
    if br:
        segs.append(("C", [(x + w, y + h - br + br * K), (x + w - br + br * K, y + h), (x + w - br, y + h)]))
    segs.append(("L", [(x + bl, y + h)]))
    if bl:
        segs.append(("C", [(x + bl - bl * K, y + h), (x, y + h - bl + bl * K), (x, y + h - bl)]))
    segs.append(("L", [(x, y + tl)]))
    if tl:
        segs.append(("C", [(x, y + tl - tl * K), (x + tl - tl * K, y), (x + tl, y)]))
    segs.append(("Z", []))
    return Path(segs)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r_out, r_in, n=5, rot=-90.0, round_=0.0):
    pts = star_points(cx, cy, r_out, r_in, n, rot)
    return rounded_poly(pts, round_) if round_ else poly(pts)


def rounded_poly(points, r):
    """A closed polygon whose corners are rounded with radius-like insets of r (quadratic corners)."""
    n = len(points)
    segs = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        a = _toward(p1, p0, r)
        b = _toward(p1, p2, r)
        segs.append(("M" if i == 0 else "L", [a]))
        segs.append(("Q", [p1, b]))
    segs.append(("Z", []))
    return Path(segs)


def _toward(p, q, dist):
    dx, dy = q[0] - p[0], q[1] - p[1]
    length = math.hypot(dx, dy)
    t = min(dist, length / 2) / length
    return (p[0] + dx * t, p[1] + dy * t)


def arc_points(cx, cy, r, a0, a1, steps=24):
    """Points along a circle from angle a0 to a1 (degrees, y down, clockwise positive)."""
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def open_path(points):
    return poly(points, closed=False)


# ---------------------------------------------------------------------------------------------
# Documents


class Doc:
    def __init__(self, name, w, h, border=(0, 0, 0, 0), group="icon", use=""):
        self.name, self.w, self.h = name, w, h
        self.border = border  # left, bottom, right, top in pixels
        self.group, self.use = group, use
        self.defs, self.body = [], []
        self._ids = 0

    def uid(self, prefix):
        self._ids += 1
        return f"{prefix}{self._ids}"

    def clip(self, p, transform=None, evenodd=False):
        cid = self.uid("c")
        t = f' transform="{transform}"' if transform else ""
        rule = ' clip-rule="evenodd"' if evenodd else ""
        self.defs.append(f'<clipPath id="{cid}"><path d="{p.d()}"{t}{rule}/></clipPath>')
        return cid

    def gradient(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        s = "".join(f'<stop offset="{num(o)}" stop-color="{c}"{_op(a)}/>' for o, c, a in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}">{s}</linearGradient>')
        return f"url(#{gid})"

    def add(self, text):
        self.body.append(text)

    def svg(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">\n')
        note = f"<!-- {self.name}: generated by tools/uiart/make_ui_svgs.py; edit the generator, not this file. -->\n"
        defs = "<defs>\n" + "\n".join(self.defs) + "\n</defs>\n" if self.defs else ""
        return head + note + defs + "\n".join(self.body) + "\n</svg>\n"

    # -- drawing styles ------------------------------------------------------------------------

    def flat(self, p, fill, ow=0, opacity=None, evenodd=False, stroke=INK):
        rule = ' fill-rule="evenodd"' if evenodd else ""
        op = f' fill-opacity="{num(opacity)}"' if opacity is not None else ""
        st = (f' stroke="{stroke}" stroke-width="{num(ow)}" stroke-linejoin="round"' if ow else "")
        self.add(f'<path d="{p.d()}" fill="{fill}"{op}{rule}{st}/>')

    def shaded(self, p, fam, ow=ICON_OUTLINE, lip=None, hi=None, gloss=None, evenodd=False, stroke=INK):
        """The sticker look: light top band, base body, dark bottom lip, gloss spot, dark outline.

        lip and hi are the band heights in pixels; gloss is (cx, cy, rx, ry, degrees) or None.
        The bands follow the outline's shape, so rounded parts get crescents.
        """
        light, base, dark = fam
        lip = 0.1 * _height(p) if lip is None else lip
        hi = 0.12 * _height(p) if hi is None else hi
        rule = ' fill-rule="evenodd"' if evenodd else ""
        d = p.d()
        inside = self.clip(p, evenodd=evenodd)
        raised = self.clip(p, transform=f"translate(0,{num(-lip)})", evenodd=evenodd)
        self.add(f'<path d="{d}" fill="{dark}"{rule}/>')
        self.add(f'<g clip-path="url(#{inside})"><path d="{d}" fill="{light}" transform="translate(0,{num(-lip)})"{rule}/>'
                 f'<g clip-path="url(#{raised})"><path d="{d}" fill="{base}" transform="translate(0,{num(hi)})"{rule}/></g>')
        if gloss:
            cx, cy, rx, ry, deg = gloss
            self.add(f'<ellipse cx="{num(cx)}" cy="{num(cy)}" rx="{num(rx)}" ry="{num(ry)}" '
                     f'transform="rotate({num(deg)} {num(cx)} {num(cy)})" fill="#ffffff" fill-opacity="0.55"/>')
        self.add("</g>")
        if ow:
            self.add(f'<path d="{d}" fill="none" stroke="{stroke}" stroke-width="{num(ow)}" stroke-linejoin="round"/>')

    def widget(self, p, fam, lip, band, ow=UI_OUTLINE, streak=None, stroke=INK, opacity=None, hold=0.55):
        """A stretchable widget body: dark bottom lip, a light band from the top down to y=band (light for
        `hold` of its height, then fading to the base colour), flat base colour between, an optional glossy
        streak (x, y, w, h), and the outline.

        Every feature is a horizontal band, so the middle columns are all alike and the middle rows
        (between the band and the lip) are too: the sprite nine-slices without seams.
        """
        light, base, dark = fam
        d = p.d()
        op = f' opacity="{num(opacity)}"' if opacity is not None else ""
        inside = self.clip(p)
        raised = self.clip(p, transform=f"translate(0,{num(-lip)})")
        grad = self.gradient([(0, light, 1), (hold, light, 1), (1, base, 1)])
        self.add(f'<g{op}>')
        self.add(f'<path d="{d}" fill="{dark}"/>')
        self.add(f'<g clip-path="url(#{inside})"><g clip-path="url(#{raised})">'
                 f'<rect x="0" y="0" width="{self.w}" height="{self.h}" fill="{base}"/>'
                 f'<rect x="0" y="0" width="{self.w}" height="{num(band)}" fill="{grad}"/></g></g>')
        if streak:
            x, y, w, h = streak
            self.add(f'<path d="{rrect(x, y, w, h, h / 2).d()}" fill="#ffffff" fill-opacity="0.45"/>')
        if ow:
            self.add(f'<path d="{d}" fill="none" stroke="{stroke}" stroke-width="{num(ow)}" stroke-linejoin="round"/>')
        self.add('</g>')

    def line(self, p, width, colour, ow=ICON_OUTLINE, cap="round", shine=False):
        d = p.d()
        common = f'fill="none" stroke-linecap="{cap}" stroke-linejoin="round"'
        if ow:
            self.add(f'<path d="{d}" {common} stroke="{INK}" stroke-width="{num(width + 2 * ow)}"/>')
        self.add(f'<path d="{d}" {common} stroke="{colour}" stroke-width="{num(width)}"/>')
        if shine:
            self.add(f'<path d="{d}" {common} stroke="#ffffff" stroke-opacity="0.45" stroke-width="{num(width * 0.3)}" '
                     f'transform="translate({num(-width * 0.15)},{num(-width * 0.2)})"/>')

    def outline_only(self, p, ow=ICON_OUTLINE):
        self.add(f'<path d="{p.d()}" fill="none" stroke="{INK}" stroke-width="{num(ow)}" stroke-linejoin="round"/>')


def _op(a):
    return f' stop-opacity="{num(a)}"' if a is not None and a != 1 else ""


def _height(p):
    ys = [pt[1] for _, pts in p.segs for pt in pts]
    return max(ys) - min(ys) if ys else 0.0
