#!/usr/bin/env python3
"""Writes the game's UI art sources into assets/UI-src/: one SVG per sprite, a `<name>.sprite` slice
sidecar next to each, and SPRITES.md, the list the screen builders work from.

    python3 tools/uiart/make_ui_svgs.py            # rewrite assets/UI-src
    python3 tools/uiart/make_ui_svgs.py --check    # exit 1 if assets/UI-src differs from this script

Python 3 standard library only. The build rasterises the SVGs (tools/uiart/CMakeLists.txt); it never
runs this script, so the committed SVGs are the sources of record and this is the template that keeps
their palette and shapes consistent. Sizes are pixels of the 1080 x 1920 reference layout.
"""

import argparse
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgkit import (  # noqa: E402  (the kit sits next to this script)
    BLUE, BRONZE, BROWN, CREAM, DARKGREY, DIM, FIELD, FLAME, GLASS, GOLD, GREEN, GREY, ICON_OUTLINE, INK, INSET,
    LEATHER, ORANGE, PINK, PURPLE, R_BUTTON, R_PANEL, R_SMALL, RED, RIBBON_FOLD, RIBBON_TAIL, SCREEN, SLOT, STEEL,
    TAN, TEAL, TINTABLE, UI_OUTLINE, WHITE, Doc, Path, arc_points, circle, ellipse, num, open_path, poly,
    rounded_poly, rrect, star, star_points)

SPRITES = []  # (name, width, height, border, group, use, draw function), in the order of the list


def sprite(name, w, h, border=(0, 0, 0, 0), group="icon", use=""):
    def register(fn):
        SPRITES.append((name, w, h, border, group, use, fn))
        return fn
    return register


# =============================================================================================
# Widgets: nine-slice sprites. border = [left, bottom, right, top].

def _button(d, fam):
    w, h = d.w, d.h
    d.widget(rrect(3, 3, w - 6, h - 6, R_BUTTON), fam, lip=14, band=54,
             streak=(26, 13, w - 52, 11))


@sprite("btn_primary", 360, 140, (56, 56, 56, 56), "widget", "Main call-to-action button (start, buy, confirm); orange.")
def btn_primary(d):
    _button(d, ORANGE)


@sprite("btn_secondary", 360, 140, (56, 56, 56, 56), "widget", "Secondary button (home, cancel, tabs of actions); teal.")
def btn_secondary(d):
    _button(d, TEAL)


@sprite("btn_green", 360, 140, (56, 56, 56, 56), "widget", "Positive action button (revive, claim); green.")
def btn_green(d):
    _button(d, GREEN)


@sprite("btn_disabled", 360, 140, (56, 56, 56, 56), "widget", "Any button while not interactable (buy without funds); grey.")
def btn_disabled(d):
    _button(d, GREY)


def _round_button(d, fam):
    s = d.w
    d.shaded(circle(s / 2, s / 2, s / 2 - 5), fam, ow=UI_OUTLINE + 2, lip=12, hi=14,
             gloss=(s * 0.34, s * 0.26, s * 0.16, s * 0.07, -30))


@sprite("btn_round_primary", 144, 144, group="button", use="Round icon button, orange; put an icon_* glyph on top (settings, bag, store).")
def btn_round_primary(d):
    _round_button(d, ORANGE)


@sprite("btn_round_secondary", 144, 144, group="button", use="Round icon button, teal (the -/+ count buttons, share, ads).")
def btn_round_secondary(d):
    _round_button(d, TEAL)


@sprite("btn_round_red", 144, 144, group="button", use="Round icon button, red (attack button on the play controls).")
def btn_round_red(d):
    _round_button(d, RED)


@sprite("btn_close", 112, 112, group="button", use="Close button with a white X, for the top-right corner of panels (BackBtn).")
def btn_close(d):
    _round_button(d, RED)
    _x_glyph(d, 56, 56, 23, 10, ow=6)


@sprite("panel_bg", 256, 256, (64, 64, 64, 64), "widget", "Window panel: tan frame around a cream body (store, bag, settings, game over).")
def panel_bg(d):
    d.widget(rrect(3, 3, 250, 250, R_PANEL), TAN, lip=12, band=40)
    body = rrect(18, 17, 220, 212, R_PANEL - 12)
    d.widget(body, (CREAM[2], CREAM[1], CREAM[1]), lip=0, band=40, ow=3, stroke=TAN[2])


@sprite("panel_inner", 128, 128, (40, 40, 40, 40), "widget", "Inset area inside a panel (detail box, list background, description).")
def panel_inner(d):
    d.widget(rrect(2, 2, 124, 124, R_SMALL), INSET, lip=0, band=26, ow=4, stroke=TAN[2])


@sprite("overlay_dim", 16, 16, (4, 4, 4, 4), "widget", "Full-screen dark translucent backdrop behind Top and Popup pages; stretch to the screen.")
def overlay_dim(d):
    d.add(f'<rect x="0" y="0" width="16" height="16" fill="{DIM}" fill-opacity="0.62"/>')


@sprite("entry_bg", 320, 128, (40, 40, 40, 40), "widget",
        "List entry background (store, bag, task and rank entries). Near-white so an image colour tints it "
        "(the task states 255,194,136 and 136,255,137).")
def entry_bg(d):
    d.widget(rrect(3, 3, 314, 122, R_SMALL), TINTABLE, lip=10, band=36)


@sprite("slot_bg", 144, 144, (44, 44, 44, 44), "widget", "Square slot behind an item icon (store/bag entry icons, reward slots, unlock strip items).")
def slot_bg(d):
    d.widget(rrect(3, 3, 138, 138, R_SMALL), SLOT, lip=0, band=30, ow=UI_OUTLINE)
    d.add(f'<path d="{rrect(9, 123, 126, 12, 6, (False, False, True, True)).d()}" fill="#ffffff" fill-opacity="0.35"/>')


def _tab(d, fam):
    d.widget(rrect(3, 3, d.w - 6, d.h - 3, R_SMALL, (True, True, False, False)), fam, lip=6, band=38,
             streak=(20, 11, d.w - 40, 9))


@sprite("tab_selected", 240, 104, (40, 20, 40, 40), "widget", "Tab of a tab row, selected; orange, square bottom to sit on a panel.")
def tab_selected(d):
    _tab(d, ORANGE)


@sprite("tab_unselected", 240, 104, (40, 20, 40, 40), "widget", "Tab of a tab row, not selected; tan.")
def tab_unselected(d):
    _tab(d, TAN)


@sprite("tab_plain", 240, 104, (40, 20, 40, 40), "widget",
        "White tab for pages that tint tabs by image colour (the leaderboard swaps two colours on it).")
def tab_plain(d):
    _tab(d, TINTABLE)


@sprite("title_ribbon", 600, 136, (128, 0, 128, 0), "widget", "Title ribbon across the top of a panel; stretches horizontally only (text on the band).")
def title_ribbon(d):
    for side in (0, 1):
        tail = poly([(8, 46), (104, 46), (104, 126), (8, 126), (34, 86)])
        knot = poly([(64, 106), (104, 106), (104, 126)])
        if side:
            tail, knot = tail.mirror_x(300), knot.mirror_x(300)
        d.shaded(tail, RIBBON_TAIL, ow=UI_OUTLINE, lip=8, hi=8)
        d.flat(knot, RIBBON_FOLD, ow=UI_OUTLINE)
    d.widget(rrect(64, 10, 472, 96, 16), RED, lip=12, band=40, streak=(82, 19, 436, 9))


