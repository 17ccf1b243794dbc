#!/usr/bin/env python3
"""The helper of compare-rs274.sh: writes the programs and rs274's parameter
file, and holds rs274's canonical calls against the model's moves.

    compare-rs274.py params FILE                    rs274's parameter file
    compare-rs274.py generate FOLDER RS274_FOLDER COUNT
    compare-rs274.py examples SOURCE FOLDER         LinuxCNC's examples both read
    compare-rs274.py compare FOLDER RS274_FOLDER OUTPUTS

Every program line starts with N and its line number, so that rs274's calls
name the line they come from, as the model's moves do.  A program whose
rs274 copy is in RS274_FOLDER is read by rs274 from there: the copy differs
only on lines where LinuxCNC writes the same cycle otherwise (L for K, G86
for a G76 without shift, its own words for G87).
"""
import json
import math
import os
import random
import re
import sys
from collections import Counter

INCH = 25.4
TOL = 0.005  # mm: rs274 prints four decimals, of an inch under G20
AXES = "XYZ"

# The work offsets G54 ... G59 and the G30 position rs274 is given, in
# inches as it keeps them.  The G28 position stays at machine zero: the
# reference point, where both start.
FRAMES = {1: (1.25, -0.5, -2.0), 2: (5.0, 2.5, -1.5), 3: (-3.75, 4.0, -3.25),
          4: (10.0, -6.5, -0.75), 5: (-8.5, -2.25, -4.5), 6: (2.75, 7.5, -5.0)}
SECOND_REFERENCE = (-4.0, -3.0, -1.0)


def write_params(path):
    values = {5220: 1.0}  # G54 in force
    for i, v in enumerate(SECOND_REFERENCE):
        values[5181 + i] = v
    for frame, offset in FRAMES.items():
        for i, v in enumerate(offset):
            values[5221 + 20 * (frame - 1) + i] = v
    with open(path, "w") as f:
        for number in sorted(values):
            f.write(f"{number}\t{values[number]:.6f}\n")


# ---------------------------------------------------------------- programs

PLANES = {17: (0, 1, 2), 18: (2, 0, 1), 19: (1, 2, 0)}  # the arc's first and second axis, the normal
CENTRE_LETTERS = "IJK"
CYCLES = [73, 74, 76, 81, 82, 83, 84, 85, 86, 87, 88, 89]


