#!/usr/bin/env python3
"""The demo course that comes with the game, drawn as pictures, written as its hole files.

Each hole is a picture of 18 rows of 48 characters, one character per cell: the picture's
first row is screen row 2, its first column screen column 2. Legend (the same characters the
tests use for their fixture holes):

  .  "GR"  grass                     #  "WL"  wall
  ~  "WT"  water                     :  "SA"  sand
  <  "DL"  downhill to the left      >  "DR"  downhill to the right
  ^  "DT"  downhill to the top       v  "DB"  downhill to the bottom
  O  "HO"  the cup                   P  "SP"  starting pad (three in a row)
  1  "T1"  tunnel entrance           2  "T2"  tunnel exit
  split cells: the upper-case letter names the terrain of the upper half, lower case the
  lower half:
  L  "Lg"  wall over grass           l  "Gl"  grass over wall
  W  "Wg"  water over grass          w  "Gw"  grass over water
  S  "Sg"  sand over grass           s  "Gs"  grass over sand
  Y  "Sw"  sand over water           y  "Ws"  water over sand

A 45-degree wall is a staircase of half walls moving two columns per row, because a cell is
about twice as tall as it is wide: "Lg" before "WL" where the wall lies above the slant,
"Gl" before "WL" where it lies below. Walls that run up and down are at least two cells thick:
a diagonal step moves two columns and would jump a single one. The first step of a run after a
bounce is taken whatever lies ahead, so a ball turned at an edge or in an inside corner can step
into a wall and stop there: a wall that meets an edge of the playing area meets it through a
staircase of half walls on either side, as the frame's own angled corners do, no two walls meet
at an inside corner, and the corners of a wall stand on grass (beside water or sand no rule turns
the ball off them). The edges themselves turn the ball, and the angled corners round them off
and bank the ball on its way. The course's test (tests/golf/demo_course_test.cpp) plays every
hole from every cell the ball can come to rest on and fails on a ball left inside a wall.

Each hole is written as "course1.00<h>": the header "<course name>:1:<h>:<par>", then one line
per row of 48 two-letter codes, every line ended by CR LF. Course1.dat, the record file, starts
as the course editor makes it: the course name alone.

Run: python3 tools/demo_course.py   (--check only compares the files with the pictures)
"""
import os
import sys

COURSE_NAME = "Copperfern Gardens"
COURSE_NUMBER = "1"
ROWS, COLUMNS = 18, 48
COURSES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "courses")

CODES = {
    ".": "GR", "#": "WL", "~": "WT", ":": "SA", "<": "DL", ">": "DR", "^": "DT", "v": "DB",
    "O": "HO", "P": "SP", "1": "T1", "2": "T2", "L": "Lg", "l": "Gl", "W": "Wg", "w": "Gw",
    "S": "Sg", "s": "Gs", "Y": "Sw", "y": "Ws",
}