def _bar(d, fam, track):
    w, h = d.w, d.h
    p = rrect(3, 3, w - 6, h - 6, (h - 6) / 2)
    if track:
        d.add(f'<path d="{p.d()}" fill="{DIM}" fill-opacity="0.45"/>')
        d.add(f'<path d="{rrect(9, 7, w - 18, 10, 5).d()}" fill="{DIM}" fill-opacity="0.35"/>')
        d.outline_only(p, UI_OUTLINE)
    else:
        inner = rrect(8, 8, w - 16, h - 16, (h - 16) / 2)
        d.widget(inner, fam, lip=max(4, h * 0.12), band=h * 0.45, ow=0,
                 streak=(16, 12, w - 32, max(4, h * 0.12)))


@sprite("bar_back", 320, 64, (32, 0, 32, 0), "widget", "Progress bar track (unlock progress on the main menu); horizontal 3-slice.")
def bar_back(d):
    _bar(d, None, True)


@sprite("bar_fill", 320, 64, (32, 0, 32, 0), "widget", "Progress bar fill, green; same size as bar_back so it lies exactly on it (use as a filled image).")
def bar_fill(d):
    _bar(d, GREEN, False)


@sprite("bar_fill_gold", 320, 64, (32, 0, 32, 0), "widget", "Progress bar fill, gold; for the unlock level bar.")
def bar_fill_gold(d):
    _bar(d, GOLD, False)


@sprite("slider_back", 400, 48, (28, 0, 28, 0), "widget", "Slider track (settings, store count); horizontal 3-slice.")
def slider_back(d):
    _bar(d, None, True)


@sprite("slider_fill", 400, 48, (28, 0, 28, 0), "widget", "Slider fill, teal; same size as slider_back.")
def slider_fill(d):
    _bar(d, TEAL, False)


@sprite("slider_handle", 88, 88, group="button", use="Slider knob.")
def slider_handle(d):
    d.shaded(circle(44, 44, 38), WHITE, ow=UI_OUTLINE + 2, lip=8, hi=6, gloss=(32, 28, 12, 6, -30))
    d.shaded(circle(44, 44, 16), ORANGE, ow=4, lip=4, hi=4)


def _toggle(d, on):
    track = rrect(4, 8, 168, 80, 40)
    d.widget(track, GREEN if on else GREY, lip=6, band=34, ow=UI_OUTLINE)
    d.add(f'<path d="{rrect(18, 18, 140, 14, 7).d()}" fill="{DIM}" fill-opacity="0.15"/>')
    cx = 128 if on else 48
    d.shaded(circle(cx, 48, 32), WHITE, ow=UI_OUTLINE, lip=7, hi=6, gloss=(cx - 10, 36, 10, 5, -30))


@sprite("toggle_on", 176, 96, group="button", use="Switch, on state (knob right, green).")
def toggle_on(d):
    _toggle(d, True)


@sprite("toggle_off", 176, 96, group="button", use="Switch, off state (knob left, grey).")
def toggle_off(d):
    _toggle(d, False)


@sprite("input_field", 400, 112, (40, 40, 40, 40), "widget", "Text input field: white with an inner shadow.")
def input_field(d):
    d.widget(rrect(3, 3, 394, 106, R_SMALL), FIELD, lip=0, band=26)


@sprite("tip_bg", 160, 128, (48, 48, 48, 48), "widget", "Tip box and tooltip background (item description while an item button is held); dark translucent.")
def tip_bg(d):
    d.add(f'<path d="{rrect(2, 2, 156, 124, R_PANEL).d()}" fill="{DIM}" fill-opacity="0.82"/>')
    d.add(f'<path d="{rrect(5, 5, 150, 118, R_PANEL - 3).d()}" fill="none" stroke="#ffffff" stroke-opacity="0.22" stroke-width="3"/>')


@sprite("hud_pill", 200, 88, (44, 0, 44, 0), "widget", "Dark translucent pill behind HUD counters and the menu's gold/money balances; horizontal 3-slice.")
def hud_pill(d):
    d.add(f'<path d="{rrect(2, 2, 196, 84, 42).d()}" fill="{DIM}" fill-opacity="0.5"/>')
    d.add(f'<path d="{rrect(5, 5, 190, 78, 39).d()}" fill="none" stroke="#ffffff" stroke-opacity="0.25" stroke-width="3"/>')


@sprite("badge_count", 72, 64, (32, 0, 32, 0), "widget", "Red count badge (new finished tasks); horizontal 3-slice so two digits fit.")
def badge_count(d):
    d.widget(rrect(3, 3, 66, 58, 29), RED, lip=6, band=24, ow=5)
    d.add(f'<path d="{rrect(8, 8, 56, 48, 24).d()}" fill="none" stroke="#ffffff" stroke-width="3"/>')


@sprite("divider", 240, 16, (24, 0, 24, 0), "widget", "Thin engraved line between sections of a panel; horizontal 3-slice.")
def divider(d):
    d.add(f'<path d="{rrect(4, 3, 232, 6, 3).d()}" fill="{TAN[2]}"/>')
    d.add(f'<path d="{rrect(4, 8, 232, 5, 2.5).d()}" fill="#ffffff" fill-opacity="0.7"/>')


# =============================================================================================
# Glyphs: white symbols with a dark outline, meant to sit on the round and wide buttons.

def _x_glyph(d, cx, cy, arm, half_w, ow=ICON_OUTLINE):
    pts = []
    for k in range(4):
        a = math.radians(45 + 90 * k)
        ux, uy = math.cos(a), math.sin(a)  # along the arm
        vx, vy = -uy, ux  # across the arm
        tip = (cx + ux * arm, cy + uy * arm)
        pts.append((tip[0] - vx * half_w, tip[1] - vy * half_w))
        pts.append((tip[0] + vx * half_w, tip[1] + vy * half_w))
        b = math.radians(45 + 90 * k + 45)
        pts.append((cx + math.cos(b) * half_w * 1.414, cy + math.sin(b) * half_w * 1.414))
    d.shaded(rounded_poly(pts, 3), WHITE, ow=ow, lip=arm * 0.12, hi=0)


@sprite("icon_close", 128, 128, use="White X glyph (close, cancel).")
def icon_close(d):
    _x_glyph(d, 64, 64, 46, 17)


@sprite("icon_back", 160, 160, use="White back arrow glyph, pointing left.")
def icon_back(d):
    pts = [(18, 80), (72, 26), (72, 56), (140, 56), (140, 104), (72, 104), (72, 134)]
    d.shaded(rounded_poly(pts, 8), WHITE, lip=10, hi=0)


@sprite("icon_plus", 128, 128, use="White plus glyph (count +1, add currency).")
def icon_plus(d):
    a, b = 16, 112
    t = 18
    c = 64
    pts = [(c - t, a), (c + t, a), (c + t, c - t), (b, c - t), (b, c + t), (c + t, c + t), (c + t, b), (c - t, b),
           (c - t, c + t), (a, c + t), (a, c - t), (c - t, c - t)]
    d.shaded(rounded_poly(pts, 7), WHITE, lip=9, hi=0)


@sprite("icon_minus", 128, 128, use="White minus glyph (count -1).")
def icon_minus(d):
    d.shaded(rrect(16, 46, 96, 36, 10), WHITE, lip=8, hi=0)


@sprite("icon_play", 160, 160, use="White play triangle (start game).")
def icon_play(d):
    d.shaded(rounded_poly([(46, 24), (136, 80), (46, 136)], 16), WHITE, lip=10, hi=0)