class Program:
    """One generated program: the FANUC text, and the copy rs274 reads.

    Positions are followed in program units; an axis is None where the two
    interpreters may read the program's coordinate of the tool differently
    (after a frame, G52 or G92 change, a reference return, G53 or a change
    of units), until it is given absolutely again."""

    def __init__(self, rnd):
        self.rnd = rnd
        self.fanuc, self.rs274 = [], []
        self.inch = rnd.random() < 0.3
        self.incremental = False
        self.plane = 17
        self.motion = 0
        self.pos = [None, None, None]
        self.length_on = False

    def length(self, low, high):  # a length given in mm, in program units
        v = self.rnd.uniform(low, high) / (INCH if self.inch else 1.0)
        return round(v, 4 if self.inch else 3)

    def num(self, v):
        text = f"{v:.{4 if self.inch else 3}f}".rstrip("0")
        return "0." if text in ("0.", "-0.") else text

    def word(self, letter, value):
        text = self.num(value)
        return f"{letter} {text}" if self.rnd.random() < 0.1 else letter + text

    def line(self, fanuc, rs274=None):
        self.fanuc.append(fanuc)
        self.rs274.append(fanuc if rs274 is None else rs274)

    def distance(self):  # G90/G91, sometimes switched, for the block it starts
        if self.rnd.random() < 0.15:
            self.incremental = self.rnd.random() < 0.4
            return "G91" if self.incremental else "G90"
        return ""

    def position(self, axes):  # an absolute rapid that makes `axes` known
        words = ""
        for a in axes:
            self.pos[a] = self.length(-60, 60) if a != 2 else self.length(20, 60)
            words += self.word(AXES[a], self.pos[a])
        self.line("G90G0" + words)
        self.incremental, self.motion = False, 0

    def straight(self):
        start = self.distance()
        code = self.rnd.choice([0, 1])
        axes = [a for a in range(3) if self.rnd.random() < 0.7] or [self.rnd.randrange(3)]
        words = []
        for a in axes:
            if self.incremental:
                v = self.length(-40, 40)
                if self.pos[a] is not None:
                    self.pos[a] += v
            else:
                v = self.pos[a] = self.length(-80, 80)
            words.append(self.word(AXES[a], v))
        self.motion = code
        self.line(start + f"G{code}" + self.rnd.choice(["", " "]).join(words))

    def spaced(self):  # blanks inside a number too, "X 1 2.5", "Y - 3.": stepped over by a control as by rs274
        self.incremental = False
        words = []
        for a in range(3):
            self.pos[a] = self.length(-80, 80)
            text = self.num(self.pos[a])
            cut = self.rnd.randrange(1, len(text))
            words.append(f"{AXES[a]} {text[:cut]} {text[cut:]}")
        self.motion = 0
        self.line("G90 G0 " + " ".join(words))

    def arc(self):
        first, second, _ = PLANES[self.plane]
        start = self.distance()
        if not self.incremental and (self.pos[first] is None or self.pos[second] is None):
            self.position([first, second])
        code = self.rnd.choice([2, 3])
        radius = self.length(2, 30)
        begin = self.rnd.uniform(0, 2 * math.pi)
        sweep = self.rnd.uniform(0.2, 3.0)
        end = begin + (sweep if code == 3 else -sweep)
        digits = 4 if self.inch else 3
        centre = [round(-radius * math.cos(begin), digits), round(-radius * math.sin(begin), digits)]
        to = [round(centre[0] + radius * math.cos(end), digits), round(centre[1] + radius * math.sin(end), digits)]
        words = ""
        for a, d in zip((first, second), to):
            if self.incremental:
                words += self.word(AXES[a], d)
                if self.pos[a] is not None:
                    self.pos[a] += d
            else:
                self.pos[a] = round(self.pos[a] + d, digits)
                words += self.word(AXES[a], self.pos[a])
        if sweep < math.pi and self.rnd.random() < 0.5:
            words += self.word("R", radius)
        else:
            words += self.word(CENTRE_LETTERS[first], centre[0]) + self.word(CENTRE_LETTERS[second], centre[1])
        self.motion = code
        self.line(start + f"G{code}" + words)

    def cycle(self):
        rnd = self.rnd
        first, second, normal = PLANES[self.plane]
        # rs274's tapping cycles feed to points off the hole outside G17: those are drilled in G17 only
        code = rnd.choice([c for c in CYCLES if self.plane == 17 or c not in (74, 84)])
        if code == 87 and self.incremental:  # G87's levels are written absolute in rs274's copy
            self.line("G90")
            self.incremental = False
        if not self.incremental and self.pos[normal] is None:
            self.position([normal])
        if code == 74:
            self.line("M4")  # left-hand tapping
        level = self.pos[normal]
        clearance, depth = self.length(1, 10), self.length(1, 20)
        ret = 98 if code == 87 else rnd.choice([98, 99])
        rs274_code = 86 if code == 76 else code

        def holes():  # the words placing the holes of a block, and its repeats (K for FANUC, L for rs274)
            n = rnd.randint(2, 3) if code != 74 and rnd.random() < 0.3 else 1  # rs274 takes no L with G74
            words = ""
            for a in (first, second):
                if a == first or rnd.random() < 0.8:
                    v = self.length(-20, 20) if self.incremental else self.length(-50, 50)
                    if self.incremental and self.pos[a] is not None:
                        self.pos[a] += n * v
                    elif not self.incremental:
                        self.pos[a] = v
                    words += self.word(AXES[a], v)
            if n == 1:
                return words, "", ""
            return words, rnd.choice("KL") + str(n), "L" + str(n)

        words, fanuc_rep, rs274_rep = holes()
        extra = ""
        if code in (73, 83):
            extra += self.word("Q", self.length(0.1, 5))
        if code in (76, 82, 86, 88, 89):
            extra += "P1"
        if code == 87:  # FANUC: R the hole's bottom, Z its top; LinuxCNC: Z the bottom, K the top, R the clearance
            bottom, top = level - clearance - depth, level - clearance
            levels = self.word(AXES[normal], top) + self.word("R", bottom)
            shift = "".join(f"{CENTRE_LETTERS[a]}0." for a in (first, second))
            rs274_levels = f"{AXES[normal]}{self.num(bottom)}R{self.num(level)}{shift}{CENTRE_LETTERS[normal]}{self.num(top)}"
        else:
            r = -clearance if self.incremental else level - clearance
            z = -depth if self.incremental else level - clearance - depth
            levels = self.word(AXES[normal], z) + self.word("R", r)
            rs274_levels = levels
        head = f"G{ret}G{code}"
        self.line(head + words + levels + extra + fanuc_rep, f"G{ret}G{rs274_code}" + words + rs274_levels + extra + rs274_rep)
        for _ in range(rnd.randint(0, 2)):
            words, fanuc_rep, rs274_rep = holes()
            self.line(words + fanuc_rep, words + rs274_rep)
        if level is not None:  # R lies `clearance` below the initial level, written either way
            self.pos[normal] = level if ret == 98 else level - clearance
        self.line("G80M3" if code == 74 else "G80")
        self.motion = None  # rs274 moves no axis after G80 without a motion code

    def event(self):  # frames, offsets, reference returns, G53, tool length, units
        rnd = self.rnd
        # G43 seldom and not for long; no G20/G21 under it (rs274 keeps the offset's number in the new units)
        kinds = {"frame": 3, "g92": 3, "g52": 2, "g28": 3, "g30": 2, "g53": 2, "units": 0 if self.length_on else 2,
                 "length": 4 if self.length_on else 1}
        kind = rnd.choices(list(kinds), list(kinds.values()))[0]
        axes = [a for a in range(3) if rnd.random() < 0.6] or [rnd.randrange(3)]
        if kind == "frame":
            self.line(f"G{rnd.randint(54, 59)}")
            self.pos = [None, None, None]
        elif kind == "g92":
            words = ""
            for a in axes:
                self.pos[a] = self.length(-50, 50)
                words += self.word(AXES[a], self.pos[a])
            self.line("G92" + words)
        elif kind == "g52":
            words = ""
            for a in axes:
                words += self.word(AXES[a], 0.0 if rnd.random() < 0.3 else self.length(-20, 20))
                self.pos[a] = None
            self.line("G52" + words)
        elif kind in ("g28", "g30"):
            start = self.distance()
            words = ""
            for a in axes:
                v = (0.0 if rnd.random() < 0.5 else self.length(-10, 10)) if self.incremental else self.length(-50, 50)
                words += self.word(AXES[a], v)
                self.pos[a] = None
            self.line(start + kind.upper() + words)
        elif kind == "g53":
            words = "".join(self.word(AXES[a], -self.length(0, 100)) for a in axes)
            for a in axes:
                self.pos[a] = None
            modal = self.motion in (0, 1) and not self.incremental and rnd.random() < 0.5
            self.line(("G53" if modal else "G90G53G0") + words)
            self.incremental = False
            self.motion = self.motion if modal else 0
        elif kind == "length":
            self.length_on = not self.length_on
            if not self.length_on or self.incremental:  # rs274's Z reads the tool's point, or no longer
                self.line("G43H1" if self.length_on else "G49")
                self.pos[2] = None
            else:
                self.pos[2] = self.length(20, 60)
                self.line("G0G43H1" + self.word("Z", self.pos[2]))
                self.motion = 0
        else:
            self.inch = not self.inch
            self.line("G20" if self.inch else "G21")
            self.pos = [None, None, None]

    def build(self):
        rnd = self.rnd
        self.line(f"G{20 if self.inch else 21}G17G90G40G49G80G54G98")
        self.line("F" + self.num(self.length(100, 100)) + "S1000M3")
        self.position([0, 1, 2])
        for _ in range(rnd.randint(15, 45)):
            if rnd.random() < 0.08:
                self.plane = rnd.choice([17, 18, 19])
                self.line(f"G{self.plane}")
            choice = rnd.random()
            if choice < 0.30:
                self.straight()
            elif choice < 0.55:
                self.arc()
            elif choice < 0.72:
                self.cycle()
            elif choice < 0.99:
                self.event()
            else:
                self.spaced()
        ending = rnd.random()
        if ending < 0.1:
            self.line("G28")  # no axis words
        elif ending < 0.2:
            self.line("G91G53G0" + self.word("X", self.length(5, 20)))
        self.line("M30")


