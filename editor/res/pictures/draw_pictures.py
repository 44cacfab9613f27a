#!/usr/bin/env python3
"""Draws the editor's pictures (tool-bar buttons, icons, button bitmaps, list images) as XPM
files beside this script, and the icon files of the sample installation's system folder
(samples/SYSTEM/ICON*.BMP). A tool bar's strip (toolbar<id>.xpm) holds the pictures that its
buttons' commands lines name (picture=<name>, a name of PICTURES below), in the order of the bar's
buttons in the dialog scripts. Run it again after changing a picture here or a tool bar's buttons;
the build compiles the XPM files in."""
import glob
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Palette: one character per colour; ' ' is transparent.
COLORS = {
    ' ': 'None', 'k': '#000000', 'w': '#FFFFFF', 'g': '#C0C0C0', 'd': '#808080', 'n': '#000080',
    'b': '#0000FF', 'r': '#FF0000', 'm': '#800000', 'G': '#008000', 'l': '#00FF00', 'y': '#FFFF00',
    'o': '#808000', 'c': '#00FFFF', 't': '#008080', 'p': '#FF00FF',
}

FONT = {  # 3 x 5 glyphs
    'A': ['.#.', '#.#', '###', '#.#', '#.#'], 'B': ['##.', '#.#', '##.', '#.#', '##.'],
    'C': ['.##', '#..', '#..', '#..', '.##'], 'E': ['###', '#..', '##.', '#..', '###'],
    'F': ['###', '#..', '##.', '#..', '#..'], 'L': ['#..', '#..', '#..', '#..', '###'],
    'N': ['#.#', '###', '###', '#.#', '#.#'], 'S': ['.##', '#..', '.#.', '..#', '##.'],
    'W': ['#.#', '#.#', '###', '###', '#.#'], 'T': ['###', '.#.', '.#.', '.#.', '.#.'],
    'X': ['#.#', '#.#', '.#.', '#.#', '#.#'], 'P': ['##.', '#.#', '##.', '#..', '#..'],
    'D': ['##.', '#.#', '#.#', '#.#', '##.'], 'O': ['.#.', '#.#', '#.#', '#.#', '.#.'],
    '0': ['###', '#.#', '#.#', '#.#', '###'], '1': ['.#.', '##.', '.#.', '.#.', '###'],
    '2': ['##.', '..#', '.#.', '#..', '###'], '3': ['##.', '..#', '.#.', '..#', '##.'],
    '9': ['###', '#.#', '###', '..#', '##.'], '7': ['###', '..#', '.#.', '.#.', '.#.'],
    '8': ['###', '#.#', '###', '#.#', '###'],
}


class Pic:
    def __init__(self, w, h, fill=' '):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(int(n) + 1):
            self.dot(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, c)

    def poly(self, pts, c, closed=True):
        for i in range(len(pts) - (0 if closed else 1)):
            a, b = pts[i], pts[(i + 1) % len(pts)]
            self.line(a[0], a[1], b[0], b[1], c)

    def rect(self, x0, y0, x1, y1, c):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], c)

    def frect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def box(self, x0, y0, x1, y1, face, edge='k'):
        self.frect(x0, y0, x1, y1, face)
        self.rect(x0, y0, x1, y1, edge)

    def ellipse(self, cx, cy, rx, ry, c, fill=None, a0=0, a1=360):
        if fill:
            for y in range(self.h):
                for x in range(self.w):
                    if ((x - cx) / max(rx, .5)) ** 2 + ((y - cy) / max(ry, .5)) ** 2 <= 1.0:
                        self.dot(x, y, fill)
        steps = int(8 * (rx + ry)) + 8
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            self.dot(cx + rx * math.cos(a), cy - ry * math.sin(a), c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            g = FONT[ch]
            for gy, row in enumerate(g):
                for gx, v in enumerate(row):
                    if v == '#':
                        self.frect(x + gx * scale, y + gy * scale, x + gx * scale + scale - 1, y + gy * scale + scale - 1, c)
            x += 4 * scale

    def arrow_cursor(self, x, y, c='k', face='w'):
        shape = ['#.......', '##......', '#w#.....', '#ww#....', '#www#...', '#wwww#..', '#www###.', '#ww#....',
                 '#.#w#...', '#..#w#..', '....##..']
        for dy, row in enumerate(shape):
            for dx, v in enumerate(row):
                if v == '#':
                    self.dot(x + dx, y + dy, c)
                elif v == 'w':
                    self.dot(x + dx, y + dy, face)

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x] != ' ':
                    self.dot(ox + x, oy + y, other.px[y][x])