def _circle_arrow(d, cx, cy, r, a0, a1, width, fam, colour, head_w, head_len):
    """An arc from angle a0 to a1 (degrees, clockwise on screen) with an arrow head at a1."""
    d.line(open_path(arc_points(cx, cy, r, a0, a1, 48)), width, colour)
    a = math.radians(a1)
    ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
    tx, ty = -math.sin(a), math.cos(a)  # direction of travel
    nx, ny = math.cos(a), math.sin(a)
    head = [(ex + nx * head_w, ey + ny * head_w), (ex + tx * head_len, ey + ty * head_len),
            (ex - nx * head_w, ey - ny * head_w)]
    d.shaded(rounded_poly(head, 4), fam, lip=5, hi=0)


@sprite("icon_replay", 160, 160, use="White circular arrow (play again).")
def icon_replay(d):
    _circle_arrow(d, 80, 86, 48, 305, 560, 20, WHITE, "#ffffff", 28, 38)


@sprite("icon_share", 160, 160, use="White share glyph (three joined dots).")
def icon_share(d):
    pts = [(46, 80), (112, 40), (112, 120)]
    d.line(open_path([pts[1], pts[0], pts[2]]), 12, "#ffffff")
    for x, y in pts:
        d.shaded(circle(x, y, 22), WHITE, lip=6, hi=0)


@sprite("icon_loading", 160, 160, use="Loading spinner (eight dots); spin it with UIRotate (clockwise).")
def icon_loading(d):
    for i in range(8):
        a = math.radians(-90 - i * 45)
        r = 15 - i * 1.1
        x, y = 80 + 52 * math.cos(a), 80 + 52 * math.sin(a)
        op = 1.0 - i * 0.09
        d.add(f'<g opacity="{num(op)}">')
        d.flat(circle(x, y, r), "#ffffff", ow=6)
        d.add("</g>")


@sprite("icon_check", 160, 160, use="Green check mark (done, selected, claimed).")
def icon_check(d):
    d.line(open_path([(32, 84), (64, 116), (128, 44)]), 26, GREEN[1], shine=True)


# =============================================================================================
# Icons: coloured objects with thick dark outlines.

HEART = Path([
    ("M", [(50, 92)]),
    ("C", [(22, 73), (2, 56), (2, 31)]),
    ("C", [(2, 13), (16, 2), (30, 2)]),
    ("C", [(40, 2), (47, 8), (50, 16)]),
    ("C", [(53, 8), (60, 2), (70, 2)]),
    ("C", [(84, 2), (98, 13), (98, 31)]),
    ("C", [(98, 56), (78, 73), (50, 92)]),
    ("Z", []),
])


def heart(cx, cy, width):
    s = width / 96.0
    return HEART.move(-50, -47).scale(s).move(cx, cy)


@sprite("heart_full", 128, 128, use="Hit point heart, full (HUD heart row: the slot's first child).")
def heart_full(d):
    d.shaded(heart(64, 66, 104), RED, lip=10, hi=10, gloss=(38, 38, 13, 8, -40))


@sprite("heart_empty", 128, 128, use="Hit point heart, empty (HUD heart slot background).")
def heart_empty(d):
    d.shaded(heart(64, 66, 104), DARKGREY, lip=8, hi=0)


@sprite("heart_half", 128, 128, use="Hit point heart, half full.")
def heart_half(d):
    h = heart(64, 66, 104)
    d.shaded(h, DARKGREY, ow=0, lip=8, hi=0)
    left = d.clip(rrect(0, 0, 64, 128, 0))
    d.add(f'<g clip-path="url(#{left})">')
    d.shaded(h, RED, ow=0, lip=10, hi=10, gloss=(38, 38, 13, 8, -40))
    d.add("</g>")
    d.add(f'<path d="M64,24 L64,118" stroke="{INK}" stroke-width="5"/>')
    d.outline_only(h)


def _shackle(d, open_):
    if open_:
        pts = [(108, 84)] + arc_points(80, 46, 28, 0, -180, 20) + [(52, 56)]
    else:
        pts = [(52, 84)] + arc_points(80, 60, 28, 180, 360, 20) + [(108, 84)]
    d.line(open_path(pts), 16, STEEL[1], shine=False)
    d.line(open_path(pts), 5, STEEL[0], ow=0)


def _lock_body(d):
    d.shaded(rrect(30, 72, 100, 76, 18), GOLD, lip=10, hi=8, gloss=(52, 86, 12, 5, -10))
    hole = circle(80, 102, 10) + poly([(74, 106), (86, 106), (89, 128), (71, 128)])
    d.flat(hole, INK)


@sprite("icon_lock", 160, 160, use="Padlock, closed (locked level in the unlock strip, locked items).")
def icon_lock(d):
    _shackle(d, False)
    _lock_body(d)


@sprite("icon_unlock", 160, 160, use="Padlock, open (unlock counter on the HUD, unlock-level task).")
def icon_unlock(d):
    _shackle(d, True)
    _lock_body(d)


@sprite("lock_overlay", 144, 144, use="Dark rounded square with a padlock; lies over a locked item of the unlock strip (unlockImage).")
def lock_overlay(d):
    d.add(f'<path d="{rrect(3, 3, 138, 138, R_SMALL).d()}" fill="{DIM}" fill-opacity="0.6"/>')
    d.add('<g transform="translate(22,20) scale(0.625)">')
    _shackle(d, False)
    _lock_body(d)
    d.add("</g>")


def _coin(d, cx, cy, r):
    d.shaded(circle(cx, cy, r), GOLD, lip=r * 0.16, hi=r * 0.14, gloss=(cx - r * 0.42, cy - r * 0.45, r * 0.22, r * 0.1, -35))
    d.add(f'<path d="{circle(cx, cy + r * 0.02, r * 0.7).d()}" fill="none" stroke="{GOLD[2]}" stroke-width="{num(max(3, r * 0.09))}"/>')
    d.flat(star(cx, cy + r * 0.02, r * 0.45, r * 0.2, round_=r * 0.05), GOLD[0], ow=max(3, r * 0.07), stroke=GOLD[2])


@sprite("icon_coin", 160, 160, use="Gold coin: the gold currency (balances, prices in gold, rewards).")
def icon_coin(d):
    _coin(d, 80, 80, 64)


@sprite("icon_gem", 160, 160, use="Purple gem: the money currency (balances, prices in money, rewards).")
def icon_gem(d):
    outer = [(24, 62), (52, 28), (108, 28), (136, 62), (80, 138)]
    d.shaded(rounded_poly(outer, 6), PURPLE, lip=10, hi=0)
    d.flat(poly([(52, 28), (108, 28), (98, 62), (62, 62)]), PURPLE[0], opacity=0.75)
    d.flat(poly([(62, 62), (98, 62), (80, 138)]), PURPLE[0], opacity=0.45)
    d.add(f'<path d="M24,62 L136,62 M52,28 L62,62 L80,138 L98,62 L108,28" fill="none" stroke="{INK}" '
          f'stroke-width="4" stroke-linejoin="round" stroke-linecap="round"/>')
    d.add('<ellipse cx="50" cy="46" rx="10" ry="5" transform="rotate(-50 50 46)" fill="#ffffff" fill-opacity="0.8"/>')
    d.outline_only(rounded_poly(outer, 6))


BOLT = [(84, 10), (124, 10), (96, 62), (128, 62), (58, 150), (72, 90), (36, 90)]


@sprite("icon_energy", 160, 160, use="Lightning bolt: energy (one per game; the start button's cost).")
def icon_energy(d):
    d.shaded(rounded_poly(BOLT, 5), GOLD, lip=10, hi=0, gloss=(84, 36, 10, 5, -60))