def numbered(lines):
    return [f"N{n} {text}" for n, text in enumerate(lines, 1)]


def generate(folder, rs274_folder, count):
    for n in range(count):
        program = Program(random.Random(n))
        program.build()
        name = f"gen{n:03d}.ngc"
        with open(os.path.join(folder, name), "w") as f:
            f.write("\n".join(numbered(program.fanuc)) + "\n")
        if program.rs274 != program.fanuc:
            with open(os.path.join(rs274_folder, name), "w") as f:
                f.write("\n".join(numbered(program.rs274)) + "\n")


def examples(source, folder):
    """LinuxCNC's example programs that stay within what both read: no
    O-words, parameters or expressions, polar coordinates, cutter
    compensation, tool changes or other G codes; numbered as the generated
    ones."""
    beyond = re.compile(r"(^|[^a-z])o[0-9<]|#|\[|[@^]|g4[12]|g5[^2-9]|g7[^3]|g3[38]|g64|g10|m6|m98", re.I)
    for name in sorted(os.listdir(source)):
        if not name.endswith(".ngc"):
            continue
        with open(os.path.join(source, name), errors="replace") as f:
            text = f.read()
        if beyond.search(text):
            continue
        lines = []
        for n, line in enumerate(text.splitlines(), 1):
            # ";" starts a comment for rs274, a new block for FANUC: it goes
            body = re.sub(r"^\s*[Nn]\s*\d+\s*|;.*", "", line.lstrip("/ \t"))
            if not line.strip() or line.strip().startswith("%"):
                lines.append(line)
            else:
                # rs274 reads lower case as upper case; the model reads upper case only
                body = re.sub(r"\([^)]*\)?|[^(]+", lambda m: m.group() if m.group()[0] == "(" else m.group().upper(), body)
                lines.append(("/" if line.lstrip().startswith("/") else "") + f"N{n} " + body)
        with open(os.path.join(folder, "example-" + name), "w") as f:
            f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------- classes