def write_xpm(name, pic):
    used = sorted({c for row in pic.px for c in row})
    lines = ['/* XPM */', f'static const char* const {name}[] = {{',
             f'"{pic.w} {pic.h} {len(used)} 1",']
    lines += [f'"{c} c {COLORS[c]}",' for c in used]
    lines += [f'"{"".join(row)}",' for row in pic.px[:-1]] + [f'"{"".join(pic.px[-1])}"', '};', '']
    with open(os.path.join(HERE, name + '.xpm'), 'w') as f:
        f.write('\n'.join(lines))


def strip(name, buttons, w=16, h=15):
    out = Pic(w * len(buttons), h)
    for i, draw in enumerate(buttons):
        p = Pic(w, h)
        draw(p)
        out.paste(p, i * w, 0)
    write_xpm(name, out)


def tool_bars():
    """The tool bars of the editor's scripts whose buttons have pictures: (id, (w, h), [picture
    name per button]) in the order of the bar's buttons, each picture named by its command's line
    (`command <id> name=<Name> ... picture=<name>`)."""
    scripts = sorted(glob.glob(os.path.join(HERE, '..', 'dialogs*.txt')))
    lines = [line for path in scripts for line in open(path, encoding='utf-8')]
    pictures = {}
    for line in lines:
        m = re.match(r'^ +command +\d+ +name=(\w+).* picture=(\w+)', line)
        if m:
            pictures[m.group(1)] = m.group(2)
    bars, bar = [], None
    for line in lines:
        m = re.match(r'^toolbar +(\d+)(?: +size=(\d+),(\d+))?', line)
        if m:
            size = (int(m.group(2)), int(m.group(3))) if m.group(2) else (16, 15)
            bar = (int(m.group(1)), size, [])
            bars.append(bar)
        elif bar and re.match(r'^end\b', line):
            bar = None
        elif bar:
            m = re.match(r'^ +button +(\w+)', line)
            if m:
                bar[2].append((m.group(1), pictures.get(m.group(1))))
    out = []
    for bar_id, size, buttons in bars:
        if not any(p for _, p in buttons):
            continue  # a bar whose pictures come from elsewhere
        for command, picture in buttons:
            if picture not in PICTURES:
                sys.exit(f'tool bar {bar_id}: command {command} has no picture of this script ({picture})')
        out.append((bar_id, size, [p for _, p in buttons]))
    return out


# ---- Standard tool bar (133) ---------------------------------------------------------------------

def cut(p):
    p.line(4, 1, 9, 8, 'k'); p.line(11, 1, 6, 8, 'k')
    p.ellipse(4, 11, 2, 2, 'n'); p.ellipse(11, 11, 2, 2, 'n')

def copy(p):
    p.box(1, 1, 8, 10, 'w'); p.line(3, 4, 6, 4, 'd'); p.line(3, 6, 6, 6, 'd')
    p.box(6, 4, 13, 13, 'w', 'n'); p.line(8, 7, 11, 7, 'd'); p.line(8, 9, 11, 9, 'd'); p.line(8, 11, 10, 11, 'd')

def paste(p):
    p.box(1, 2, 10, 13, 'o'); p.box(4, 1, 7, 3, 'd')
    p.box(6, 6, 14, 14, 'w', 'n'); p.line(8, 9, 12, 9, 'd'); p.line(8, 11, 12, 11, 'd')

def undo(p):
    p.ellipse(8, 8, 5, 4, 'n', a0=-90, a1=180)
    p.poly([(1, 8), (5, 8), (3, 11)], 'n'); p.frect(2, 8, 4, 9, 'n')

def redo(p):
    p.ellipse(7, 8, 5, 4, 'n', a0=0, a1=270)
    p.poly([(14, 8), (10, 8), (12, 11)], 'n'); p.frect(11, 8, 13, 9, 'n')