@sprite("icon_settings", 160, 160, use="Gear: settings button.")
def icon_settings(d):
    pts = []
    teeth = 8
    for i in range(teeth):
        a = i * 360 / teeth - 90
        for da, r in ((-22.5, 50), (-13, 52), (-9, 68), (9, 68), (13, 52)):
            pts.append((80 + r * math.cos(math.radians(a + da)), 80 + r * math.sin(math.radians(a + da))))
    gear = rounded_poly(pts, 3) + circle(80, 80, 20)
    d.shaded(gear, STEEL, lip=10, hi=0, evenodd=True, gloss=(54, 46, 12, 6, -40))
    d.add(f'<path d="{circle(80, 80, 34).d()}" fill="none" stroke="{STEEL[2]}" stroke-width="6"/>')


@sprite("icon_bag", 160, 160, use="Backpack: the bag (inventory) button.")
def icon_bag(d):
    d.line(open_path(arc_points(80, 44, 22, 180, 360, 16)), 10, LEATHER[2])
    d.shaded(rrect(26, 42, 108, 106, 30), BROWN, lip=10, hi=0)
    d.shaded(rrect(44, 104, 72, 34, 12), LEATHER, lip=5, hi=0)
    d.shaded(rrect(26, 42, 108, 52, 30, (True, True, True, True)), LEATHER, lip=6, hi=8, gloss=(52, 54, 12, 5, -15))
    d.shaded(rrect(70, 82, 20, 24, 5), GOLD, ow=6, lip=4, hi=0)


@sprite("icon_store", 160, 160, use="Shop stall with a striped awning: the store button.")
def icon_store(d):
    d.shaded(rrect(28, 70, 104, 80, 8), CREAM, lip=8, hi=0)
    d.shaded(rrect(64, 98, 32, 52, 6, (True, True, False, False)), BROWN, ow=6, lip=5, hi=0)
    d.shaded(rrect(38, 94, 20, 22, 4), BLUE, ow=5, lip=3, hi=0)
    d.shaded(rrect(102, 94, 20, 22, 4), BLUE, ow=5, lip=3, hi=0)
    # awning: five stripes ending in scallops
    x0, w, top, bottom = 16, 128 / 5, 30, 66
    outline = [("M", [(x0, top)]), ("L", [(x0 + 128, top)]), ("L", [(x0 + 128, bottom)])]
    for i in range(5):
        x = x0 + i * w
        stripe = Path([("M", [(x, top)]), ("L", [(x + w, top)]), ("L", [(x + w, bottom)]),
                       ("C", [(x + w, bottom + 17), (x, bottom + 17), (x, bottom)]), ("Z", [])])
        fam = RED if i % 2 == 0 else WHITE
        d.shaded(stripe, fam, ow=0, lip=5, hi=6)
    for i in range(5):
        x = x0 + 128 - i * w
        outline.append(("C", [(x, bottom + 17), (x - w, bottom + 17), (x - w, bottom)]))
    outline.append(("Z", []))
    d.outline_only(Path(outline))
    d.shaded(rrect(12, 22, 136, 16, 8), RED, lip=4, hi=0)


@sprite("icon_trophy", 160, 160, use="Trophy: the leaderboard button and rank page.")
def icon_trophy(d):
    for side in (0, 1):
        h = open_path([(44, 40), (16, 38), (18, 74), (52, 84)])
        if side:
            h = h.mirror_x(80)
        d.line(h, 10, GOLD[1])
    cup = Path([("M", [(38, 24)]), ("L", [(122, 24)]), ("L", [(118, 66)]),
                ("C", [(114, 94), (98, 106), (80, 106)]), ("C", [(62, 106), (46, 94), (42, 66)]), ("Z", [])])
    d.shaded(rrect(70, 100, 20, 24, 3), GOLD, ow=ICON_OUTLINE, lip=4, hi=0)
    d.shaded(cup, GOLD, lip=10, hi=8, gloss=(56, 44, 10, 18, 10))
    d.flat(star(80, 62, 18, 8, round_=2), GOLD[0], ow=4, stroke=GOLD[2])
    d.shaded(rrect(44, 120, 72, 26, 8), BROWN, lip=5, hi=0)
    d.shaded(rrect(62, 127, 36, 10, 4), GOLD, ow=3, lip=2, hi=0)


@sprite("icon_tasks", 160, 160, use="Clipboard with a checklist: the task panel and the task detail page.")
def icon_tasks(d):
    d.shaded(rrect(28, 22, 104, 128, 16), BROWN, lip=8, hi=0)
    d.shaded(rrect(40, 38, 80, 100, 8), WHITE, ow=5, lip=4, hi=0)
    for i, y in enumerate((62, 88, 114)):
        if i < 2:
            d.line(open_path([(50, y), (56, y + 6), (66, y - 6)]), 5, GREEN[1], ow=3)
        else:
            d.add(f'<path d="{rrect(49, y - 8, 16, 16, 4).d()}" fill="none" stroke="{INK}" stroke-width="4"/>')
        d.add(f'<path d="M76,{y} L108,{y}" stroke="{DARKGREY[0]}" stroke-width="7" stroke-linecap="round"/>')
    d.shaded(rrect(56, 12, 48, 24, 8), STEEL, ow=6, lip=4, hi=0)


@sprite("icon_home", 160, 160, use="House: the home button (back to the main menu).")
def icon_home(d):
    d.shaded(rrect(106, 28, 18, 40, 3), RED, lip=4, hi=0)
    d.shaded(rrect(32, 72, 96, 74, 8), CREAM, lip=8, hi=0)
    d.shaded(rrect(66, 102, 28, 44, 6, (True, True, False, False)), BROWN, ow=6, lip=5, hi=0)
    d.shaded(rounded_poly([(80, 14), (150, 80), (10, 80)], 10), RED, lip=8, hi=8, gloss=(62, 42, 14, 5, -42))


@sprite("icon_revive", 160, 160, use="Heart inside a green circular arrow: revive (button and revive count).")
def icon_revive(d):
    _circle_arrow(d, 80, 84, 56, -50, 215, 14, GREEN, GREEN[1], 22, 30)
    d.shaded(heart(80, 84, 62), RED, lip=7, hi=6, gloss=(64, 68, 8, 5, -40))


@sprite("icon_ad", 160, 160, use="Video screen with a play sign: watch an ad (rewarded or full-screen video).")
def icon_ad(d):
    d.line(open_path([(58, 130), (50, 148)]), 8, DARKGREY[1], ow=5)
    d.line(open_path([(102, 130), (110, 148)]), 8, DARKGREY[1], ow=5)
    d.shaded(rrect(14, 30, 132, 102, 22), BLUE, lip=10, hi=0, gloss=(34, 44, 10, 5, -30))
    d.flat(rrect(30, 46, 100, 68, 12), SCREEN, ow=5)
    d.shaded(rounded_poly([(68, 58), (102, 80), (68, 102)], 6), WHITE, ow=5, lip=4, hi=0)
    d.line(open_path([(60, 30), (44, 12)]), 5, DARKGREY[1], ow=4)
    d.line(open_path([(100, 30), (116, 12)]), 5, DARKGREY[1], ow=4)


@sprite("icon_star", 160, 160, use="Star (ratings, rewards, sparkle).")
def icon_star(d):
    pts = star_points(80, 86, 72, 33)
    d.shaded(rounded_poly(pts, 8), GOLD, lip=10, hi=0, gloss=(58, 62, 10, 6, -40))