# The classes, and why each one is what it is: a documented choice names
# the comment of the model that makes it.
AGREE = "agree"
TOOL_LENGTH = "documented choice: tool length only noted"
PECK_ABOVE_R = "documented choice: peck retract kept below R"
G53_INCREMENTAL = "documented choice: G53 under G91 no move"
G52_IS_G92 = "LinuxCNC-only: G52 replaces G92"
TAP_OUT = "LinuxCNC-only: G74/G84/G89 feed out to the return level"
G88_BY_HAND = "LinuxCNC-only: G88 leaves the way out to the operator"
G87_BACK_DOWN = "LinuxCNC-only: G87 feeds back down to the bottom"
BARE_RETURN = "LinuxCNC-only: G28/G30 without axis words"
G53_MODAL = "LinuxCNC-only: G53 in G1 feeds"
UNCLASSIFIED = "unclassified"
WHY = {
    TOOL_LENGTH: "MotionModel.h, 'What it takes as read', and Move.h, lengthComp: G43/G44 only note the "
                 "tool length; after a G28, G30 or G53 under G43, or a G49, rs274's Z differs by that length",
    PECK_ABOVE_R: "MotionCycles.cpp, DrillDown: a peck's retract never rises above R; rs274 comes back down "
                  "to 0.254 mm above the depth reached, above R after a peck shorter than that",
    G53_INCREMENTAL: "MotionModel.cpp, ApplyNonModal: G53 under G91 is read as no move; rs274 refuses the "
                     "block and stops there",
    G52_IS_G92: "LinuxCNC keeps G52 and G92 in one offset, so a G52 replaces a G92 setting; on FANUC the "
                "local shift lies on top of it",
    TAP_OUT: "LinuxCNC feeds out of the hole straight to the G98 level; FANUC feeds to R, then rapids",
    G88_BY_HAND: "rs274 stops at the bottom and leaves the way out to the operator; the model rapids out",
    G87_BACK_DOWN: "LinuxCNC's back boring feeds back down to the bottom before it leaves",
    BARE_RETURN: "LinuxCNC returns every axis; a FANUC control moves none without axis words",
    G53_MODAL: "LinuxCNC moves G53 in the modal G0/G1; FANUC always at rapid",
}
CLASS_ORDER = [AGREE, TOOL_LENGTH, PECK_ABOVE_R, G53_INCREMENTAL, G52_IS_G92, TAP_OUT,
               G88_BY_HAND, G87_BACK_DOWN, BARE_RETURN, G53_MODAL, UNCLASSIFIED]
STOPS = {"Cannot use g53 incremental": G53_INCREMENTAL}  # rs274's errors that are a class


def words(text):
    text = re.sub(r"\(.*?\)|;.*", "", text).upper()
    return re.findall(r"([A-Z])([-+]?[0-9.]*)", re.sub(r"\s", "", text))


def g_codes(ws):
    codes = set()
    for letter, value in ws:
        try:
            if letter == "G":
                codes.add(float(value))
        except ValueError:
            pass
    return codes


class Facts:
    """What a line's text says that its calls do not: the codes it gives,
    and the cycle and distance mode in force (from the FANUC text)."""

    def __init__(self, lines):
        self.of = {}
        cycle, incremental = 0, False
        for n, text in enumerate(lines, 1):
            ws = words(text)
            codes = g_codes(ws)
            if codes & {0.0, 1.0, 2.0, 3.0, 80.0}:
                cycle = 0
            for c in codes:
                if c in CYCLES:
                    cycle = int(c)
            if 90.0 in codes:
                incremental = False
            if 91.0 in codes:
                incremental = True
            given = {letter for letter, _ in ws if letter in AXES}
            self.of[n] = {"codes": codes, "cycle": cycle, "incremental": incremental, "given": given}

    def get(self, n):
        return self.of.get(n, {"codes": set(), "cycle": 0, "incremental": False, "given": set()})