def list_browse(p):
    p.box(1, 1, 11, 13, 'w')
    for y in (3, 5, 7, 9, 11):
        p.line(3, y, 9, y, 'n')
    p.ellipse(11, 9, 2, 2, 'k', fill='c'); p.line(13, 11, 15, 14, 'k')

def view(p):
    p.box(1, 2, 14, 11, 'n'); p.frect(3, 4, 12, 9, 'c'); p.frect(6, 12, 9, 13, 'd')
    p.ellipse(7.5, 6.5, 3, 1.5, 'k', fill='w'); p.dot(7, 6, 'k'); p.dot(8, 6, 'k')

# ---- Draw tool bar (135) --------------------------------------------------------------------------

def select(p): p.arrow_cursor(4, 2)
def line_(p): p.line(2, 12, 13, 2, 'k')
def polyline(p): p.poly([(1, 12), (5, 3), (9, 10), (14, 2)], 'k', closed=False)
def arc(p): p.ellipse(9, 12, 7, 8, 'k', a0=90, a1=180)
def spline(p):
    for i in range(30):
        t = i / 29
        p.dot(1 + 13 * t, 7.5 - 5 * math.sin(t * 2 * math.pi), 'k')
def rect_(p): p.rect(2, 3, 13, 11, 'k')
def parallelogram(p): p.poly([(5, 3), (14, 3), (10, 11), (1, 11)], 'k')
def ellipse_(p): p.ellipse(7.5, 7, 6, 4.5, 'k')
def fill(p):
    p.ellipse(7.5, 7.5, 6, 5, 'k', fill='b')
def character(p): p.text(3, 2, 'A', 'k', scale=2)
def bitmap(p):
    p.box(1, 2, 14, 12, 'c'); p.poly([(2, 11), (6, 5), (9, 9), (11, 7), (13, 11)], 'G', closed=False)
    p.frect(3, 10, 12, 11, 'G'); p.ellipse(11, 4.5, 1, 1, 'y', fill='y')