@sprite("icon_gift", 160, 160, use="Gift box: the task reward button.")
def icon_gift(d):
    for side in (0, 1):
        loop = ellipse(58, 38, 24, 14).rotate(25, 58, 38)
        if side:
            loop = loop.mirror_x(80)
        d.shaded(loop, GOLD, ow=ICON_OUTLINE, lip=4, hi=0)
    d.shaded(rrect(26, 72, 108, 76, 10), RED, lip=10, hi=0)
    d.shaded(rrect(18, 52, 124, 30, 8), RED, lip=6, hi=6, gloss=(40, 60, 12, 4, 0))
    d.flat(rrect(68, 52, 24, 96, 0), GOLD[1], ow=6)
    d.shaded(circle(80, 50, 12), GOLD, ow=6, lip=3, hi=0)


@sprite("icon_clock", 160, 160, use="Clock: the online-time task.")
def icon_clock(d):
    d.shaded(circle(80, 82, 64), ORANGE, lip=10, hi=8, gloss=(48, 46, 12, 6, -40))
    d.flat(circle(80, 84, 46), "#ffffff", ow=6)
    for k in range(12):
        a = math.radians(k * 30)
        r0 = 34 if k % 3 else 30
        d.add(f'<path d="M{num(80 + r0 * math.cos(a))},{num(84 + r0 * math.sin(a))} '
              f'L{num(80 + 40 * math.cos(a))},{num(84 + 40 * math.sin(a))}" stroke="{INK}" '
              f'stroke-width="{4 if k % 3 else 6}" stroke-linecap="round"/>')
    d.add(f'<path d="M80,84 L80,56 M80,84 L100,94" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>')
    d.flat(circle(80, 84, 7), RED[1], ow=4)


@sprite("icon_sound", 160, 160, use="Speaker with sound waves: the volume setting.")
def icon_sound(d):
    for r in (30, 52):
        d.line(open_path(arc_points(82, 80, r, -42, 42, 12)), 10, TEAL[1])
    body = [(16, 58), (44, 58), (78, 28), (78, 132), (44, 102), (16, 102)]
    d.shaded(rounded_poly(body, 8), ORANGE, lip=8, hi=0, gloss=(38, 66, 8, 4, 0))


@sprite("icon_swap", 160, 160, use="Two arrows trading places: the left-handed controls setting.")
def icon_swap(d):
    def arrow(cy, pointing_right, fam):
        pts = [(14, cy), (56, cy - 34), (56, cy - 14), (146, cy - 14), (146, cy + 14), (56, cy + 14), (56, cy + 34)]
        if pointing_right:
            pts = [(160 - x, y) for x, y in pts]
        d.shaded(rounded_poly(pts, 6), fam, lip=8, hi=0)
    arrow(48, True, ORANGE)
    arrow(112, False, TEAL)


@sprite("icon_steer", 160, 160, use="Game pad: the steering sensitivity setting.")
def icon_steer(d):
    pad = Path([("M", [(48, 46)]), ("L", [(112, 46)]),
                ("C", [(140, 46), (154, 70), (152, 100)]), ("C", [(150, 124), (132, 136), (118, 122)]),
                ("L", [(104, 108)]), ("L", [(56, 108)]), ("L", [(42, 122)]),
                ("C", [(28, 136), (10, 124), (8, 100)]), ("C", [(6, 70), (20, 46), (48, 46)]), ("Z", [])])
    d.shaded(pad, TEAL, lip=10, hi=8, gloss=(40, 60, 12, 5, -20))
    cross = [(38, 64), (50, 64), (50, 74), (60, 74), (60, 86), (50, 86), (50, 96), (38, 96), (38, 86), (28, 86),
             (28, 74), (38, 74)]
    d.flat(rounded_poly(cross, 2), "#ffffff", ow=5)
    d.shaded(circle(116, 70, 10), RED, ow=5, lip=3, hi=0)
    d.shaded(circle(132, 88, 10), GOLD, ow=5, lip=3, hi=0)
    d.shaded(circle(100, 88, 10), GREEN, ow=5, lip=3, hi=0)
    d.shaded(circle(116, 104, 10), BLUE, ow=5, lip=3, hi=0)


@sprite("icon_language", 160, 160, use="Globe: the language setting.")
def icon_language(d):
    d.shaded(circle(80, 80, 64), BLUE, lip=10, hi=8, gloss=(52, 48, 14, 7, -35))
    # Meridians and parallels in white over the globe.
    d.add(f'<ellipse cx="80" cy="80" rx="26" ry="60" fill="none" stroke="#ffffff" stroke-width="6"/>')
    d.add('<path d="M80,20 L80,140 M22,80 L138,80 M32,50 L128,50 M32,110 L128,110" stroke="#ffffff" '
          'stroke-width="6" stroke-linecap="round"/>')
    d.flat(circle(80, 80, 64), "none", ow=ICON_OUTLINE)


@sprite("icon_keyboard", 160, 160, use="Keyboard: the page that lists the controls.")
def icon_keyboard(d):
    d.shaded(rrect(10, 38, 140, 88, 16), GREY, lip=8, hi=6, gloss=(36, 50, 14, 4, 0))
    for row, y in enumerate((54, 76)):
        for k in range(6):
            d.flat(rrect(24 + k * 19 + (row * 6), y, 14, 14, 3), "#ffffff", ow=3)
    d.flat(rrect(42, 98, 76, 14, 4), "#ffffff", ow=3)


@sprite("icon_merge", 160, 160, use="Three equal nodes joining into a bigger one: the merge counter.")
def icon_merge(d):
    for x in (34, 80, 126):
        d.shaded(circle(x, 128, 20), TEAL, lip=5, hi=4, gloss=(x - 7, 121, 6, 3, -30))
    d.shaded(rounded_poly([(80, 80), (100, 102), (60, 102)], 4), WHITE, ow=6, lip=3, hi=0)
    d.shaded(circle(80, 42, 32), GOLD, lip=7, hi=6, gloss=(68, 29, 9, 4, -35))
    d.flat(star(80, 44, 18, 8, round_=2), GOLD[0], ow=4, stroke=GOLD[2])


@sprite("icon_attack", 160, 160, use="Claw slashes: the attack button glyph (on btn_round_red).")
def icon_attack(d):
    for k in (-1, 0, 1):
        sx, sy = 112 + k * 32, 24 + abs(k) * 12
        ex, ey = 48 + k * 32, 136 - abs(k) * 12
        dx, dy = ex - sx, ey - sy
        length = math.hypot(dx, dy)
        px, py = -dy / length, dx / length  # bulge to the lower right
        mx, my = (sx + ex) / 2, (sy + ey) / 2
        claw = Path([("M", [(sx, sy)]), ("Q", [(mx - px * 44, my - py * 44), (ex, ey)]),
                     ("Q", [(mx - px * 4, my - py * 4), (sx, sy)]), ("Z", [])])
        d.shaded(claw, WHITE, lip=6, hi=0)


@sprite("medal_1", 160, 160, use="Gold medal: first place on the leaderboard.")
def medal_1(d):
    _medal(d, GOLD)


@sprite("medal_2", 160, 160, use="Silver medal: second place.")
def medal_2(d):
    _medal(d, STEEL)


@sprite("medal_3", 160, 160, use="Bronze medal: third place.")
def medal_3(d):
    _medal(d, BRONZE)


def _medal(d, fam):
    d.shaded(poly([(40, 10), (72, 10), (86, 70), (58, 70)]), BLUE, lip=5, hi=0)
    d.shaded(poly([(120, 10), (88, 10), (74, 70), (102, 70)]), RED, lip=5, hi=0)
    d.shaded(circle(80, 104, 46), fam, lip=8, hi=7, gloss=(58, 84, 10, 5, -40))
    d.add(f'<path d="{circle(80, 105, 32).d()}" fill="none" stroke="{fam[2]}" stroke-width="5"/>')
    d.flat(star(80, 106, 20, 9, round_=2), fam[0], ow=4, stroke=fam[2])