def model_moves(path):
    """The model's FANUC moves, in machine mm: a number is the move's frame
    plus it, a text names its base ("w2+10", "home-5", "ref2", "unknown")."""
    out = []
    base = re.compile(r"(home|ref(\d+)|w(\d+))([+-][0-9.]+)?$")

    def origin(frame, axis):
        return FRAMES[frame][axis] * INCH if frame in FRAMES else None

    def mm(v, axis, frame):
        if isinstance(v, (int, float)):
            o = origin(frame, axis)
            return None if o is None else o + v
        found = base.match(v)
        if not found:
            return None
        name, ref, w, offset = found.groups()
        if name == "home":
            start = 0.0
        elif ref:
            start = SECOND_REFERENCE[axis] * INCH if ref == "2" else None  # rs274 knows one G30 position
        else:
            start = origin(int(w), axis)
        return None if start is None else start + float(offset or 0)

    for text in open(path):
        m = json.loads(text)
        if m["program"] != "FANUC":
            continue
        point = lambda p: [mm(v, a, m["frame"]) for a, v in enumerate(p)]
        move = {"line": m["line"], "kind": m["kind"], "from": point(m["from"]), "end": point(m["to"]),
                "axis": {"XY": 2, "ZX": 1, "YZ": 0}[m["plane"]],
                "centre": point(m["centre"]) if "centre" in m else None}
        arc = move["kind"].startswith("arc")
        if arc or any(a is None or b is None or abs(a - b) > TOL for a, b in zip(move["from"], move["end"])):
            out.append(move)
    return out


def rs274_moves(path, facts):
    """rs274's moves in machine mm.  It prints positions in program units
    from the work offset and G92/G52 offset in force, and the offsets apart;
    they are added back here.  The tool length offset is not: the model's
    path is the programmed one.

    Beside each end point, `alt` is where the model should put it, the
    offsets kept as a FANUC control keeps them: a G52 shift lies on top of
    a G92 setting rather than in its place, and a G92 ends the G52 shift of
    its axes.  Both keep G92 and G52 across G54 ... G59.  `why` names the
    class of a move that agrees only there."""
    call = re.compile(r"^\s*\d+\s+N(\S+)\s+(\w+)\((.*)\)\s*$")
    scale, rot, tlo, plane = 1.0, 0.0, 0.0, "XY"
    g5x, g92, alt_off, g52 = [0.0] * 3, [0.0] * 3, [0.0] * 3, [0.0] * 3
    why = [None] * 3
    lin, alt = [0.0] * 3, [0.0] * 3  # where the tool is, in both readings
    out, line, last_on_line = [], None, None

    def machine(p, offset):
        x, y, z = (p[a] + offset[a] for a in range(3))
        c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
        return [x * c - y * s + g5x[0], x * s + y * c + g5x[1], z + g5x[2]]

    def end_line():  # G28/G30 end at a machine position: one place in both readings
        nonlocal alt
        f = facts.get(line)
        if last_on_line is not None and f["codes"] & {28.0, 30.0}:
            for a in range(3):
                if AXES[a] in f["given"] or not f["given"]:
                    last_on_line["alt"][a] = last_on_line["end"][a]
                    alt[a] = lin[a]

    for text in open(path):
        found = call.match(text)
        if not found:
            continue
        n = int(found.group(1)) if found.group(1).isdigit() else None
        if n != line:
            end_line()
            line, last_on_line = n, None
        f = facts.get(line)
        what, args = found.group(2), found.group(3)
        if what == "USE_LENGTH_UNITS":
            scale = INCH if "INCHES" in args else 1.0
        elif what == "SELECT_PLANE":
            plane = {"CANON_PLANE_XY": "XY", "CANON_PLANE_XZ": "ZX", "CANON_PLANE_YZ": "YZ"}[args.strip()]
        elif what == "SET_XY_ROTATION":
            rot = float(args)
        elif what == "USE_TOOL_LENGTH_OFFSET":  # kept once given: G49 leaves the same difference
            tlo = float(args.split(",")[0].split()[2]) * scale or tlo
        elif what == "SET_G5X_OFFSET":
            g5x = [float(v) * scale for v in args.split(",")[1:4]]
        elif what == "SET_G92_OFFSET":
            new = [float(v) * scale for v in args.split(",")[:3]]
            for a in range(3):
                if AXES[a] not in f["given"]:
                    continue
                if 92.0 in f["codes"]:  # the tool's point reads as given, in both readings
                    alt_off[a] = new[a] + alt[a] - lin[a]
                    g52[a] = 0.0  # and on FANUC a G92 ends the G52 shift of its axes
                elif 52.0 in f["codes"]:
                    fanuc_g92 = alt_off[a] - g52[a]
                    g52[a] = new[a]
                    alt_off[a] = fanuc_g92 + new[a]
                    if abs(fanuc_g92) > TOL:
                        why[a] = G52_IS_G92
            g92 = new
        elif what in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED", "ARC_FEED"):
            v = [float(a) for a in args.split(",")]
            centre = None
            if what == "ARC_FEED":
                fe, se, fc, sc, turn, ae = v[:6]
                order = {"XY": (0, 1, 2), "ZX": (2, 0, 1), "YZ": (1, 2, 0)}[plane]
                p, c = [0.0] * 3, [None] * 3
                p[order[0]], p[order[1]], p[order[2]] = fe, se, ae
                c[order[0]], c[order[1]] = fc, sc
                kind = "arc_ccw" if turn > 0 else "arc_cw"
            else:
                p, kind = v[:3], "rapid" if what == "STRAIGHT_TRAVERSE" else "feed"
            p = [x * scale for x in p]
            end, read = machine(p, g92), machine(p, alt_off)
            hole_axis = {"XY": 2, "ZX": 1, "YZ": 0}[plane]

            def fanuc(a):  # where the model would take axis `a`
                if abs(end[a] - lin[a]) <= TOL:
                    return alt[a]  # not moved: where it was
                if AXES[a] in f["given"] and 53.0 in f["codes"]:
                    return end[a]  # a machine position: the same in both
                written = AXES[a] in f["given"] or (f["cycle"] and a == hole_axis)
                return read[a] if written and not f["incremental"] else alt[a] + end[a] - lin[a]
            end_alt = [fanuc(a) for a in range(3)]
            if what == "ARC_FEED":
                cp = [x * scale if x is not None else 0.0 for x in c]
                cm = machine(cp, g92)
                centre = [cm[a] if c[a] is not None else None for a in range(3)]
            differing = [a for a in range(3) if abs(end_alt[a] - end[a]) > TOL]
            move = {"line": line, "kind": kind, "start": list(lin), "end": end, "alt": end_alt,
                    "centre": centre, "calt": None if centre is None else
                    [x if x is None else x + end_alt[a] - end[a] for a, x in enumerate(centre)],
                    "why": why[differing[0]] if differing else None, "tlo": tlo,
                    "axis": hole_axis}
            moving = kind.startswith("arc") or any(abs(end[a] - lin[a]) > TOL for a in range(3))
            lin, alt = end, end_alt
            if moving:
                out.append(move)
                last_on_line = move
    end_line()
    return out