# (par, idea, picture)
HOLES = [
    (2, "Garden Gate: through the gap between two hedges, then down to the cup behind the lower one", [
        "######L..................................L######",
        "####L......................................L####",
        "##L..........................................L##",
        "L......................####....................L",
        ".......................####.....................",
        ".......................####.....................",
        ".......................####.....................",
        ".......................####.....................",
        "................................................",
        "....PPP.........................................",
        ".......................####.....................",
        ".......................####.....................",
        ".......................####........O............",
        ".......................####.....................",
        "l......................####....................l",
        "##l..........................................l##",
        "####l......................................l####",
        "######l..................................l######",
    ]),
    (3, "Millpond: across the narrow bridge, then up to the cup on the far bank", [
        "######L..................................L######",
        "####L......................................L####",
        "##L..................wwwwww..................L##",
        "L................wwww~~~~~~wwww................L",
        "..............www~~~~~~~~~~~~~~www..............",
        ".............w~~~~~~~~~~~~~~~~~~~~w......O......",
        "............w~~~~~~~~~~~~~~~~~~~~~~w............",
        "............~~~~~~~~~~~~~~~~~~~~~~~~............",
        "............~~~~~~~~~~~~~~~~~~~~~~~~............",
        "..PPP...........................................",
        "............~~~~~~~~~~~~~~~~~~~~~~~~............",
        "............~~~~~~~~~~~~~~~~~~~~~~~~............",
        "............W~~~~~~~~~~~~~~~~~~~~~~W............",
        ".............W~~~~~~~~~~~~~~~~~~~~W.............",
        "l.............WWW~~~~~~~~~~~~~~WWW.............l",
        "##l..............WWWW~~~~~~WWWW..............l##",
        "####l................WWWWWW................l####",
        "######l..................................l######",
    ]),
    (3, "Seaside: between the sea and the dunes, past the pot bunker that guards the cup", [
        "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
        "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
        "yyyyyyyyy~~~~~~~~~~~~~~~~~~~yyyyyyyyyyyyy~~~~~~~",
        "::::::::::yyyyyyyyyyyyyyyyyy:::::::::::::yyyyyyy",
        "SSSSS:::::::::::::::::::::::::SSSSSSS::::::::::S",
        ".....SSSSSSSSSSSS::::::SSSSSSS.......SSSSSSSSSS.",
        ".................SSSSSS.........................",
        "..................................sss...........",
        "..PPP............................s:::s..........",
        ".................................:::::...O......",
        ".................................S:::S..........",
        "..................................SSS...........",
        ".......................sssssss..................",
        "ssssssssss......ssssss:::::::sssssss.......sssss",
        ":::::::::::ssssss::::::::::::::::::::sssssss::::",
        "YYYYYYY::::::::::::::::::::::::::::::::::::YYYYY",
        "~~~~~~~YYYYYYYYYYYYY:::::::::::::YYYYYYYYYY~~~~~",
        "~~~~~~~~~~~~~~~~~~~~YYYYYYYYYYYYY~~~~~~~~~~~~~~~",
    ]),
    (3, "Hilltop: the cup sits on a mound; too soft and the slope rolls the ball back down", [
        "######L..................................L######",
        "####L......................................L####",
        "##L..........................................L##",
        "L.............................^^^^^............L",
        "..........................^^^^^^^^^^^^^.........",
        "........................<<<^^^^^^^^^^^>>>.......",
        "......................<<<<<<^^^^^^^^^>>>>>>.....",
        "......................<<<<<<<<<^^^>>>>>>>>>.....",
        "......................<<<<<<<<<<O>>>>>>>>>>.....",
        "......................<<<<<<<<<vvv>>>>>>>>>.....",
        "......................<<<<<<vvvvvvvvv>>>>>>.....",
        "........................<<<vvvvvvvvvvv>>>.......",
        "..........................vvvvvvvvvvvvv.........",
        "..............................vvvvv.............",
        "l...PPP........................................l",
        "##l..........................................l##",
        "####l......................................l####",
        "######l..................................l######",
    ]),
    (3, "Valley: both sides slope down to the middle, and a straight putt up the middle finds the cup", [
        "######L..................................L######",
        "####L......................................L####",
        "##L...................O......................L##",
        "L..............................................L",
        ".....>>>>>>>>>>>>>>>>>.<<<<<<<<<<<<<<<<<........",
        ".....>>>>>>>>>>>>>>>>>.<<<<<<<<<<<<<<<<<........",
        ".....>>>>>>>>>>>>>>>>>.<<<<<<<<<<<<<<<<<........",
        ".....>>>>>>>>>>>>>>>>>.<<<<<<<<<<<<<<<<<........",
        ".....>>>>>>>>>>>>>>>>>.<<<<<<<<<<<<<<<<<........",
        ".....>>>>>>>>>>>>>>>>>.<<<<<<<<<<<<<<<<<........",
        ".....>>>>>>>>>>>>>>>>>.<<<<<<<<<<<<<<<<<........",
        ".....>>>>>>>>>>>>>>>>>.<<<<<<<<<<<<<<<<<........",
        ".....>>>>>>>>>>>>>>>>>.<<<<<<<<<<<<<<<<<........",
        "................................................",
        "l..............................................l",
        "##l..........................................l##",
        "####l.PPP..................................l####",
        "######l..................................l######",
    ]),
    (3, "Rabbit Hole: a hedge walls the cup off; the burrow on the left comes out behind it", [
        "######L....................L######L......L######",
        "####L........................L##L..........L####",
        "##L...........................##.............L##",
        "L.............................##...............L",
        "..............................##................",
        "..............................##................",
        "..............................##................",
        "..............................##................",
        ".............1................##...2.....O......",
        "..............................##................",
        "..............................##................",
        "..............................##................",
        "..............................##................",
        "..............................##................",
        "l.............................##...............l",
        "##l...........................##.............l##",
        "####l.PPP....................l##l..........l####",
        "######l....................l######l......l######",
    ]),
    (3, "Zigzag: under, over and under three long fences", [
        ".......L######L....................L######L.....",
        ".........L##L........................L##L.......",
        "..........##..........................##........",
        "..........##..........##..............##........",
        "..........##..........##..............##........",
        "..........##..........##..............##........",
        "..........##..........##..............##........",
        "..........##..........##..............##........",
        "..........##..........##..............##........",
        "..........##..........##..............##........",
        "..........##..........##..............##........",
        "..........##..........##..............##........",
        "..........##..........##..............##........",
        "..........##..........##..............##........",
        "......................##........................",
        "......................##.................O......",
        "..PPP................l##l.......................",
        "...................l######l.....................",
    ]),
    (2, "Hairpin: along the bottom, round the angled corners and back along the top", [
        "...................................L############",
        ".....................................L##########",
        ".......................................L########",
        "......O..................................L######",
        "...........................................L####",
        ".............................................L##",
        "l..............................................L",
        "##l.............................................",
        "################################................",
        "##L.............................................",
        "L...............................................",
        "...............................................l",
        ".............................................l##",
        "..PPP......................................l####",
        ".........................................l######",
        ".......................................l########",
        ".....................................l##########",
        "...................................l############",
    ]),
    (4, "Island Green: around the hedge and the bunker, over the short bridge to the island", [
        "######L......................~~~~~~~~~~~~~~~~~~~",
        "####L........................~~~~~~~~~~~~~~~~~~~",
        "##L..........................~~~~~~~~~~~~~~~~~~~",
        "L............................~~~~WWWWWWWWWW~~~~~",
        ".............................~~~W..........W~~~~",
        "...........######............~~~............~~~~",
        "...........######............~~~............~~~~",
        "...........######.......sss..~~~.......O....~~~~",
        "...........######......s:::s................~~~~",
        "...........######......S:::S................~~~~",
        "...........######.......SSS..~~~............~~~~",
        "...........######............~~~............~~~~",
        ".............................~~~w..........w~~~~",
        ".............................~~~~wwwwwwwwww~~~~~",
        "l............................~~~~~~~~~~~~~~~~~~~",
        "##l..........................~~~~~~~~~~~~~~~~~~~",
        "####l.PPP....................~~~~~~~~~~~~~~~~~~~",
        "######l......................~~~~~~~~~~~~~~~~~~~",
    ]),
]