@sprite("avatar_default", 160, 160, use="Default player avatar (a friendly snake) for the HUD and menu icon slots.")
def avatar_default(d):
    d.shaded(circle(80, 80, 70), TEAL, lip=8, hi=8)
    clip = d.clip(circle(80, 80, 66))
    d.add(f'<g clip-path="url(#{clip})">')
    d.line(Path([("M", [(6, 150)]), ("C", [(30, 104), (130, 104), (154, 150)])]), 30, GREEN[1], ow=ICON_OUTLINE)
    d.add("</g>")
    d.outline_only(circle(80, 80, 70))
    d.line(open_path([(80, 100), (80, 120)]), 4, RED[1], ow=3)
    d.line(open_path([(80, 118), (72, 128)]), 4, RED[1], ow=3)
    d.line(open_path([(80, 118), (88, 128)]), 4, RED[1], ow=3)
    head = Path([("M", [(80, 34)]), ("C", [(112, 34), (128, 52), (128, 74)]), ("C", [(128, 96), (106, 108), (80, 108)]),
                 ("C", [(54, 108), (32, 96), (32, 74)]), ("C", [(32, 52), (48, 34), (80, 34)]), ("Z", [])])
    d.shaded(head, GREEN, lip=7, hi=6, gloss=(60, 48, 10, 5, -25))
    for x in (60, 100):
        d.flat(circle(x, 66, 12), "#ffffff", ow=5)
        d.flat(ellipse(x + 1, 67, 3.5, 8), INK)
    for x in (73, 87):
        d.flat(circle(x, 86, 2.5), GREEN[2])
    d.flat(ellipse(46, 86, 7, 4), PINK[1], opacity=0.8)
    d.flat(ellipse(114, 86, 7, 4), PINK[1], opacity=0.8)
    d.add(f'<path d="M66,96 Q80,104 94,96" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')


@sprite("avatar_frame", 160, 160, use="Round frame around the avatar picture (transparent centre, 120 px hole).")
def avatar_frame(d):
    ring = circle(80, 80, 72) + circle(80, 80, 60)
    d.shaded(ring, ORANGE, lip=6, hi=6, evenodd=True)


@sprite("badge_new", 128, 128, use="Starburst badge (new record on the game-over page).")
def badge_new(d):
    pts = star_points(64, 64, 58, 46, n=14)
    d.shaded(rounded_poly(pts, 3), RED, ow=6, lip=8, hi=6, gloss=(44, 38, 10, 5, -35))
    d.add(f'<path d="{circle(64, 64, 38).d()}" fill="none" stroke="#ffffff" stroke-width="4" stroke-opacity="0.8"/>')


# =============================================================================================
# Goods and equipment (the resName of Config_Player_Goods / Config_Player_Equip rows).

def _flask(d, liquid, neck_w=30):
    neck = rrect(80 - neck_w / 2, 26, neck_w, 34, 6)
    body = circle(80, 100, 50)
    d.shaded(neck, GLASS, lip=4, hi=0)
    d.shaded(body, GLASS, ow=0, lip=6, hi=0)
    clip = d.clip(body)
    d.add(f'<g clip-path="url(#{clip})">')
    d.shaded(rrect(20, 82, 120, 80, 0), liquid, ow=0, lip=10, hi=8)
    d.add(f'<path d="M20,82 Q50,74 80,82 T140,82" fill="none" stroke="{liquid[0]}" stroke-width="6"/>')
    d.add("</g>")
    d.add('<ellipse cx="56" cy="78" rx="12" ry="18" transform="rotate(30 56 78)" fill="#ffffff" fill-opacity="0.7"/>')
    d.outline_only(body)
    d.shaded(rrect(80 - neck_w / 2 - 6, 12, neck_w + 12, 22, 8), BROWN, lip=4, hi=4)


@sprite("goods_life", 160, 160, use="Life prop (goods 10000): a heart potion that restores hit points.")
def goods_life(d):
    _flask(d, RED)
    d.shaded(heart(80, 112, 40), PINK, ow=6, lip=4, hi=0)


@sprite("goods_revive", 160, 160, use="Revive item (goods 10001): a phoenix feather.")
def goods_revive(d):
    vane = Path([("M", [(38, 140)]), ("C", [(28, 92), (62, 38), (132, 16)]),
                 ("C", [(136, 70), (104, 122), (38, 140)]), ("Z", [])])
    d.shaded(vane, FLAME, lip=6, hi=8)
    inner = Path([("M", [(50, 126)]), ("C", [(48, 94), (74, 56), (118, 34)]),
                  ("C", [(116, 72), (96, 108), (50, 126)]), ("Z", [])])
    d.flat(inner, FLAME[0], opacity=0.85)
    for t in (0.35, 0.55, 0.75):
        x, y = 38 + (132 - 38) * t, 140 + (16 - 140) * t
        d.add(f'<path d="M{num(x)},{num(y)} L{num(x + 14)},{num(y + 16)}" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')
    d.line(Path([("M", [(22, 150)]), ("Q", [(60, 104), (124, 26)])]), 5, FLAME[2], ow=4)


@sprite("goods_energy", 160, 160, use="Energy item (goods 10002): a bottle of lightning; one is spent per game.")
def goods_energy(d):
    d.shaded(rrect(66, 28, 28, 30, 5), GLASS, lip=4, hi=0)
    body = rrect(34, 54, 92, 96, 28)
    d.shaded(body, GLASS, ow=0, lip=6, hi=0)
    clip = d.clip(body)
    d.add(f'<g clip-path="url(#{clip})">')
    d.shaded(rrect(30, 78, 100, 80, 0), BLUE, ow=0, lip=10, hi=8)
    d.add("</g>")
    d.add('<ellipse cx="52" cy="80" rx="8" ry="16" fill="#ffffff" fill-opacity="0.7"/>')
    d.outline_only(body)
    bolt = [(x * 0.5 + 42, y * 0.5 + 50) for x, y in BOLT]
    d.shaded(rounded_poly(bolt, 3), GOLD, ow=6, lip=5, hi=0)
    d.shaded(rrect(60, 14, 40, 22, 8), BROWN, lip=4, hi=4)


@sprite("goods_clear", 160, 160, use="Clear prop (goods 10003): a bomb that clears the board.")
def goods_clear(d):
    d.line(Path([("M", [(100, 52)]), ("Q", [(106, 28), (124, 30)])]), 6, TAN[1], ow=5)
    d.flat(poly(star_points(126, 30, 18, 8, n=8)), GOLD[1], ow=5)
    d.flat(circle(126, 30, 6), "#ffffff")
    cap = rrect(84, 42, 32, 24, 6).rotate(40, 100, 54)
    d.shaded(cap, STEEL, lip=4, hi=0)
    d.shaded(circle(68, 100, 52), DARKGREY, lip=10, hi=8, gloss=(46, 76, 14, 8, -40))


@sprite("gold_pack", 160, 160, use="Gold pack (store row 10004): a sack of coins, bought with money for 100 gold each.")
def gold_pack(d):
    sack = Path([("M", [(56, 56)]), ("C", [(20, 80), (14, 148), (80, 148)]), ("C", [(146, 148), (140, 80), (104, 56)]),
                 ("Z", [])])
    d.shaded(sack, TAN, lip=10, hi=0, gloss=(48, 96, 8, 16, 20))
    top = Path([("M", [(58, 58)]), ("L", [(44, 24)]), ("Q", [(80, 36), (116, 24)]), ("L", [(102, 58)]), ("Z", [])])
    d.shaded(top, TAN, lip=4, hi=6)
    d.line(open_path([(54, 60), (106, 60)]), 8, RED[1], ow=5)
    _coin(d, 80, 106, 28)
    _coin(d, 126, 136, 18)
    _coin(d, 28, 140, 14)