def close(a, b):
    return all(x is None or y is None or abs(x - y) <= TOL for x, y in zip(a, b))


def judge(m, r, facts):
    """The class of one pair of moves, None when none fits."""
    def same(end, centre, kind=r["kind"]):
        arc_ok = m["centre"] is None or centre is None or close(m["centre"], centre)
        return m["kind"] == kind and close(m["end"], end) and arc_ok

    def raised(point, dz):
        return None if point is None else [point[0], point[1], None if point[2] is None else point[2] + dz]

    readings = [(r["end"], r["centre"], AGREE)]
    if r["why"]:
        readings.append((r["alt"], r["calt"], r["why"]))
    for end, centre, found in readings:
        if same(end, centre):
            return found
        for dz in (r["tlo"], -r["tlo"]) if r["tlo"] else ():  # Z off by the tool length as well
            if same(raised(end, dz), raised(centre, dz)):
                return TOOL_LENGTH if found == AGREE else found
    if 53.0 in facts.get(m["line"])["codes"] and m["kind"] == "rapid" and same(r["end"], None, "rapid"):
        return G53_MODAL
    return None


def level(move, axis, value):  # a copy of `move` ending at `value` on `axis`, in both readings
    out = dict(move, end=list(move["end"]), alt=list(move["alt"]), touched=True)
    out["alt"][axis] += value - out["end"][axis]
    out["end"][axis] = value
    return out


def drop_still(moves):
    out, at = [], None
    for m in moves:
        if at is None or m["kind"].startswith("arc") or not close(m["end"], at):
            out.append(m)
        at = m["end"]
    return out


# Each rule reads a line's moves as the model's choice or FANUC would:
# it gives new lists for both sides and how many moves it took away, or
# None where it does not apply.
def rule_peck(ms, rs, f, facts):  # rs274's way back down, clamped at R (one R for a block's holes)
    if f["cycle"] not in (73, 83):
        return None
    out, r_level = [], None
    for i, r in enumerate(rs):
        axis = r["axis"]
        if r["kind"] == "feed" and r_level is None:
            r_level, up = r["start"][axis], 1.0 if r["start"][axis] > r["end"][axis] else -1.0
        back_down = r["kind"] == "rapid" and i + 1 < len(rs) and rs[i + 1]["kind"] == "feed"
        if r_level is not None and back_down and (r["end"][axis] - r_level) * up > TOL:
            r = level(r, axis, r_level)
        out.append(r)
    kept = drop_still(out)
    return ms, kept, len(rs) - len(kept)