def check_picture(number, picture):
    """The rules the game relies on: full size, known cells, one pad of three, a cup, and a
    tunnel exit wherever there is an entrance."""
    if len(picture) != ROWS:
        sys.exit(f"hole {number}: {len(picture)} rows, not {ROWS}")
    for r, row in enumerate(picture):
        if len(row) != COLUMNS:
            sys.exit(f"hole {number}, row {r + 2}: {len(row)} cells, not {COLUMNS}")
        for c, cell in enumerate(row):
            if cell not in CODES:
                sys.exit(f"hole {number}, row {r + 2}, column {c + 2}: unknown cell {cell!r}")
    pad_rows = [row for row in picture if "P" in row]
    if len(pad_rows) != 1 or pad_rows[0].count("P") != 3 or "PPP" not in pad_rows[0]:
        sys.exit(f"hole {number}: the starting pad must be three P side by side in one row")
    cells = "".join(picture)
    if "O" not in cells:
        sys.exit(f"hole {number}: no cup")
    if "1" in cells and "2" not in cells:
        sys.exit(f"hole {number}: a tunnel entrance without an exit")


def hole_file(number, par, picture):
    lines = [f"{COURSE_NAME}:{COURSE_NUMBER}:{number}:{par}"]
    lines += ["".join(CODES[cell] for cell in row) for row in picture]
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def main():
    check_only = "--check" in sys.argv[1:]
    if not 1 <= len(COURSE_NAME) <= 20 or not COURSE_NAME[0].isupper() or ":" in COURSE_NAME:
        sys.exit("the course name is 1 to 20 characters without a colon, the first upper case")
    if len(HOLES) != 9:
        sys.exit(f"{len(HOLES)} holes, not 9")
    files = {}
    for number, (par, _idea, picture) in enumerate(HOLES, start=1):
        check_picture(number, picture)
        files[f"course{COURSE_NUMBER}.00{number}"] = hole_file(number, par, picture)
    used = {cell for _par, _idea, picture in HOLES for row in picture for cell in row}
    missing = sorted(CODES[cell] for cell in CODES if cell not in used)
    if missing:
        sys.exit("codes never used: " + " ".join(missing))
    # The record file as the course editor creates it: the course name alone.
    files[f"Course{COURSE_NUMBER}.dat"] = (COURSE_NAME + "\r\n").encode("cp437")

    stale = []
    for name, data in files.items():
        path = os.path.join(COURSES, name)
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data:
            continue
        stale.append(name)
        if not check_only:
            with open(path, "wb") as out:
                out.write(data)
    if check_only and stale:
        sys.exit("out of date: " + " ".join(stale))


if __name__ == "__main__":
    main()