# Two tiers per equipment slot: tier 1 in steel and leather, tier 2 in gold with purple gems.
TIERS = {
    1: dict(metal=STEEL, trim=GOLD, leather=BROWN, cuff=LEATHER, plume=RED, wing=WHITE, grip=BROWN),
    2: dict(metal=GOLD, trim=PURPLE, leather=BLUE, cuff=GOLD, plume=PURPLE, wing=GOLD, grip=PURPLE),
}


def _weapon(d, t):
    def r(p):
        return p.rotate(45, 80, 80)
    d.shaded(r(poly([(80, 6), (94, 24), (94, 100), (66, 100), (66, 24)])), t["metal"], lip=6, hi=0)
    d.add(f'<path d="{r(open_path([(80, 20), (80, 96)])).d()}" stroke="{t["metal"][2]}" stroke-width="4" stroke-linecap="round"/>')
    d.shaded(r(rrect(72, 110, 16, 32, 4)), t["grip"], lip=4, hi=0)
    d.shaded(r(rrect(46, 98, 68, 16, 8)), t["trim"], lip=4, hi=0)
    d.shaded(r(circle(80, 148, 10)), t["trim"], lip=3, hi=0)


def _armor(d, t):
    plate = Path([("M", [(28, 40)]), ("L", [(58, 24)]), ("C", [(66, 40), (94, 40), (102, 24)]), ("L", [(132, 40)]),
                  ("L", [(140, 78)]), ("L", [(120, 84)]), ("L", [(116, 138)]), ("C", [(100, 150), (60, 150), (44, 138)]),
                  ("L", [(40, 84)]), ("L", [(20, 78)]), ("Z", [])])
    d.shaded(plate, t["metal"], lip=10, hi=8, gloss=(56, 62, 8, 16, 10))
    d.add(f'<path d="M80,44 L80,140" stroke="{t["metal"][2]}" stroke-width="5" stroke-linecap="round"/>')
    d.line(Path([("M", [(58, 26)]), ("C", [(66, 44), (94, 44), (102, 26)])]), 8, t["trim"][1], ow=4)
    d.line(open_path([(46, 96), (80, 110), (114, 96)]), 8, t["trim"][1], ow=4)
    for x, y in ((40, 60), (120, 60)):
        d.flat(circle(x, y, 6), t["trim"][1], ow=4)


def _shoe(d, t):
    def fit(p):
        return p.scale(0.88, cx=80, cy=82).move(6, 0)
    for k, (x, y) in enumerate(((32, 40), (24, 62), (30, 84))):
        f = ellipse(x, y, 22, 9).rotate(-20 + k * 18, x + 16, y)
        d.shaded(fit(f), t["wing"], ow=6, lip=3, hi=0)
    boot = Path([("M", [(46, 22)]), ("L", [(98, 22)]), ("L", [(98, 92)]), ("C", [(98, 98), (102, 102), (110, 104)]),
                 ("L", [(132, 110)]), ("C", [(146, 114), (148, 130), (142, 140)]), ("L", [(42, 140)]),
                 ("C", [(38, 140), (36, 136), (36, 132)]), ("L", [(42, 96)]), ("Z", [])])
    d.shaded(fit(boot), t["leather"], lip=8, hi=8, gloss=(60, 50, 6, 13, 0))
    d.shaded(fit(rrect(32, 132, 116, 16, 7)), DARKGREY, lip=4, hi=0)
    d.shaded(fit(rrect(40, 16, 64, 22, 8)), t["cuff"], lip=4, hi=4)


def _helmet(d, t):
    plume = Path([("M", [(76, 30)]), ("C", [(70, 6), (110, 2), (132, 18)]), ("C", [(114, 18), (100, 26), (96, 36)]),
                  ("Z", [])])
    d.shaded(plume, t["plume"], lip=4, hi=4)
    dome = Path([("M", [(26, 104)]), ("C", [(26, 52), (50, 26), (80, 26)]), ("C", [(110, 26), (134, 52), (134, 104)]),
                 ("L", [(134, 134)]), ("C", [(134, 142), (128, 146), (120, 146)]), ("L", [(40, 146)]),
                 ("C", [(32, 146), (26, 142), (26, 134)]), ("Z", [])])
    d.shaded(dome, t["metal"], lip=10, hi=8, gloss=(52, 54, 10, 16, 25))
    d.flat(rrect(40, 84, 80, 16, 8), INK)
    d.shaded(rrect(72, 84, 16, 50, 5), t["metal"], ow=5, lip=4, hi=0)
    for x in (46, 56, 104, 114):
        d.flat(circle(x, 120, 3.5), INK)


EQUIP = [
    ("weapon", _weapon, "Weapon slot (EquipType Weapon 0): a sword"),
    ("armor", _armor, "Armor slot (EquipType Armor 1): a breastplate"),
    ("shoe", _shoe, "Shoe slot (EquipType Shoe 2): a winged boot"),
    ("helmet", _helmet, "Helmet slot (EquipType Helmet 3): a knight's helmet with a plume"),
]
for _slot, _draw, _what in EQUIP:
    sprite(f"equip_{_slot}", 160, 160, use=f"{_what}; tier 1, steel.")(lambda d, f=_draw: f(d, TIERS[1]))
    sprite(f"equip_{_slot}_2", 160, 160, use=f"{_what}; tier 2, gold with purple gems.")(lambda d, f=_draw: f(d, TIERS[2]))


# =============================================================================================
# Touch joystick (JoystickTouch children p0 base, p1 direction arrow, p2 knob).

@sprite("joystick_base", 360, 360, group="joystick", use="Joystick base (child p0); the knob travels 155 units from its centre.")
def joystick_base(d):
    d.add(f'<path d="{circle(180, 180, 172).d()}" fill="{DIM}" fill-opacity="0.32"/>')
    d.add(f'<path d="{circle(180, 180, 166).d()}" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="8"/>')
    d.add(f'<path d="{circle(180, 180, 110).d()}" fill="none" stroke="#ffffff" stroke-opacity="0.22" stroke-width="4"/>')


@sprite("joystick_knob", 176, 176, group="joystick", use="Joystick knob (child p2).")
def joystick_knob(d):
    d.shaded(circle(88, 88, 78), WHITE, ow=ICON_OUTLINE, lip=12, hi=8, gloss=(62, 56, 18, 9, -35))
    d.add(f'<path d="{circle(88, 86, 44).d()}" fill="none" stroke="{TEAL[1]}" stroke-opacity="0.55" stroke-width="8"/>')


@sprite("joystick_arrow", 440, 440, group="joystick",
        use="Direction arrow (child p1), same centre as the base; drawn pointing DOWN so the page's rotation "
            "(atan2 + 90 degrees) turns it toward the drag.")
def joystick_arrow(d):
    d.line(open_path([(182, 388), (220, 424), (258, 388)]), 16, "#ffffff", ow=6)


# =============================================================================================

def build_all():
    docs = []
    for name, w, h, border, group, use, fn in SPRITES:
        d = Doc(name, w, h, border, group, use)
        fn(d)
        docs.append(d)
    return docs