def rule_tap(ms, rs, f, facts):
    if f["cycle"] not in (74, 84, 89):
        return None
    out = []
    for i, r in enumerate(rs):
        before = rs[i - 1] if i else None
        if before and r["kind"] == "feed" and before["kind"] == "feed":
            r_level = before["start"][r["axis"]]
            if abs(r["end"][r["axis"]] - r_level) > TOL:
                out.append(level(r, r["axis"], r_level))
                out.append(dict(r, kind="rapid", touched=True))
                continue
        out.append(r)
    return ms, out, 0


def skipping(ms, rs, facts, skip_model=None, skip_rs274=None):
    """Pairs the moves in order, stepping over those a rule says one side
    makes and the other does not."""
    i = j = taken = 0
    paired_m, paired_r = [], []
    while i < len(ms) or j < len(rs):
        if i < len(ms) and j < len(rs) and judge(ms[i], rs[j], facts):
            paired_m.append(ms[i])
            paired_r.append(rs[j])
            i, j = i + 1, j + 1
        elif skip_model and i < len(ms) and skip_model(ms, i):
            i, taken = i + 1, taken + 1
        elif skip_rs274 and j < len(rs) and skip_rs274(rs, j):
            j, taken = j + 1, taken + 1
        else:
            return None
    return paired_m, paired_r, taken


def rule_g88(ms, rs, f, facts):  # the model's way out of a hole, after the feed down
    def way_out(ms, i):
        m, before, axis = ms[i], ms[i - 1] if i else None, ms[i]["axis"]
        return before and m["kind"] == "rapid" and before["kind"] == "feed" and close(
            [v for a, v in enumerate(m["end"]) if a != axis], [v for a, v in enumerate(before["end"]) if a != axis])
    return skipping(ms, rs, facts, skip_model=way_out) if f["cycle"] == 88 else None


def rule_g87(ms, rs, f, facts):  # rs274's feed back down after the back bore
    def back_down(rs, j):
        r, before, axis = rs[j], rs[j - 1] if j else None, rs[j]["axis"]
        return before and r["kind"] == "feed" and before["kind"] == "feed" and (
            (r["end"][axis] - r["start"][axis]) * (before["end"][axis] - before["start"][axis]) < 0)
    return skipping(ms, rs, facts, skip_rs274=back_down) if f["cycle"] == 87 else None


def rule_bare_return(ms, rs, f, facts):
    if not (f["codes"] & {28.0, 30.0}) or f["given"] or ms:
        return None
    return ms, [], len(rs)


RULES = [(rule_peck, PECK_ABOVE_R), (rule_tap, TAP_OUT), (rule_g88, G88_BY_HAND),
         (rule_g87, G87_BACK_DOWN), (rule_bare_return, BARE_RETURN)]


def on_known_axes(ms, rs):
    """A line's moves on both sides, less those that go nowhere on the axes
    the model knows there: what moves only on an axis the model calls
    unknown (a peck, a repeat's hole on it) is not compared."""
    unknown = {a for m in ms for a in range(3) if m["end"][a] is None}
    if not unknown:
        return ms, rs

    def moves(start, end, arc):
        return arc or any(start[a] is None or abs(end[a] - start[a]) > TOL for a in range(3) if a not in unknown)
    return ([m for m in ms if moves(m["from"], m["end"], m["kind"].startswith("arc"))],
            [r for r in rs if moves(r["start"], r["end"], r["kind"].startswith("arc"))])


def classify_line(ms, rs, facts):
    """The classes of one line's moves, and whether all found one."""
    f = facts.get((ms or rs)[0]["line"])

    def pairs(ms, rs, rule_class):
        if len(ms) != len(rs):
            return None
        found = []
        for m, r in zip(ms, rs):
            c = judge(m, r, facts)
            if c is None:
                return None
            found.append(rule_class if r.get("touched") and c == AGREE else c)
        return found

    found = pairs(ms, rs, None)
    if found is not None:
        return Counter(found), True
    for rule, rule_class in RULES:
        read = rule(ms, rs, f, facts)
        if read is None:
            continue
        ms2, rs2, taken = read
        found = pairs(ms2, rs2, rule_class)
        if found is not None:
            counts = Counter(found)
            counts[rule_class] += taken
            return counts, True
    counts = Counter()
    for m, r in zip(ms, rs):
        counts[judge(m, r, facts) or UNCLASSIFIED] += 1
    counts[UNCLASSIFIED] += abs(len(ms) - len(rs))
    return counts, False