def texture(p):
    for y in range(2, 13):
        for x in range(2, 14):
            p.dot(x, y, 'm' if ((x - 2) // 3 + (y - 2) // 3) % 2 else 'o')
    p.rect(1, 1, 14, 13, 'k')
def attribute(p):
    p.box(1, 1, 6, 6, 'r'); p.box(9, 1, 14, 6, 'l'); p.box(1, 8, 6, 13, 'b'); p.box(9, 8, 14, 13, 'y')
def line_scale(p):
    p.line(1, 10, 14, 10, 'k')
    for x in range(1, 15, 3):
        p.line(x, 10, x, 5 if (x - 1) % 6 == 0 else 7, 'k')
def circular_scale(p):
    p.ellipse(7.5, 11, 6, 6, 'k', a0=0, a1=180)
    for a in range(0, 181, 30):
        r = math.radians(a)
        p.line(7.5 + 6 * math.cos(r), 11 - 6 * math.sin(r), 7.5 + 4 * math.cos(r), 11 - 4 * math.sin(r), 'k')
def polygon(p):
    pts = [(7.5 + 6 * math.cos(math.radians(a)), 7 - 6 * math.sin(math.radians(a))) for a in range(90, 450, 60)]
    p.poly(pts, 'k')

# ---- Control tool bar (191) -----------------------------------------------------------------------

def switch(p):
    p.box(1, 2, 14, 12, 'g'); p.line(2, 3, 13, 3, 'w'); p.line(2, 3, 2, 11, 'w'); p.line(13, 4, 13, 11, 'd')
    p.text(4, 5, 'SW'[0], 'k'); p.text(8, 5, 'W', 'k')
def selector(p):
    p.ellipse(7.5, 7.5, 6, 6, 'k', fill='g'); p.line(7.5, 7.5, 11, 3, 'r'); p.text(1, 10, '0', 'n'); p.text(12, 10, '1', 'n')
def number(p): p.box(0, 3, 15, 11, 'w'); p.text(1, 5, '123', 'k')
def chars(p): p.box(0, 3, 15, 11, 'w'); p.text(2, 5, 'AB', 'k'); p.text(10, 5, 'C', 'k')
def clock(p):
    p.ellipse(7.5, 7.5, 6.5, 6.5, 'k', fill='w'); p.line(7.5, 7.5, 7.5, 3, 'k'); p.line(7.5, 7.5, 11, 7.5, 'r')
def figure(p):
    p.box(1, 1, 7, 7, 'y'); p.box(8, 7, 14, 13, 'c'); p.ellipse(4, 10.5, 2.5, 2.5, 'k', fill='r')
def plot(p):
    p.line(1, 1, 1, 13, 'k'); p.line(1, 13, 14, 13, 'k')
    for x, y in [(3, 10), (5, 8), (7, 9), (9, 5), (11, 6), (13, 3)]:
        p.frect(x, y, x + 1, y + 1, 'b')
def bar(p):
    p.line(1, 13, 14, 13, 'k')
    for i, hgt in enumerate([5, 9, 7, 11]):
        p.box(2 + i * 3, 13 - hgt, 3 + i * 3, 13, 'b')
def break_line(p):
    p.line(1, 1, 1, 13, 'k'); p.line(1, 13, 14, 13, 'k')
    p.poly([(2, 10), (5, 6), (8, 8), (11, 3), (14, 5)], 'r', closed=False)
def band(p):
    p.frect(1, 9, 14, 12, 'b'); p.frect(1, 5, 14, 8, 'l'); p.frect(1, 2, 14, 4, 'y'); p.rect(1, 2, 14, 12, 'k')
def circle_(p):
    p.ellipse(7.5, 7.5, 6, 6, 'k', fill='y')
    p.ellipse(7.5, 7.5, 6, 6, 'k'); p.line(7.5, 7.5, 7.5, 1.5, 'k'); p.line(7.5, 7.5, 13, 9, 'k')
    for y in range(2, 8):
        for x in range(8, 14):
            if (x - 7.5) ** 2 + (y - 7.5) ** 2 < 30 and (y - 7.5) < (x - 7.5) * 0.27:
                p.dot(x, y, 'r')
def free(p): p.poly([(2, 12), (3, 4), (7, 2), (9, 7), (13, 3), (13, 12)], 'p')
def slider(p):
    p.line(1, 7, 14, 7, 'd'); p.line(1, 8, 14, 8, 'w'); p.box(6, 3, 9, 12, 'g')
def meter(p):
    p.ellipse(7.5, 11, 6.5, 6.5, 'k', fill='w', a0=0, a1=180); p.line(1, 11, 14, 11, 'k'); p.line(7.5, 11, 11, 6, 'r')
def lamp(p): p.ellipse(7.5, 7, 5.5, 5.5, 'k', fill='y'); p.dot(5, 5, 'w'); p.dot(6, 4, 'w')
def pipe(p):
    p.frect(1, 4, 9, 8, 'd'); p.frect(6, 4, 10, 14, 'd'); p.line(1, 4, 10, 4, 'k'); p.line(1, 8, 6, 8, 'k')
    p.line(10, 4, 10, 14, 'k'); p.line(6, 8, 6, 14, 'k')
def special_switch(p):
    switch(p); p.frect(11, 0, 14, 3, 'r')
def number_lamp(p): p.ellipse(7.5, 7, 6, 6, 'k', fill='y'); p.text(6, 5, '1', 'k')
def char_lamp(p): p.ellipse(7.5, 7, 6, 6, 'k', fill='y'); p.text(6, 5, 'A', 'k')
def large_char_lamp(p): p.box(1, 1, 14, 13, 'y'); p.text(4, 2, 'A', 'k', scale=2)

# ---- Parts tool bar (192) -------------------------------------------------------------------------

def filter_drawing(p): p.line(6, 13, 15, 4, 'b'); p.arrow_cursor(0, 0)
def filter_control(p): p.box(6, 6, 14, 13, 'g'); p.text(8, 7, 'S', 'k'); p.arrow_cursor(0, 0)
def filter_parts(p): p.box(5, 6, 14, 13, 'y', 'n'); p.ellipse(9.5, 9.5, 2.5, 2.5, 'n', fill='r'); p.arrow_cursor(0, 0)
def front(p): p.box(1, 1, 9, 9, 'd'); p.box(6, 5, 14, 13, 'b')
def back(p): p.box(6, 5, 14, 13, 'd'); p.box(1, 1, 9, 9, 'b')
def group(p):
    p.box(2, 2, 7, 7, 'y'); p.box(8, 7, 13, 12, 'c')
    for x in range(0, 16, 2):
        p.dot(x, 0, 'k'); p.dot(x, 14, 'k')
    for y in range(0, 15, 2):
        p.dot(0, y, 'k'); p.dot(15, y, 'k')
def ungroup(p):
    p.box(1, 1, 6, 6, 'y'); p.box(9, 8, 14, 13, 'c'); p.line(7, 10, 9, 4, 'r')
def rotate(turns):
    def draw(p):
        p.box(4, 5, 11, 10, 'w', 'n')
        p.ellipse(7.5, 7.5, 7, 6.5, 'm', a0=90 - 90 * turns, a1=90)
        # The arrow head at the end of the turn.
        a = math.radians(90 - 90 * turns)
        ex, ey = 7.5 + 7 * math.cos(a), 7.5 - 6.5 * math.sin(a)
        p.frect(int(ex) - 1, int(ey) - 1, int(ex) + 1, int(ey) + 1, 'm')
    return draw
def mirror_h(p):
    p.line(7, 0, 7, 14, 'd'); p.poly([(1, 11), (6, 3), (6, 11)], 'n'); p.poly([(13, 11), (8, 3), (8, 11)], 'b')
def mirror_v(p):
    p.line(0, 7, 15, 7, 'd'); p.poly([(3, 1), (11, 6), (3, 6)], 'n'); p.poly([(3, 13), (11, 8), (3, 8)], 'b')


# ---- Icons, button bitmaps and list images ----------------------------------------------------------

def panel_icon(size):
    """The application: an operator panel with a screen and two keys."""
    p = Pic(size, size)
    s = size / 32
    p.box(int(2 * s), int(3 * s), int(29 * s), int(28 * s), 'g', 'k')
    p.box(int(5 * s), int(6 * s), int(22 * s), int(22 * s), 'n', 'k')
    p.frect(int(7 * s), int(9 * s), int(12 * s), int(12 * s), 'y')
    p.frect(int(14 * s), int(14 * s), int(20 * s), int(19 * s), 'l')
    p.box(int(24 * s), int(7 * s), int(27 * s), int(11 * s), 'r', 'k')
    p.box(int(24 * s), int(14 * s), int(27 * s), int(18 * s), 'G', 'k')
    return p

def document_icon(size):
    """A screen document: a page holding a small panel screen."""
    p = Pic(size, size)
    s = size / 32
    x0, y0, x1, y1 = int(5 * s), int(1 * s), int(26 * s), int(30 * s)
    fold = int(7 * s)
    p.frect(x0, y0, x1, y1, 'w')
    p.poly([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], 'k')
    p.poly([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], 'k', closed=False)
    p.box(int(9 * s), int(12 * s), int(22 * s), int(24 * s), 'n', 'k')
    p.frect(int(11 * s), int(14 * s), int(15 * s), int(17 * s), 'y')
    p.frect(int(16 * s), int(19 * s), int(20 * s), int(22 * s), 'l')
    return p

def keyboard_bitmap():
    p = Pic(20, 14)
    p.box(0, 2, 19, 12, 'g', 'k')
    for row, y in enumerate((4, 7)):
        for x in range(2 + row, 18, 3):
            p.frect(x, y, x + 1, y + 1, 'k')
    p.line(5, 10, 14, 10, 'k')
    return p

def tenkey_bitmap():
    p = Pic(20, 14)
    p.box(3, 0, 16, 13, 'g', 'k')
    for y in (2, 5, 8):
        for x in (5, 9, 13):
            p.frect(x, y, x + 1, y + 1, 'k')
    p.frect(5, 11, 10, 11, 'k'); p.frect(13, 11, 14, 11, 'k')
    return p

def popup_bitmap():
    """The reference pop-up button: a window coming up out of a bar."""
    p = Pic(16, 15)
    p.box(1, 10, 14, 13, 'g', 'k')
    p.box(4, 1, 14, 8, 'w', 'n'); p.frect(5, 2, 13, 3, 'n')
    p.line(2, 8, 2, 5, 'k'); p.line(1, 6, 2, 5, 'k'); p.line(3, 6, 2, 5, 'k')
    return p

def tool_buttons():
    """The program editors' tool buttons (their up pictures; pressed and disabled ones are made
    from these by the program)."""
    def pic(draw):
        p = Pic(16, 15)
        draw(p)
        return p
    def new(p):
        p.frect(3, 1, 12, 14, 'w'); p.poly([(3, 1), (9, 1), (12, 4), (12, 14), (3, 14)], 'k'); p.line(9, 1, 9, 4, 'k'); p.line(9, 4, 12, 4, 'k')
    def open_(p):
        p.box(1, 4, 12, 13, 'o'); p.poly([(3, 8), (15, 8), (12, 13), (1, 13)], 'k'); p.frect(4, 9, 13, 12, 'y'); p.frect(2, 3, 6, 4, 'o')
    def save(p):
        p.box(1, 1, 14, 14, 'n'); p.frect(4, 2, 11, 6, 'w'); p.frect(4, 10, 11, 14, 'g'); p.frect(8, 11, 9, 13, 'n')
    def delete(p):
        p.line(2, 2, 13, 13, 'r'); p.line(3, 2, 13, 12, 'r'); p.line(13, 2, 2, 13, 'r'); p.line(12, 2, 2, 12, 'r')
    def find(p):
        p.ellipse(6, 6, 4, 4, 'k', fill='c'); p.line(9, 9, 14, 14, 'k'); p.line(10, 9, 14, 13, 'k')
    def replace(p):
        find(p); p.text(10, 0, 'B', 'r')
    def top(p):
        p.line(2, 2, 13, 2, 'n'); p.poly([(7.5, 4), (2, 10), (13, 10)], 'n'); p.frect(6, 10, 9, 13, 'n')
    def bottom(p):
        p.line(2, 13, 13, 13, 'n'); p.poly([(7.5, 11), (2, 5), (13, 5)], 'n'); p.frect(6, 1, 9, 5, 'n')
    def fnc(p):
        p.box(0, 2, 15, 12, 'w'); p.text(1, 5, 'FN', 'n'); p.text(10, 5, 'C', 'n')
    def tenkey(p):
        p.paste(tenkey_bitmap(), -2, 1)
    return {'NEW': pic(new), 'OPEN': pic(open_), 'SAVE': pic(save), 'CUT': pic(cut), 'COPY': pic(copy),
            'PASTE': pic(paste), 'UNDO': pic(undo), 'DELETE': pic(delete), 'FIND': pic(find),
            'REPLACE': pic(replace), 'TOP': pic(top), 'BOTTOM': pic(bottom), 'FNC': pic(fnc), 'TENKEY': pic(tenkey)}

def list_images(size):
    """Row pictures of the list dialogs: project, screen, part, texture, bitmap, function, text,
    the global screen."""
    s = size / 16
    def scaled(draw):
        p = Pic(16, 16)
        draw(p)
        if size == 16:
            return p
        q = Pic(size, size)
        for y in range(size):
            for x in range(size):
                q.px[y][x] = p.px[int(y / s)][int(x / s)]
        return q
    def project(p): p.box(1, 4, 14, 14, 'y', 'o'); p.frect(1, 2, 6, 4, 'o'); p.box(5, 7, 11, 12, 'n', 'k')
    def screen(p): p.box(1, 2, 14, 12, 'n', 'k'); p.frect(3, 4, 6, 6, 'y'); p.frect(8, 8, 12, 10, 'l'); p.frect(5, 13, 10, 14, 'd')
    def part(p): p.box(2, 3, 13, 13, 'g', 'k'); p.ellipse(7.5, 8, 3, 3, 'k', fill='r')
    def texture_(p): texture(p)
    def bitmap_(p): bitmap(p)
    def function(p): p.box(1, 1, 14, 14, 'w'); p.text(2, 5, 'FN', 'm'); p.text(10, 5, 'C', 'm')
    def text_(p):
        p.box(2, 1, 13, 14, 'w')
        for y in (4, 6, 8, 10, 12):
            p.line(4, y, 11, y, 'k')
    def global_screen(p):
        p.box(1, 2, 14, 12, 'n', 'k'); p.ellipse(7.5, 7, 3.5, 3.5, 'c', fill='b')
        p.line(4, 7, 11, 7, 'c'); p.line(7.5, 3.5, 7.5, 10.5, 'c'); p.frect(5, 13, 10, 14, 'd')
    out = Pic(size * 8, size)
    for i, d in enumerate([project, screen, part, texture_, bitmap_, function, text_, global_screen]):
        out.paste(scaled(d), i * size, 0)
    return out


# ---- The icon files of the sample installation's system folder ------------------------------------

# The sixteen standard colours in the order of a 4-bit bitmap's colour table.
STANDARD_COLORS = ['#000000', '#800000', '#008000', '#808000', '#000080', '#800080', '#008080', '#C0C0C0',
                   '#808080', '#FF0000', '#00FF00', '#FFFF00', '#0000FF', '#FF00FF', '#00FFFF', '#FFFFFF']

def write_bmp(path, pic):
    """A Windows bitmap of 4 bits per pixel with the standard colours; transparent dots are white,
    the colour the editor masks."""
    index = {c: STANDARD_COLORS.index(v) for c, v in COLORS.items() if v != 'None'}
    index[' '] = STANDARD_COLORS.index('#FFFFFF')
    stride = (pic.w * 4 + 31) // 32 * 4
    offset = 14 + 40 + 16 * 4
    out = bytearray(b'BM')
    out += (offset + stride * pic.h).to_bytes(4, 'little') + bytes(4) + offset.to_bytes(4, 'little')
    for v, n in [(40, 4), (pic.w, 4), (pic.h, 4), (1, 2), (4, 2), (0, 4), (stride * pic.h, 4), (2835, 4),
                 (2835, 4), (16, 4), (0, 4)]:
        out += v.to_bytes(n, 'little')
    for v in STANDARD_COLORS:
        out += bytes([int(v[5:7], 16), int(v[3:5], 16), int(v[1:3], 16), 0])
    for y in range(pic.h - 1, -1, -1):  # bottom row first
        row = bytearray(stride)
        for x in range(pic.w):
            row[x // 2] |= index[pic.px[y][x]] << (4 if x % 2 == 0 else 0)
        out += row
    with open(path, 'wb') as f:
        f.write(out)

def icon_pictures():
    """The icons by icon number, 16 dots square, as the editor's lists use them: 0 a class, 1 a
    project, 2 the global screen, 3 a screen, 4 a library part, 5 a texture, 6 a bitmap, 7 an open
    class, 9 a text, 12 a group of parts, 13 a function; the other numbers show kinds of parts, for
    the classes of a library."""
    rows = list_images(16)
    def listed(i):
        p = Pic(16, 16)
        for y in range(16):
            for x in range(16):
                p.px[y][x] = rows.px[y][i * 16 + x]
        return p
    def drawn(draw):
        p = Pic(16, 16)
        draw(p)
        return p
    def tool(draw):
        p = Pic(16, 15)
        draw(p)
        q = Pic(16, 16)
        q.paste(p, 0, 1)
        return q
    def folder(p, opened=False):
        p.box(1, 4, 14, 13, 'y', 'o'); p.frect(1, 2, 6, 4, 'o')
        if opened:
            p.poly([(3, 7), (15, 7), (13, 13), (1, 13)], 'o'); p.frect(4, 8, 13, 12, 'y')
    def group_of_parts(p):
        p.box(1, 1, 8, 8, 'g', 'k'); p.ellipse(4.5, 4.5, 2, 2, 'k', fill='r')
        p.box(7, 7, 14, 14, 'g', 'k'); p.ellipse(10.5, 10.5, 2, 2, 'k', fill='l')
    def tenkey(p):
        p.box(2, 1, 13, 14, 'g', 'k')
        for y in (3, 6, 9, 12):
            for x in (4, 7, 10):
                p.frect(x, y, x + 1, y + 1, 'k')
    def alarm(p):
        p.ellipse(7.5, 8, 5, 6, 'k', fill='y', a0=0, a1=180); p.frect(3, 8, 12, 11, 'y')
        p.line(2, 12, 13, 12, 'k'); p.line(3, 8, 3, 11, 'k'); p.line(12, 8, 12, 11, 'k'); p.frect(7, 13, 8, 14, 'k')
    return [drawn(folder), listed(0), listed(7), listed(1), listed(2), listed(3), listed(4),
            drawn(lambda p: folder(p, True)), tool(switch), listed(6), tool(selector), tool(number),
            drawn(group_of_parts), listed(5), tool(chars), tool(clock), tool(figure), tool(plot), tool(bar),
            tool(meter), tool(slider), tool(lamp), tool(number_lamp), tool(char_lamp), tool(large_char_lamp),
            tool(pipe), tool(circle_), tool(band), tool(break_line), tool(special_switch), drawn(tenkey),
            drawn(alarm)]

def icon_files(folder):
    """SYSTEM/ICON000S.BMP, ICON016S.BMP, ... (16 dots) and ICON000L.BMP, ... (the same pictures at
    32 dots), each holding sixteen icons side by side."""
    icons = icon_pictures()
    for first in range(0, len(icons), 16):
        for size, letter in [(16, 'S'), (32, 'L')]:
            out = Pic(16 * size, size)
            for i, icon in enumerate(icons[first:first + 16]):
                k = size // 16
                for y in range(size):
                    for x in range(size):
                        out.px[y][i * size + x] = icon.px[y // k][x // k]
            write_bmp(os.path.join(folder, 'ICON%03d%s.BMP' % (first, letter)), out)


# The tool buttons' pictures by the names the commands lines give them.
PICTURES = {
    'cut': cut, 'copy': copy, 'paste': paste, 'undo': undo, 'redo': redo, 'list_browse': list_browse,
    'view': view, 'select': select, 'line': line_, 'polyline': polyline, 'arc': arc, 'spline': spline,
    'rect': rect_, 'parallelogram': parallelogram, 'ellipse': ellipse_, 'fill': fill, 'character': character,
    'bitmap': bitmap, 'texture': texture, 'attribute': attribute, 'line_scale': line_scale,
    'circular_scale': circular_scale, 'polygon': polygon, 'switch': switch, 'selector': selector,
    'number': number, 'chars': chars, 'clock': clock, 'figure': figure, 'plot': plot, 'bar': bar,
    'break_line': break_line, 'band': band, 'circle': circle_, 'free': free, 'slider': slider, 'meter': meter,
    'lamp': lamp, 'pipe': pipe, 'special_switch': special_switch, 'number_lamp': number_lamp,
    'char_lamp': char_lamp, 'large_char_lamp': large_char_lamp, 'filter_drawing': filter_drawing,
    'filter_control': filter_control, 'filter_parts': filter_parts, 'front': front, 'back': back,
    'group': group, 'ungroup': ungroup, 'rotate90': rotate(1), 'rotate180': rotate(2), 'rotate270': rotate(3),
    'mirror_h': mirror_h, 'mirror_v': mirror_v,
}


def main():
    # Each bar's strip holds its buttons' pictures in the order of its buttons.
    for bar_id, (w, h), pictures in tool_bars():
        strip(f'toolbar{bar_id}', [PICTURES[p] for p in pictures], w, h)
    write_xpm('icon128_32', panel_icon(32))
    write_xpm('icon128_16', panel_icon(16))
    write_xpm('icon133_32', document_icon(32))
    write_xpm('icon133_16', document_icon(16))
    write_xpm('bitmap266', keyboard_bitmap())
    write_xpm('bitmap267', tenkey_bitmap())
    write_xpm('bitmap282', popup_bitmap())
    buttons = tool_buttons()
    names = list(buttons)
    out = Pic(16 * len(names), 15)
    for i, n in enumerate(names):
        out.paste(buttons[n], i * 16, 0)
    write_xpm('buttons', out)
    write_xpm('list16', list_images(16))
    write_xpm('list32', list_images(32))
    icon_files(os.path.join(HERE, '..', '..', '..', 'samples', 'SYSTEM'))
    print(' '.join(names))


if __name__ == '__main__':
    main()