def sidecar(d):
    l, b, r, t = d.border
    return f'{{"border":[{l},{b},{r},{t}],"pivot":[0.5,0.5]}}\n'


GROUP_TITLES = [
    ("widget", "Stretchable widgets (nine-slice or horizontal three-slice)"),
    ("button", "Fixed-size buttons and controls"),
    ("icon", "Icons and glyphs"),
    ("goods", "Goods and equipment (table resName values)"),
    ("joystick", "Touch joystick"),
]


PAGE_GUIDE = """## Which sprite where

| page | element | sprites |
|---|---|---|
| every Top/Popup page | backdrop, window, title, close | `overlay_dim` stretched over the screen, `panel_bg`, `title_ribbon`, `btn_close` for "BackBtn" |
| UIPlay (HUD) | "Top/Icon/Image", "Top/Hp" | `avatar_frame` + `avatar_default`; each heart slot `heart_empty` with a `heart_full` first child |
| UIPlay | "Top/Merge", "Top/Unlock" | `hud_pill`; first child (the pulsing icon) `icon_merge` / `icon_unlock` |
| UIPlay | "Top/Show/Scroll View" items | `slot_bg` behind the level icon, `lock_overlay` as the second child (unlockImage) |
| UIPlay | "Prop/Item0", "Prop/Item1", "SettingBtn" | `btn_round_secondary` + `goods_life` / `goods_clear`, count on `badge_count`, description on `tip_bg`; `btn_round_primary` + `icon_settings` |
| UIPlayerOpera | "DirPanel" p0, p1, p2; "FrieBtn" | `joystick_base`, `joystick_arrow`, `joystick_knob`; `btn_round_red` + `icon_attack` |
| UIOver | rows, badge, buttons | `entry_bg` rows with `icon_unlock`, `icon_merge`, `icon_coin`; `badge_new`; `btn_green` + `icon_revive`, `btn_primary` + `icon_replay`, `btn_secondary` + `icon_home` |
| UIMain | "Top/Gold", "Top/Money", "Top/Unlock" | `hud_pill` with `icon_coin` / `icon_gem` and a `btn_round_secondary` + `icon_plus`; `bar_back` + `bar_fill_gold` (filled image) |
| UIMain | "StartBtn" with "Power", "ADBtn", "ShareBtn" | `btn_primary` + `icon_play`, `icon_energy` beside the cost; `btn_round_secondary` + `icon_ad` / `icon_share` |
| UIMain | "SettingBtn", "PackBtn", "StoreBtn", "RankBtn" | `btn_round_primary` + `icon_settings` / `icon_bag` / `icon_store` / `icon_trophy` |
| TaskPanel | panel, "Title/Reward", lines | `panel_bg`, `title_ribbon`; `icon_gift` with `badge_count`; `entry_bg` lines with `icon_clock`, `icon_play`, `icon_unlock` |
| UIStore / UIQuickBuy / UIGoods | entries, detail, count, buy | `entry_bg` + `slot_bg` + the row's icon; `panel_inner` for the detail box; currency `icon_coin` / `icon_gem`; `btn_round_secondary` + `icon_minus` / `icon_plus`; `slider_back` / `slider_fill` / `slider_handle`; `btn_green` (buy) and `btn_disabled` while not affordable |
| UIRank | tabs, entries, loading | `tab_plain` (its colour is swapped in code) or `tab_selected` / `tab_unselected`; `entry_bg` + `medal_1..3`; `overlay_dim` + `icon_loading` (UIRotate) |
| UISetting | two sliders | `icon_steer`, `icon_sound` beside `slider_back` / `slider_fill` / `slider_handle` |
| UITaskDetail | entries, reward slots | `entry_bg` (tinted by state colour), `slot_bg` reward slots, `icon_coin`, `icon_gem`, `icon_check` |
| UITipBox | "Panel" | `tip_bg` |

Goods and equipment: the tables' `resName` is the sprite name. Goods 10000 `goods_life`, 10001 `goods_revive`,
10002 `goods_energy`, 10003 `goods_clear`; store row 10004 (the gold pack) `gold_pack`; equipment by slot
`equip_weapon`, `equip_armor`, `equip_shoe`, `equip_helmet`, with `_2` for the gold tier.
"""


def sprites_md(docs):
    out = ["# UI sprites", "",
           "Generated by `tools/uiart/make_ui_svgs.py` (edit the script, then run it; the build never does).",
           "Each `<name>.svg` here becomes `BundleRes/Sprites/<name>.png` (load it as \"BundleRes/Sprites/\" + name + \".png\")",
           "with `<name>.sprite` next to it: `{\"border\":[left,bottom,right,top],\"pivot\":[0.5,0.5]}` in pixels.",
           "Sizes are pixels of the 1080 x 1920 reference layout: place sprites at their native size, stretch only the",
           "sliced ones. A border of 0 on both sides of an axis means that axis is not sliced (it scales).",
           "",
           "Palette (defined at the top of `tools/uiart/svgkit.py`): outline #3b2344, primary orange #ff9b1f,",
           "secondary teal #1ebfb0, panel cream #fff3d9 in a tan #f4c57a frame, red #ff4d5e, gold #ffc81f,",
           "green #5ed35a, purple #9b6bff, dark overlay #1e1426 at 62 %. Corner radii: panels 40, buttons 36, small 28.",
           "",
           "Glyphs (`icon_back`, `icon_plus`, `icon_minus`, `icon_play`, `icon_replay`, `icon_close`, `icon_share`,",
           "`icon_attack`, `icon_loading`) are white and meant to sit on a coloured button; every other icon is",
           "coloured and reads on the cream panels and the play scene alike.",
           ""]
    out += PAGE_GUIDE.splitlines() + [""]
    for group, title in GROUP_TITLES:
        rows = [d for d in docs if _group(d) == group]
        if not rows:
            continue
        out += [f"## {title}", "", "| name | size | border [l,b,r,t] | use |", "|---|---|---|---|"]
        for d in rows:
            border = "—" if not any(d.border) else "[" + ",".join(str(v) for v in d.border) + "]"
            out.append(f"| `{d.name}` | {d.w} x {d.h} | {border} | {d.use} |")
        out.append("")
    return "\n".join(out)


def _group(d):
    if d.name.startswith(("goods_", "equip_", "gold_pack")):
        return "goods"
    return d.group


def outputs():
    files = {}
    docs = build_all()
    for d in docs:
        files[d.name + ".svg"] = d.svg()
        files[d.name + ".sprite"] = sidecar(d)
    files["SPRITES.md"] = sprites_md(docs)
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "UI-src"))
    ap.add_argument("--check", action="store_true", help="compare with the folder instead of writing")
    args = ap.parse_args()
    out = os.path.normpath(args.out)
    files = outputs()
    names = [n for n in files]
    if len(set(names)) != len(names):
        sys.exit("duplicate sprite names")
    if args.check:
        stale = []
        for name, text in files.items():
            path = os.path.join(out, name)
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                stale.append(name)
        known = set(files)
        extra = [n for n in sorted(os.listdir(out)) if n.endswith((".svg", ".sprite")) and n not in known] if os.path.isdir(out) else []
        if stale or extra:
            print("assets/UI-src is out of date with tools/uiart/make_ui_svgs.py:", ", ".join(stale + extra))
            return 1
        print(f"{len(files)} files up to date")
        return 0
    os.makedirs(out, exist_ok=True)
    known = set(files)
    for n in sorted(os.listdir(out)):
        if n.endswith((".svg", ".sprite")) and n not in known:
            os.remove(os.path.join(out, n))
    for name, text in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    print(f"wrote {len(files)} files to {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