def show(moves, most=6):
    shown = ["{} {}".format(m["kind"], " ".join("?" if v is None else f"{v:.3f}" for v in m["end"])) for m in moves[:most]]
    return "; ".join(shown + (["..."] if len(moves) > most else [])) or "nothing"


def compare(folder, rs274_folder, outputs):
    totals, stops, translated, unknown_only = Counter(), [], 0, 0
    examples = {}  # class: its first examples
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".ngc"):
            continue
        base = os.path.join(outputs, name)
        fanuc_lines = open(os.path.join(folder, name), errors="replace").read().splitlines()
        copy = os.path.join(rs274_folder, name)
        if os.path.exists(copy):
            translated += sum(a != b for a, b in zip(fanuc_lines, open(copy).read().splitlines()))
        if not os.path.exists(base + ".moves"):
            print(f"{name}: skipped (mirelto-cli: {open(base + '.clierr').readline().strip()})")
            continue
        facts = Facts(fanuc_lines)
        errors = [e for e in open(base + ".err").read().splitlines() if e.strip() and e.strip() != "executing"]
        stop = None  # the line rs274 stopped at
        if errors:
            block = re.match(r"\s*/?N(\d+)", errors[1] if len(errors) > 1 else "")
            if not block:
                print(f"{name}: skipped (rs274: {errors[0]})")
                continue
            stop = int(block.group(1))
            stops.append((name, stop, errors[0], STOPS.get(errors[0], UNCLASSIFIED)))
        every = model_moves(base + ".moves")
        ours = [m for m in every if stop is None or m["line"] < stop]
        theirs = rs274_moves(base + ".canon", facts)
        counts = Counter()
        for n in sorted({m["line"] for m in ours} | {r["line"] for r in theirs if r["line"] is not None}):
            ms = [m for m in ours if m["line"] == n]
            rs = [r for r in theirs if r["line"] == n]
            known_ms, known_rs = on_known_axes(ms, rs)
            unknown_only += len(rs) - len(known_rs)
            if not known_ms and not known_rs:
                continue
            found, fits = classify_line(known_ms, known_rs, facts)
            counts.update(found)
            text = fanuc_lines[n - 1].strip() if 0 < n <= len(fanuc_lines) else "?"
            for c in [UNCLASSIFIED] if not fits else found:
                if c != AGREE and len(examples.setdefault(c, [])) < (5 if c == UNCLASSIFIED else 1):
                    examples[c].append(f"{name} line {n} `{text}`: model {show(ms)} | rs274 {show(rs)}")
        late = len(every) - len(ours)
        if late:  # the model's moves from the line rs274 stopped at
            counts[UNCLASSIFIED] += late
            examples.setdefault(UNCLASSIFIED, []).append(f"{name}: {late} model moves after rs274 stopped at line {stop}")
        totals.update(counts)
        groups = Counter()
        for c in CLASS_ORDER:
            groups[c.split(":")[0]] += counts[c]
        summary = ", ".join(f"{k} {g}" for g, k in groups.items() if k)
        print(f"{name}: {sum(counts.values())} moves: {summary or 'none'}" + (f"; rs274 stops at line {stop}" if stop else ""))

    print()
    if translated:
        print(f"rs274's copies read {translated} lines in LinuxCNC's words: L for K, G86 for G76 (no shift), G87's levels")
    for name, line, message, reason in stops:
        print(f"rs274 stops: {name} line {line} ({message}): {reason}")
    all_moves = sum(totals.values())
    width = max(len(c) for c in CLASS_ORDER)
    print(f"\n{'class':<{width}}  {'moves':>6}  share")
    for c in CLASS_ORDER:
        if totals[c] or c in (AGREE, UNCLASSIFIED):
            print(f"{c:<{width}}  {totals[c]:>6}  {100 * totals[c] / max(all_moves, 1):5.1f}%")
    print(f"{'all':<{width}}  {all_moves:>6}")
    if unknown_only:
        print(f"(and {unknown_only} moves of rs274's only on axes the model calls unknown there: not compared)")
    print("\nWhy (end points in machine mm, X Y Z):")
    for c in CLASS_ORDER[1:]:
        if c in examples:
            print(f"{c}: {WHY.get(c, 'no class fits: a model fault, or a class still to name')}")
            for e in examples[c]:
                print("    " + e)


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command == "params":
        write_params(args[0])
    elif command == "generate":
        generate(args[0], args[1], int(args[2]))
    elif command == "examples":
        examples(args[0], args[1])
    elif command == "compare":
        compare(*args)
