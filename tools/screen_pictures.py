#!/usr/bin/env python3
"""Draws the fixed screens of the door and writes them as C++ tables of ANSI text parts.

Each screen is painted on an 80x25 canvas of (glyph, PC colour) cells; cells left unpainted
are not sent (the screen was cleared to black before). The ANSI stream is cut into exactly the
number of parts the screen has, each at most 255 bytes, only between whole cells or sequences.

Run from the repository's root: python3 tools/screen_pictures.py
(--check writes nothing: it names each picture file that differs from what it would write and
ends non-zero when there is one)
"""
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# The programs' version, as the code has it too (platform/version.h).
with open(os.path.join(ROOT, "VERSION"), encoding="ascii") as version_file:
    VERSION = version_file.readline().strip()

ESC = "\x1b["
MAX_PART = 255

# PC colour number -> ANSI colour number
ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
WHITE, YELLOW = 15, 14

BOX = {  # CP437 single and double line pieces
    "h": "\xc4", "v": "\xb3", "tl": "\xda", "tr": "\xbf", "bl": "\xc0", "br": "\xd9",
    "lt": "\xc3", "rt": "\xb4", "tt": "\xc2", "bt": "\xc1", "x": "\xc5",
    "H": "\xcd", "V": "\xba", "TL": "\xc9", "TR": "\xbb", "BL": "\xc8", "BR": "\xbc",
}
SQUARE = "\xfe"
FULL, LOWER, UPPER, LIGHT = "\xdb", "\xdc", "\xdf", "\xb0"


def cp437(text):
    """Box-drawing characters written in pictures as Unicode, stored as CP437 bytes."""
    table = {"═": "\xcd", "║": "\xba", "╔": "\xc9", "╗": "\xbb", "╚": "\xc8", "╝": "\xbc",
             "╦": "\xcb", "╩": "\xca", "╠": "\xcc", "╣": "\xb9", "╨": "\xd0", "╥": "\xd2",
             "█": FULL, "▄": LOWER, "▀": UPPER, "■": SQUARE, "│": "\xb3", "─": "\xc4",
             "▌": "\xdd", "▐": "\xde", "►": "\x10", "░": LIGHT, "▒": "\xb1"}
    return "".join(table.get(c, c) for c in text)


class Canvas:
    """Cells painted in layers: each layer is sent after the one below it, row by row, so a
    large plain area and the few texts on it cost one colour change each."""

    def __init__(self):
        self.layers = [{}]  # each: (col, row) -> (glyph, fg, bg)
        self.cells = self.layers[0]

    def layer(self):
        self.cells = {}
        self.layers.append(self.cells)

    def put(self, col, row, text, fg, bg):
        for i, ch in enumerate(cp437(text)):
            self.cells[(col + i, row)] = (ch, fg, bg)

    def fill(self, col1, row1, col2, row2, ch, fg, bg):
        for row in range(row1, row2 + 1):
            self.put(col1, row, ch * (col2 - col1 + 1), fg, bg)

    def box(self, col1, row1, col2, row2, fg, bg, double=False, fill=None):
        k = (lambda s: BOX[s.upper()]) if double else (lambda s: BOX[s])
        width = col2 - col1 - 1
        self.put(col1, row1, k("tl") + k("h") * width + k("tr"), fg, bg)
        self.put(col1, row2, k("bl") + k("h") * width + k("br"), fg, bg)
        for row in range(row1 + 1, row2):
            self.put(col1, row, k("v"), fg, bg)
            self.put(col2, row, k("v"), fg, bg)
            if fill is not None:
                self.put(col1 + 1, row, fill * width, fg, bg)

    def stream(self):
        """The canvas as a list of atoms: strings that are never cut apart."""
        atoms = []
        colour = None
        for layer in self.layers:
            colour = self._stream_layer(layer, atoms, colour)
        return atoms

    def _stream_layer(self, cells, atoms, colour):
        for row in range(1, 26):
            col = 1
            cursor = None
            while col <= 80:
                cell = cells.get((col, row))
                if cell is None:
                    col += 1
                    continue
                ch, fg, bg = cell
                atom = ""
                if cursor != (col, row):
                    atom += f"{ESC}{row};{col}H"
                if colour != (fg, bg):
                    bright = "1;" if fg >= 8 else ""
                    atom += f"{ESC}0;{bright}3{ANSI_OF_PC[fg & 7]};4{ANSI_OF_PC[bg & 7]}m"
                    colour = (fg, bg)
                atoms.append(atom + ch)
                col += 1
                cursor = (col, row) if col <= 80 else None
        return colour


def cut(atoms, count, prefix="", suffix=""):
    """Cuts the atoms into exactly `count` parts of at most MAX_PART bytes."""
    atoms = ([prefix] if prefix else []) + atoms + ([suffix] if suffix else [])
    total = sum(len(a) for a in atoms)
    limit = max(-(-total // count), max(len(a) for a in atoms))
    while True:
        parts, current = [], ""
        for atom in atoms:
            if len(current) + len(atom) > limit:
                parts.append(current)
                current = ""
            current += atom
        parts.append(current)
        if len(parts) <= count:
            break
        limit += 1
        if limit > MAX_PART:
            raise SystemExit(f"picture too large: {total} bytes for {count} parts")
    while len(parts) < count:  # split the largest part at its middle atom boundary
        i = max(range(len(parts)), key=lambda j: len(parts[j]))
        part = parts[i]
        # Before the last sequence that starts in the first half, or at the middle when none
        # does (then the first half is glyphs only).
        mid = len(part) // 2
        cut_at = part.rfind(ESC, 0, mid)
        if cut_at <= 0:
            cut_at = mid
        parts[i:i + 1] = [part[:cut_at], part[cut_at:]]
    assert all(len(p) <= MAX_PART for p in parts), [len(p) for p in parts]
    assert "".join(parts) == "".join(atoms)
    return parts


def literal(text):
    out = []
    for ch in text:
        b = ord(ch)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= b < 127 and ch != "?":
            out.append(ch)
        else:
            out.append(f"\\{b:03o}")
    return '"' + "".join(out) + '"'


CHECK_ONLY = "--check" in sys.argv[1:]
STALE = []  # the picture files whose text differs from what this script writes


def write_table(path, include, name, parts, comment):
    lines = [f"// Made by tools/screen_pictures.py: change the picture there and run it again.",
             f"// {comment}", f'#include "{include}"', "",
             f"const std::array<std::string_view, {len(parts)}> {name} = {{"]
    for part in parts:
        lines.append(f"    {literal(part)},")
    lines.append("};")
    data = ("\n".join(lines) + "\n").encode("latin-1")
    if CHECK_ONLY:
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old != data:
            STALE.append(os.path.relpath(path, ROOT))
        return
    with open(path, "wb") as f:
        f.write(data)
    print(f"{path}: {name}: {len(parts)} parts, {sum(len(p) for p in parts)} bytes,"
          f" largest {max(len(p) for p in parts)}")


# ---------------------------------------------------------------- main frame

def main_frame():
    c = Canvas()
    # Hole frame and the putt strength box, bright white lines on grey.
    c.box(1, 1, 50, 20, WHITE, GREY)
    c.box(1, 21, 50, 23, WHITE, GREY, fill=" ")
    title = " Putt Strength "
    c.put(26 - len(title) // 2, 21, title, BLACK, GREY)
    for col in (2, 9, 17, 25, 33, 41, 49):
        c.put(col, 23, BOX["bt"], WHITE, GREY)
    # Title picture inside the hole area: a night sky over green hills with a flag.
    hills = [
        "                                ▄▄▄▄         ",
        "        ▄▄▄▄▄▄              ▄▄████████▄▄     ",
        "   ▄▄██████████▄▄▄      ▄▄████████████████▄▄ ",
        "▄██████████████████▄▄▄▄██████████████████████",
    ]
    for i, line in enumerate(hills):
        c.put(3, 12 + i, line, GREEN, BLACK)
    c.fill(3, 16, 47, 18, " ", BLACK, GREEN)
    c.put(36, 9, "│►", WHITE, BLACK)
    c.put(37, 9, "►", RED, BLACK)
    c.put(36, 10, "│", WHITE, BLACK)
    c.put(36, 11, "│", WHITE, BLACK)
    c.put(36, 12, "O", BLACK, GREEN)
    # The panel: title box, menu box with the keypad, two inner boxes.
    c.box(51, 1, 79, 5, WHITE, GREY, fill=" ")
    c.put(57, 3, "■ ", YELLOW, GREY)
    c.put(59, 3, f"Tevoran v{VERSION}", YELLOW, GREY)
    c.put(71, 3, " ■", YELLOW, GREY)
    for row in range(6, 11):
        c.put(51, row, BOX["v"] + " " * 27 + BOX["v"], WHITE, GREY)
    for row, (key, rest) in enumerate(
            [("R", "edraw Screen"), ("I", "nstructions"), ("B", "est Games"),
             ("P", "lay Golf"), ("Q", "uit")], start=6):
        c.put(53, row, "[", BLACK, GREY)
        c.put(54, row, key, YELLOW, GREY)
        c.put(55, row, "]", BLACK, GREY)
        c.put(56, row, rest, YELLOW, GREY)
    for row, text in ((6, "7 \\ 8 / 9"), (7, "4 - | - 6"), (8, "1 / 2 \\ 3")):
        for i, ch in enumerate(text):
            c.put(70 + i, row, ch, BLUE if ch.isdigit() else BLACK, GREY)
    c.put(72, 9, "Club", BLACK, GREY)
    c.put(70, 10, "Position", BLACK, GREY)
    c.box(51, 11, 79, 18, WHITE, GREY, fill=" ")
    c.box(51, 19, 79, 22, WHITE, GREY, fill=" ")
    c.put(51, 23, BOX["H"] * 29, WHITE, GREY)
    inside_hole_area(c)
    inside_course_list(c)
    return c


def info_box():
    c = Canvas()
    c.box(51, 11, 79, 18, WHITE, GREY, fill=" ")
    c.put(56, 11, "[", WHITE, GREY)
    c.put(57, 11, "Personal Info", BLUE, GREY)
    c.put(70, 11, "]", WHITE, GREY)
    labels = [(12, 53, "Name:"), (13, 53, "Time Remaining:"), (14, 53, "Holes in One  :"),
              (15, 53, "Total Score   :"), (16, 53, "Current Stroke:"), (17, 53, "Your Best Game:")]
    for row, col, text in labels:
        c.put(col, row, text, WHITE, GREY)
    c.put(74, 13, "min.", WHITE, GREY)
    c.box(51, 19, 79, 22, WHITE, GREY, fill=" ")
    c.put(58, 19, "[", WHITE, GREY)
    c.put(59, 19, "Course Info", BLUE, GREY)
    c.put(70, 19, "]", WHITE, GREY)
    c.put(53, 20, "Name:", WHITE, GREY)
    c.put(55, 21, "Hole # :", WHITE, GREY)
    c.put(68, 21, "Par :", WHITE, GREY)
    c.put(51, 23, BOX["H"] * 29, WHITE, GREY)
    return c


# ---------------------------------------------------------------- title overlay

BLOCK_FONT = {
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  "],
    "E": ["#####", "#    ", "#### ", "#    ", "#####"],
    "V": ["#   #", "#   #", "#   #", " # # ", "  #  "],
    "O": [" ### ", "#   #", "#   #", "#   #", " ### "],
    "R": ["#### ", "#   #", "#### ", "#  # ", "#   #"],
    "A": [" ### ", "#   #", "#####", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #"],
}


def inside_hole_area(c):
    """The pictures drawn over the hole area must leave its frame alone."""
    for layer in c.layers:
        for (col, row), (glyph, _, _) in layer.items():
            if 2 <= row <= 19 and col in (1, 50):
                assert glyph == BOX["v"], f"frame painted over at column {col}, row {row}"


# The course list blanks columns 3-47 of rows 3-18 of the hole area: pictures behind it stay
# inside, so that nothing of them is left around the list.
COURSE_LIST_AREA = (3, 3, 47, 18)


def inside_course_list(c):
    col1, row1, col2, row2 = COURSE_LIST_AREA
    for layer in c.layers:
        for (col, row) in layer:
            if 2 <= row <= 19 and 2 <= col <= 49:
                assert col1 <= col <= col2 and row1 <= row <= row2, \
                    f"picture outside the course list's area at column {col}, row {row}"


def title_overlay():
    c = Canvas()
    c.fill(3, 3, 47, 11, " ", BLACK, BLACK)
    word = "TEVORAN"
    for line in range(5):
        text = " ".join(BLOCK_FONT[ch][line] for ch in word).replace("#", FULL)
        c.put(5, 4 + line, text, YELLOW, BLACK)
    c.put(3, 10, "▄" * 45, GREEN, BLACK)
    c.fill(3, 11, 47, 11, " ", BLACK, GREEN)
    c.box(14, 12, 35, 16, WHITE, GREEN, fill=" ")
    c.put(18, 13, "Please select", WHITE, GREEN)
    keys = "[R,I,B,P,Q]"
    for i, ch in enumerate(keys):
        c.put(19 + i, 14, ch, YELLOW if ch.isalpha() else WHITE, GREEN)
    c.put(17, 15, "from menu above", WHITE, GREEN)
    inside_hole_area(c)
    inside_course_list(c)
    return c


# ---------------------------------------------------------------- closing screen

LINE_FONT = {
    "T": ["╔╦╗", " ║ ", " ║ ", " ║ ", " ╨ "],
    "E": ["╔══", "║  ", "╠═ ", "║  ", "╚══"],
    "V": ["╥ ╥", "║ ║", "║ ║", "╚╦╝", " ╨ "],
    "O": ["╔═╗", "║ ║", "║ ║", "║ ║", "╚═╝"],
    "R": ["╔═╗", "║ ║", "╠╦╝", "║╚╗", "╨ ╨"],
    "A": ["╔═╗", "║ ║", "╠═╣", "║ ║", "╨ ╨"],
    "N": ["╔╗╥", "║║║", "║║║", "║║║", "╨╚╝"],
}


def big_line_word(c, col, row, fg, bg):
    for line in range(5):
        c.put(col, row + line, " ".join(LINE_FONT[ch][line] for ch in "TEVORAN"), fg, bg)


def closing_screen():
    c = Canvas()
    c.box(10, 1, 64, 12, BLACK, GREY, double=True, fill=" ")
    c.put(22, 2, "Thanks for Playing", BLACK, GREY)
    big_line_word(c, 16, 3, BLUE, GREY)
    c.box(51, 4, 63, 11, BLACK, GREY)
    c.put(55, 5, "│██▄", RED, GREY)
    c.put(55, 5, "│", BLACK, GREY)
    c.put(55, 6, "│▀▀ ", RED, GREY)
    c.put(55, 6, "│", BLACK, GREY)
    c.put(55, 7, "│", BLACK, GREY)
    c.put(55, 8, "│", BLACK, GREY)
    c.fill(52, 9, 62, 10, "▓" if False else FULL, GREEN, GREY)
    c.put(55, 9, "O", BLACK, GREEN)
    c.box(11, 9, 50, 11, BLACK, GREY, fill=" ")  # the name goes between its sides, 12-49
    return c


# ---------------------------------------------------------------- scorecard

def score_card():
    c = Canvas()
    # Base: the grey panel, its frames and the table, all black lines on grey.
    c.box(1, 3, 79, 18, BLACK, GREY, fill=" ")
    c.box(2, 6, 78, 15, BLACK, GREY)
    borders = list(range(4, 65, 6)) + [76]

    def rule(row, left, mid, right):
        line = ""
        for col in range(4, 77):
            if col == 4:
                line += BOX[left]
            elif col == 76:
                line += BOX[right]
            elif col in borders:
                line += BOX[mid]
            else:
                line += BOX["h"]
        c.put(4, row, line, BLACK, GREY)

    rule(10, "tl", "tt", "tr")
    rule(12, "lt", "x", "rt")
    rule(14, "bl", "bt", "br")
    for row in (11, 13):
        for col in borders:
            c.put(col, row, BOX["v"], BLACK, GREY)
    # The lit edges, right and bottom.
    c.layer()
    for row in range(4, 18):
        c.put(79, row, BOX["v"], WHITE, GREY)
    c.put(1, 18, BOX["bl"] + BOX["h"] * 77 + BOX["br"], WHITE, GREY)
    # Texts.
    c.layer()
    c.put(31, 4, "Tevoran ScoreCard", YELLOW, GREY)
    c.put(25, 5, "Your Score on:", YELLOW, GREY)
    for hole in range(1, 10):
        c.put(13 + 6 * (hole - 1), 9, str(hole), YELLOW, GREY)
    c.put(68, 9, "Total", YELLOW, GREY)
    c.put(6, 11, "Par", YELLOW, GREY)
    c.put(5, 13, "Score", YELLOW, GREY)
    c.put(62, 18, " ", WHITE, GREY)
    c.put(74, 18, " ", WHITE, GREY)
    c.put(63, 18, "Press Enter", BLUE, GREY)
    return c


# ---------------------------------------------------------------- top-five boards

# Cells the pages write and blank (ClearTopFivePage) and the two course numbers of the header
# box: the picture leaves them alone, so that blanking a page never cuts into it.
BOARD_FIELDS = [(14, 5, 33, 5), (39, 5, 41, 5), (14, 13, 33, 13), (39, 13, 41, 13),
                (4, 7, 41, 11), (4, 15, 41, 19), (65, 3, 65, 3), (71, 3, 72, 3)]
BOARD_PICTURE_AREA = (37, 6, 79, 22)
LIGHT_GREEN, LIGHT_RED = 10, 12  # as the pages' own texts, which are all bright


def board_fields_clear(c):
    for layer in c.layers:
        for (col, row) in layer:
            for col1, row1, col2, row2 in BOARD_FIELDS:
                assert not (col1 <= col <= col2 and row1 <= row <= row2), \
                    f"board picture over a field at column {col}, row {row}"


def board_screen():
    """Painted colour by colour, one layer each, so that every colour is set once."""
    c = Canvas()
    layers = {}

    def put(col, row, text, fg):
        if fg not in layers:
            if layers:
                c.layer()
            layers[fg] = c.cells
        c.cells = layers[fg]
        c.put(col, row, text, fg, BLACK)

    def art(col, row, text, fg):
        col1, row1, col2, row2 = BOARD_PICTURE_AREA
        assert col1 <= col and col + len(text) - 1 <= col2 and row1 <= row <= row2, (col, row)
        put(col, row, text, fg)

    # The bar under the title and the header box's frame.
    put(2, 2, "──" + "▀" * 32 + "──", GREY)
    put(55, 1, BOX["tl"] + BOX["h"] * 18 + BOX["tr"], GREY)
    for row in (2, 3):
        put(55, row, BOX["v"], GREY)
        put(74, row, BOX["v"], GREY)
    put(55, 4, BOX["bl"] + BOX["h"] * 18 + BOX["br"], GREY)
    put(57, 2, "Top 5 Golfers on", LIGHT_GREEN)
    put(57, 3, "Courses", LIGHT_GREEN)
    put(67, 3, "and", LIGHT_GREEN)
    # The two halves: heading, rule and places.
    for name_row in (5, 13):
        put(1, name_row, "Course Name:", WHITE)
        put(34, name_row, "Par:", WHITE)
        put(1, name_row + 1, "═" * 40, WHITE)
        for place in range(5):
            put(1, name_row + 2 + place, f"{place + 1}:", YELLOW)
    put(7, 1, f"Tevoran v{VERSION}  - ScoreBoard", YELLOW)
    # The key line.
    put(7, 23, "───", LIGHT_RED)
    put(10, 23, " [", WHITE)
    put(12, 23, "C", LIGHT_RED)
    put(13, 23, "]ontinue or [", WHITE)
    put(26, 23, "A", LIGHT_RED)
    put(27, 23, "]bort ", WHITE)
    put(33, 23, "───", LIGHT_RED)
    # The picture: a cup on its stand, and a flag on the green behind it.
    cup = [
        "  ▄▄▄▄▄▄▄▄▄▄▄▄▄  ",
        "▄▀█████████████▀▄",
        "█ █████████████ █",
        "▀▄▀███████████▀▄▀",
        "  ▀▀█████████▀▀  ",
        "     ▀█████▀     ",
        "       ███       ",
        "       ███       ",
        "     ▄█████▄     ",
    ]
    for i, line in enumerate(cup):
        art(46, 7 + i, line, YELLOW)
    for row in (16, 17, 18):
        art(48, row, "▐█████████▌", BROWN)
    art(71, 8, "►", LIGHT_RED)
    for row in range(8, 14):
        art(70, row, "│", WHITE)
    art(66, 14, "▄" * 9, GREEN)
    art(62, 15, "▄▄" + "█" * 14 + "▄▄", GREEN)
    art(60, 16, "█" * 20, GREEN)
    art(43, 19, "▄" * 37, GREEN)
    for row in (20, 21):
        art(43, row, "█" * 37, GREEN)
    board_fields_clear(c)
    return c


# ---------------------------------------------------------------- instructions

# Rows 13-20 of the text box from column 3 to 76, as the pages write theirs: "►" opens each
# paragraph at the left column.
INTRODUCTION = [
    (13, "► Welcome to Tevoran! The picture above is a cut-away section of a hole,"),
    (14, "the green on which the demonstrations of this guide are played."),
    (16, "► Each press of Enter steps through one element of a hole: what it is,"),
    (17, "and what it does to your ball."),
    (18, "► Press Q at any time to stop the instructions and return to the game."),
    (20, "► We recommend going through all the examples once. Then enjoy the game!"),
]


def instruction_screen():
    c = Canvas()
    # The demonstration picture: a cut-away hole, framed on its top and left side only.
    c.put(4, 1, BOX["tl"] + BOX["h"] * 36, WHITE, GREY)
    for row in range(2, 10):
        c.put(4, row, BOX["v"], WHITE, GREY)
    c.fill(5, 2, 40, 9, " ", WHITE, GREEN)
    # Angled walls in the two left corners, in steps of two columns a row (45 degrees on a
    # screen whose cells are twice as tall as wide), and the straight wall at the bottom.
    for row, width in ((2, 6), (3, 4), (4, 2), (7, 2), (8, 4), (9, 6)):
        c.put(5, row, " " * width, WHITE, GREY)
    c.fill(21, 7, 22, 9, " ", WHITE, GREY)
    # The starting pad with the ball on it.
    c.fill(30, 3, 32, 4, " ", WHITE, BLACK)
    c.put(31, 4, "o", WHITE, BLACK)
    # The title box; the pages write their headings over "Main Menu" from column 64.
    c.box(44, 1, 77, 11, WHITE, CYAN, double=True, fill=" ")
    big_line_word(c, 47, 3, BLUE, CYAN)
    c.put(45, 8, "─" * 32, WHITE, CYAN)
    c.put(49, 10, "Instructions:", BLACK, CYAN)
    c.put(64, 10, "Main Menu", WHITE, CYAN)
    # The text box with the introduction and, on its bottom border, the keys of the tour.
    c.box(1, 12, 78, 22, BLACK, CYAN, fill=" ")
    for row, text in INTRODUCTION:
        assert len(text) <= 74, f"introduction past column 76 on row {row}"
        for i, ch in enumerate(text):
            c.put(3 + i, row, ch, WHITE if ch == "►" else BLACK, CYAN)
    col = 54
    for text, fg in (("Press <", BLACK), ("Enter", WHITE), ("> or <", BLACK), ("Q", WHITE),
                     (">", BLACK)):
        c.put(col, 22, text, fg, CYAN)
        col += len(text)
    return c


# ---------------------------------------------------------------- editor frame

LIGHT_GREEN_WORD = 10
# The key legend: key, glyph sample and its colours, and the name as pieces in their colours
# (the split cells name each half in its terrain's colour, the upper half first). The same
# entries as the editor's drawing-key table (editor/hole_drawing.cpp); its session test compares.
GR, WT, SN, WL = ("Gr", LIGHT_GREEN_WORD), ("Wtr", BLUE), ("Snd", BROWN), ("Wall", BLACK)
LEGEND_KEYS = [
    ("F1", " ", BLACK, GREEN, [("Greens", BLACK)]),
    ("F2", " ", BLACK, BLUE, [("Water", BLACK)]),
    ("F3", " ", BLACK, BROWN, [("Sand", BLACK)]),
    ("F4", " ", BLACK, GREY, [("Wall", BLACK)]),
    ("F5", "\x11", BLACK, GREEN, [("Down Hill to Left", BLACK)]),
    ("F6", "\x10", BLACK, GREEN, [("Down Hill to Right", BLACK)]),
    ("F7", "\x1e", BLACK, GREEN, [("Down Hill to Top", BLACK)]),
    ("F8", "\x1f", BLACK, GREEN, [("Down Hill to Bottom", BLACK)]),
    ("F9", "O", BLACK, GREEN, [("Hole", BLACK)]),
    ("F10", "\x15", LIGHT_GREEN_WORD, GREEN, [("Tunnel In", BLACK)]),
]
LEGEND_SHIFTED = [
    ("F1", LOWER, BLUE, GREEN, [GR, WT]),
    ("F2", UPPER, BLUE, GREEN, [WT, GR]),
    ("F3", LOWER, BROWN, GREEN, [GR, SN]),
    ("F4", UPPER, BROWN, GREEN, [SN, GR]),
    ("F5", LOWER, BROWN, BLUE, [("Wt", BLUE), SN]),
    ("F6", UPPER, BROWN, BLUE, [SN, ("Wt", BLUE)]),
    ("F7", LOWER, GREY, GREEN, [GR, WL]),
    ("F8", UPPER, GREY, GREEN, [("Wal", BLACK), GR]),
    ("F9", "   ", WHITE, BLACK, [("Starting Pad", BLACK)]),
    ("F10", "\x15", BLACK, GREEN, [("Tunnel Out", BLACK)]),
]
# Rows of the legend and the entries each carries; the second entry of a row starts at 66.
LEGEND_ROWS = [(7, 0, 1), (8, 2, 3), (9, 4), (10, 5), (11, 6), (12, 7), (13, 8), (14, 9)]
SHIFTED_ROWS = [(16, 0, 1), (17, 2, 3), (18, 4, 5), (19, 6, 7), (20, 8), (21, 9)]
LEGEND_COLS = (52, 66)


def legend_entry(c, col, row, entry):
    key, glyph, fg, bg, name = entry
    c.put(col, row, key, WHITE, GREY)
    c.put(col + 4, row, glyph, fg, bg)
    col += 4 + len(glyph) + 1
    for i, (word, colour) in enumerate(name):
        c.put(col, row, word, colour, GREY)
        col += len(word) + 1
    assert col - 2 <= 78, f"legend entry {key} past the box on row {row}"


def editor_frame():
    c = Canvas()
    # Hole frame around the green drawing area, and the message box below it.
    c.box(1, 1, 50, 20, WHITE, GREY)
    c.fill(2, 2, 49, 19, " ", BLACK, GREEN)
    c.box(1, 21, 50, 23, WHITE, GREY, fill=" ")
    # Title box, overwritten by the course's details once a course is chosen.
    c.box(51, 1, 79, 5, WHITE, GREY, fill=" ")
    c.put(56, 3, f"■ Holewright v{VERSION} ■", WHITE, GREY)
    c.put(60, 4, "For Tevoran", WHITE, GREY)
    # The key legend.
    c.box(51, 6, 79, 22, WHITE, GREY, fill=" ")
    c.put(59, 6, "[", WHITE, GREY)
    c.put(60, 6, " Key Legend ", YELLOW, GREY)
    c.put(72, 6, "]", WHITE, GREY)
    c.put(51, 15, BOX["lt"] + BOX["h"] * 27 + BOX["rt"], WHITE, GREY)
    c.put(58, 15, " With Shift Key ", YELLOW, GREY)
    for rows, entries in ((LEGEND_ROWS, LEGEND_KEYS), (SHIFTED_ROWS, LEGEND_SHIFTED)):
        for row, *indices in rows:
            for col, index in zip(LEGEND_COLS, indices):
                legend_entry(c, col, row, entries[index])
    c.put(51, 23, BOX["H"] * 29, WHITE, GREY)
    c.put(56, 23, " Arrow Keys to Move ", YELLOW, GREY)
    return c


# ---------------------------------------------------------------- setwick

def setwick_screen():
    """One layer: the panels replace the shading under them instead of being sent over it."""
    c = Canvas()
    c.fill(1, 1, 80, 23, LIGHT, 9, BLUE)
    c.box(19, 3, 61, 6, WHITE, GREY, double=True, fill=" ")
    c.put(23, 4, "Tevoran Configuration File Utility", WHITE, GREY)
    c.put(37, 5, f"ver{VERSION}", YELLOW, GREY)
    # The dialogue panel; its input box holds the prompt line (row 12), the help area below.
    c.box(8, 10, 70, 18, WHITE, GREY, double=True, fill=" ")
    c.box(10, 11, 68, 13, BLACK, GREY, fill=" ")
    return c


def main():
    root = ROOT
    clear = ESC + "40m" + ESC + "2J"
    write_table(os.path.join(root, "golf/frame_picture.cpp"), "golf/screen_frame.h", "MainFrame",
                cut(main_frame().stream(), 15, prefix=clear),
                "The frame of the game screen: hole frame, title, menu, panel, putt strength box.")
    write_table(os.path.join(root, "golf/info_box_picture.cpp"), "golf/screen_frame.h",
                "InfoBoxScreen", cut(info_box().stream(), 4),
                "The Personal Info and Course Info boxes of the panel, without their values.")
    write_table(os.path.join(root, "door/title_picture.cpp"), "door/main_menu.h",
                "TitleOverlay", cut(title_overlay().stream(), 8),
                "The main menu's title lettering and selection box, over the game screen's frame.")
    write_table(os.path.join(root, "records/closing_picture.cpp"), "records/quit_screen.h",
                "ClosingScreen", cut(closing_screen().stream(), 8, prefix=clear, suffix=ESC + "0m"),
                "The farewell screen; the board's name goes on row 10.")
    write_table(os.path.join(root, "golf/scorecard_picture.cpp"), "golf/scorecard.h",
                "ScoreCardScreen", cut(score_card().stream(), 8, prefix=clear),
                "The scorecard's frame and table, without its figures.")
    write_table(os.path.join(root, "door/board_picture.cpp"), "door/boards.h",
                "BoardScreen", cut(board_screen().stream(), 6, prefix=clear),
                "The top-five boards' headings, places and picture, without their figures.")
    write_table(os.path.join(root, "instructions/instruction_picture.cpp"),
                "instructions/instructions.h", "InstructionScreen",
                cut(instruction_screen().stream(), 12, prefix=clear),
                "The instructions' screen: demonstration hole, title box, introduction.")
    write_table(os.path.join(root, "editor/editor_picture.cpp"), "editor/editor_screen.h",
                "EditorFrame", cut(editor_frame().stream(), 16, prefix=clear),
                "The editor's screen: hole frame, title box, key legend, message box.")
    write_table(os.path.join(root, "setup/setup_picture.cpp"), "setup/setup_dialogue.h",
                "SetwickScreen", cut(setwick_screen().stream(), 10, prefix=clear),
                "setwick's opening screen: shading, title box, dialogue panel, input box.")
    if CHECK_ONLY and STALE:
        sys.exit("out of date (run tools/screen_pictures.py): " + " ".join(STALE))


if __name__ == "__main__":
    main()
