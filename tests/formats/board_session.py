#!/usr/bin/env python3
"""The whole board read back from every output: random requests (1 to 18 strings,
straight, fanned, each string its own scale, equal or proportional spacing, tuned per
string with fretlets, every unit, every form of overhang and board end, slots that stop
short, markers) checked against the rules of the board, computed here on their own: from
the DXF with ezdxf, the SVG's own numbers, every fourth board's PDF in pixels through
pdftoppm, the CSV with Python's csv and the JSON with its parser; and one board measured
in pixels through rsvg and pdftoppm."""
import atexit
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

import ezdxf
from PIL import Image

from readback import Talvo, dark_runs, distance_to_path, path_length

BINARY = os.path.realpath(sys.argv.pop(1))
WORK = tempfile.mkdtemp(prefix="talvo-boards-")
atexit.register(shutil.rmtree, WORK, True)  # also when a test fails
talvo = Talvo(BINARY, WORK)
written, rows = talvo.written, talvo.rows
MM_PER = {"in": 25.4, "cm": 10, "mm": 1}
STRIP_LEFT_MM = 22  # where the strip's left edge stands on the page
PX_PER_MM = 300 / 25.4
NUT_TOP_MM = 58 + 5  # the title block with its margin, the room before the nut


def centres(count, spread, gauges):
    """The strings' centres from the centre line, bass first: equal gaps between centres,
    or with gauges equal gaps between the strings' edges."""
    if count == 1:
        return [0.0]
    halves = [(a + b) / 2 for a, b in zip(gauges, gauges[1:])] if gauges else [0] * (count - 1)
    gap = (spread - sum(halves)) / (count - 1)
    places = [-spread / 2]
    for half in halves:
        places.append(places[-1] + gap + half)
    return places


def distance_to_line(point, a, b):
    return abs((b[0] - a[0]) * (a[1] - point[1]) - (a[0] - point[0]) * (b[1] - a[1])) / math.dist(a, b)


def paths_of(entity, per):
    """A LINE's or an LWPOLYLINE's points, in mm."""
    if entity.dxftype() == "LINE":
        return [(entity.dxf.start.x * per, entity.dxf.start.y * per), (entity.dxf.end.x * per, entity.dxf.end.y * per)]
    return [(x * per, y * per) for x, y in entity.get_points("xy")]


def slot_x_at(path, y):
    """Where a slot crosses the line across the board at y, its end pieces carried on."""
    for a, b in zip(path, path[1:]):
        if (a[1] - y) * (b[1] - y) <= 0 and a[1] != b[1]:
            return a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1])
    a, b = (path[0], path[1]) if abs(path[0][1] - y) < abs(path[-1][1] - y) else (path[-2], path[-1])
    return a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1])


JUST = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__)))), "examples",
                    "just-intonation.scl")
JUST_DEGREES = [1, 16 / 15, 9 / 8, 6 / 5, 5 / 4, 4 / 3, 45 / 32, 3 / 2, 8 / 5, 5 / 3, 9 / 5, 15 / 8]


def just_ratio(step):
    return JUST_DEGREES[step % 12] * 2 ** (step // 12)


def off_the_line_px(page, a, b):
    """How far, in pixels square to it, the dark line drawn midway between page points a and
    b (in mm) stands from where they put it: the centre of the dark run across it."""
    middle = ((a[0] + b[0]) / 2 * PX_PER_MM, (a[1] + b[1]) / 2 * PX_PER_MM)
    length = math.dist(a, b)
    normal = (-(b[1] - a[1]) / length, (b[0] - a[0]) / length)
    steps = [k / 4 for k in range(-60, 61)]  # 15 pixels either side, a quarter pixel apart
    values = [page[math.floor(middle[0] + normal[0] * t), math.floor(middle[1] + normal[1] * t)] for t in steps]
    return min(abs(steps[0] + (run - 0.5) / 4) for run in dark_runs(values, 160))


def random_request(rng):
    """A request's arguments and what it asks for, in mm."""
    units = rng.choice(["in", "cm", "mm"])
    kind = rng.choice(["straight", "fanned", "own"])
    count = rng.randint(1 if kind == "straight" else 2, 18)
    treble = round(rng.uniform(500, 680), 3)
    frets = rng.randint(12, 24)
    arguments = ["--frets", str(frets), "--units", units, "--strings", str(count)]
    scales = [treble] * count
    if kind == "fanned":
        bass = round(treble + rng.uniform(15, 60), 3)
        scales = [bass + (treble - bass) * i / (count - 1) for i in range(count)]
        arguments += ["--scale", f"{treble:.3f}mm", "--bass-scale", f"{bass:.3f}mm", "--perpendicular", str(rng.randint(0, 9))]
    elif kind == "own":
        # Uneven: not linear from bass to treble, spread as far as a fan's.
        spread = rng.uniform(15, 60)
        scales = sorted((round(treble + rng.uniform(0, spread), 3) for _ in range(count - 1)), reverse=True) + [treble]
        arguments += ["--scales", ",".join(f"{s:.3f}mm" for s in scales)]
    else:
        arguments += ["--scale", f"{treble:.3f}mm"]
    nut = round(rng.uniform(4.5, 7) * (count - 1), 2) if count > 1 else 0
    bridge = round(nut + rng.uniform(5, 20), 2) if count > 1 else 0
    if count > 1:
        arguments += ["--string-spread", f"{nut:.2f}mm", "--bridge-spacing", f"{bridge:.2f}mm"]
    gauges = []
    if count > 1 and rng.random() < 0.5:
        inches = [round(0.046 - (0.046 - 0.009) * i / max(count - 1, 1), 4) for i in range(count)]
        gauges = [g * 25.4 for g in inches]
        arguments += ["--gauges", ",".join(f"{g}in" for g in inches), "--spacing", "proportional"]
    # A tuning of fourths and a third, in just intonation: each string's frets its own.
    steps = []
    if count > 1 and rng.random() < 0.4:
        steps = [0]
        for i in range(1, count):
            steps.append(steps[-1] + (4 if i % 5 == 4 else 5))
        arguments += ["--scala", JUST, "--tuning", ",".join(map(str, steps)), "--fretlets", rng.choice(["polyline", "separate"])]
    least = 0 if count > 1 else 3  # a board of one string has its width from its margins alone
    margins = [round(rng.uniform(least, least + 6), 2) for _ in range(4)]  # bass and treble at the nut, then at the end
    form = rng.choice(["one", "sides", "ends", "four"])
    if form == "one":
        margins = [margins[0]] * 4
        arguments += ["--overhang", f"{margins[0]}mm"]
    elif form == "sides":
        margins = margins[:2] * 2
        arguments += ["--overhang", f"{margins[0]}mm,{margins[1]}mm"]
    elif form == "ends":
        margins = [margins[0], margins[0], margins[2], margins[2]]
        arguments += ["--overhang", f"nut={margins[0]}mm,end={margins[2]}mm"]
    else:
        arguments += ["--overhang", ",".join(f"{m}mm" for m in margins)]
    end = rng.choice(["bridge", "8mm", "fret"])
    arguments += ["--board-end", f"fret {frets}" if end == "fret" else end]
    markers = not steps  # a zigzag of fretlets leaves no room for a marker's dots
    if markers:
        # Dots small enough to fit between the most slanted of these frets (a 6 mm dot does not).
        arguments += ["--markers", "guitar", "--marker-size", "4.2mm"]
    stop = rng.choice([0, 0, 1.5])
    if stop:
        arguments += ["--slot-stop", f"{stop}mm"]
    return arguments, {"units": units, "count": count, "scales": scales, "nut": nut, "bridge": bridge, "steps": steps,
                       "gauges": gauges, "margins": margins, "stop": stop, "kind": kind, "end": end, "markers": markers,
                       "separate": "separate" in arguments}


def affine(sources, targets):
    """The affine map that takes three of the points onto theirs, as a function."""
    (x1, y1), (x2, y2), (x3, y3) = sources
    det = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)
    def solve(values):
        v1, v2, v3 = values
        a = ((v2 - v1) * (y3 - y1) - (v3 - v1) * (y2 - y1)) / det
        b = ((x2 - x1) * (v3 - v1) - (x3 - x1) * (v2 - v1)) / det
        return a, b, v1 - a * x1 - b * y1
    ax, bx, cx = solve([t[0] for t in targets])
    ay, by, cy = solve([t[1] for t in targets])
    return lambda p: (ax * p[0] + bx * p[1] + cx, ay * p[0] + by * p[1] + cy)


def svg_paths(path, layer):
    """The lines and polylines of one layer of an SVG, in its own millimetres."""
    import xml.etree.ElementTree as ElementTree
    ns = "{http://www.w3.org/2000/svg}"
    (group,) = [g for g in ElementTree.parse(path).getroot().iter(ns + "g") if g.get("id") == "layer-" + layer]
    paths = []
    for element in group:
        if element.tag == ns + "line":
            paths.append([(float(element.get("x1")), float(element.get("y1"))), (float(element.get("x2")), float(element.get("y2")))])
        elif element.tag in (ns + "polyline", ns + "polygon"):
            points = [tuple(map(float, pair.split(","))) for pair in element.get("points").split()]
            paths.append(points + points[:1] if element.tag == ns + "polygon" else points)
    return paths


class RandomBoardTest(unittest.TestCase):
    def test_every_output_follows_the_rules_of_the_board(self):
        rng = random.Random(23)
        for case in range(24):
            arguments, asked = random_request(rng)
            with self.subTest(case=case, arguments=" ".join(arguments)):
                self.check(arguments, asked, pictured=case % 4 == 0)

    def check(self, arguments, asked, pictured):
        per = MM_PER[asked["units"]]
        document = ezdxf.readfile(written("board.dxf", *arguments, "--format", "dxf"))
        self.assertEqual(len(document.audit().fixes), 0)
        space = document.modelspace()
        (outline,) = space.query("LWPOLYLINE[layer=='outline']")
        self.assertTrue(outline.closed)
        boundary = [(x * per, y * per) for x, y in outline.get_points("xy")]
        strings = sorted(((l.dxf.start.x * per, l.dxf.start.y * per), (l.dxf.end.x * per, l.dxf.end.y * per))
                         for l in space.query("LINE[layer=='strings']")
                         if abs(l.dxf.end.x - l.dxf.start.x) > 3 * abs(l.dxf.end.y - l.dxf.start.y))  # not the bridge's
        strings.sort(key=lambda s: s[0][1])  # bass (-y) first
        self.assertEqual(len(strings), asked["count"])
        # Each string's centres at both ends as the spacing rule puts them; its length its
        # scale: along the board on a straight one, along itself on a fan, whose inner strings
        # run between the straight lines through the outer strings' ends where not given.
        gauges = asked["gauges"]
        for i, (string, scale, nut_y, bridge_y) in enumerate(zip(strings, asked["scales"], centres(asked["count"], asked["nut"], gauges),
                                                                 centres(asked["count"], asked["bridge"], gauges))):
            self.assertAlmostEqual(string[0][1], nut_y, delta=1e-9)
            self.assertAlmostEqual(string[1][1], bridge_y, delta=1e-9)
            if asked["kind"] == "fanned" and 0 < i < len(strings) - 1:
                for end in (0, 1):
                    self.assertLess(distance_to_line(string[end], strings[0][end], strings[-1][end]), 1e-9)
                continue
            length = string[1][0] - string[0][0] if asked["kind"] == "straight" else math.dist(*string)
            self.assertAlmostEqual(length, scale, delta=1e-6)
        # The nut is the outline's edge through every string's nut point; the bridge a line
        # (or one bent through them) through every bridge point, and the outline's end where
        # the board ends at the bridge.
        bridge_lines = [paths_of(l, per) for l in space.query("*[layer=='strings']")
                        if l.dxftype() == "LWPOLYLINE" or abs(l.dxf.end.x - l.dxf.start.x) <= 3 * abs(l.dxf.end.y - l.dxf.start.y)]
        for nut, bridge in strings:
            self.assertLess(distance_to_path(nut, boundary + boundary[:1]), 0.001)
            self.assertLess(min(distance_to_path(bridge, line) for line in bridge_lines), 0.001)
            if asked["end"] == "bridge":
                self.assertLess(distance_to_path(bridge, boundary + boundary[:1]), 0.001)
        # Every string's every fret point, scale / 2^(k/12) from its bridge along it, on the
        # drawn slot (the slot's end pieces carried on past a slot stop) within 0.001 mm.
        frets = rows(*arguments)
        slots = [paths_of(entity, per) for entity in space.query("*[layer=='frets']")]
        svg = written("board.svg", *arguments, "--format", "svg")
        to_svg = affine(boundary[:3], svg_paths(svg, "outline")[0][:3])
        svg_slots = svg_paths(svg, "frets")
        page = None
        if pictured:  # the PDF on one page the board's size, which lays the board out as the SVG does
            pdf = written("board.pdf", *arguments, "--format", "pdf", "--paper", "board")
            subprocess.run(["pdftoppm", "-r", "300", "-gray", "-f", "1", "-l", "1", "-singlefile", pdf,
                            os.path.join(WORK, "board")], check=True)
            page = Image.open(os.path.join(WORK, "board.pgm")).load()
        steps = asked["steps"]
        for row in frets[1:]:
            fret = int(row["fret"])
            shortened = [1 / (just_ratio(step + fret) / just_ratio(step)) if steps else 2 ** (-int(row["semitones"]) / 12)
                         for step in (steps or [0] * len(strings))]
            points = [(b[0] + (n[0] - b[0]) * k, b[1] + (n[1] - b[1]) * k) for (n, b), k in zip(strings, shortened)]
            nearest = min(slots, key=lambda slot: distance_to_path(points[0], slot, extended=True))
            for point in points:
                drawn = min(slots, key=lambda slot: distance_to_path(point, slot, extended=True))
                self.assertLess(distance_to_path(point, drawn, extended=True), 0.001, row["fret"])
                self.assertLess(min(distance_to_path(to_svg(point), slot, extended=True) for slot in svg_slots), 0.001)
            if not asked["separate"]:
                self.assertAlmostEqual(float(row["slot_length"]) * per, path_length(nearest), delta=1e-6)
            if page is not None and not asked["separate"]:  # midway between strings, off their lines
                for a, b in zip(points, points[1:]):
                    self.assertLessEqual(off_the_line_px(page, to_svg(a), to_svg(b)), 1, row["fret"])
        # Each edge is its outer string moved out across the board by a margin running
        # linearly from its nut value to its end value, at the outline's corners and at
        # every fret's ends (the CSV's); the fret's width their y apart.
        listed = json.loads(talvo(*arguments, "--format", "json"))
        nut_treble = (float(frets[0]["treble_end_x"]) * per, float(frets[0]["treble_end_y"]) * per)
        at = min(range(len(boundary)), key=lambda k: math.dist(boundary[k], nut_treble))
        corners = [boundary[0], boundary[1], boundary[at - 1], boundary[at]]  # nut bass, end bass, end treble, nut treble
        end_x = {"bridge": lambda i: strings[i][1][0], "fret": lambda i: listed["strings"][i]["frets"][-1]["x"] * per,
                 "8mm": lambda i: listed["strings"][i]["frets"][-1]["x"] * per + 8}[asked["end"]]
        def margin(point, i, at_nut, at_end, side):
            string = strings[i]
            along = (point[0] - string[0][0]) / (string[1][0] - string[0][0])
            string_y = string[0][1] + (string[1][1] - string[0][1]) * along
            wanted = at_nut + (at_end - at_nut) * (point[0] - string[0][0]) / (end_x(i) - string[0][0])
            return side * (point[1] - string_y), wanted
        b_nut, t_nut, b_end, t_end = asked["margins"]
        last = len(strings) - 1
        for corner, i, at_nut, at_end, side in ((corners[0], 0, b_nut, b_end, -1), (corners[1], 0, b_nut, b_end, -1),
                                                (corners[2], last, t_nut, t_end, 1), (corners[3], last, t_nut, t_end, 1)):
            measured, wanted = margin(corner, i, at_nut, at_end, side)
            self.assertAlmostEqual(measured, wanted, delta=1e-6)
        for row in frets:
            ends = ((float(row["bass_end_x"]) * per, float(row["bass_end_y"]) * per),
                    (float(row["treble_end_x"]) * per, float(row["treble_end_y"]) * per))
            self.assertLess(distance_to_line(ends[0], corners[0], corners[1]), 1e-6)
            self.assertLess(distance_to_line(ends[1], corners[3], corners[2]), 1e-6)
            self.assertAlmostEqual(float(row["width"]) * per, ends[1][1] - ends[0][1], delta=1e-6)
        # The nut slots as the CSV's own table gives them.
        nut_slots = rows(*arguments, "--table", "strings")
        self.assertEqual(len(nut_slots), len(strings))
        for slot, string in zip(nut_slots, strings):
            self.assertAlmostEqual(float(slot["nut_from_centre"]) * per, string[0][1], delta=1e-6)
            self.assertAlmostEqual(float(slot["nut_from_bass_edge"]) * per, math.dist(corners[0], string[0]), delta=1e-6)
        if not asked["markers"]:
            return
        # Each marker midway between its two frets where it stands across the board (the mean
        # of their four ends, where both are straight), clear of every slot by its radius.
        circles = sorted((c.dxf.center.x * per, c.dxf.center.y * per) for c in space.query("CIRCLE[layer=='markers']")
                         if c.dxf.radius * per > 2)
        by_fret = {int(row["fret"]): row for row in frets}
        wanted = []
        for marker in (3, 5, 7, 9, 12, 15, 17, 19, 21, 24):
            if marker not in by_fret:
                continue
            one, other = by_fret[marker - 1], by_fret[marker]
            bass_mid = [(float(one["bass_end_" + k]) + float(other["bass_end_" + k])) / 2 * per for k in "xy"]
            treble_mid = [(float(one["treble_end_" + k]) + float(other["treble_end_" + k])) / 2 * per for k in "xy"]
            shares = (0.25, 0.75) if marker % 12 == 0 else (0.5,)
            for share in shares:
                dot = (bass_mid[0] + (treble_mid[0] - bass_mid[0]) * share, bass_mid[1] + (treble_mid[1] - bass_mid[1]) * share)
                pair = [min(slots, key=lambda slot: distance_to_path(
                    (float(row["bass_end_x"]) * per, float(row["bass_end_y"]) * per), slot, extended=True)) for row in (one, other)]
                if any(len(slot) > 2 for slot in pair):
                    dot = ((slot_x_at(pair[0], dot[1]) + slot_x_at(pair[1], dot[1])) / 2, dot[1])
                wanted.append(dot)
        self.assertEqual(len(circles), len(wanted))
        for measured, expected in zip(circles, sorted(wanted)):
            self.assertAlmostEqual(math.dist(measured, expected), 0, delta=1e-6)
            self.assertGreater(min(distance_to_path(measured, slot) for slot in slots), 4.2 / 2)
        # The markers' CSV lists the same dots, and a side dot on the bass edge for each.
        listed_dots = rows(*arguments, "--table", "markers")
        face = sorted((float(r["x"]) * per, float(r["y"]) * per) for r in listed_dots if r["dot"] == "face")
        for measured, expected in zip(circles, face):
            self.assertAlmostEqual(math.dist(measured, expected), 0, delta=1e-6)
        for row in (r for r in listed_dots if r["dot"] == "side"):
            self.assertLess(distance_to_line((float(row["x"]) * per, float(row["y"]) * per), corners[0], corners[1]), 1e-6)
        self.assertEqual(len(listed["markers"]), len([m for m in (3, 5, 7, 9, 12, 15, 17, 19, 21, 24) if m in by_fret]))
        for point, corner in zip(listed["board"]["outline"], boundary):
            self.assertAlmostEqual(point["x"] * per, corner[0], delta=1e-6)
            self.assertAlmostEqual(point["y"] * per, corner[1], delta=1e-6)


# A straight board that fits one page: 13 in, tapered, with markers.
PICTURED = ["--scale", "330mm", "--frets", "12", "--strings", "4", "--string-spread", "30mm", "--bridge-spacing", "40mm",
            "--overhang", "nut=4mm,end=6mm", "--board-end", "fret 12", "--markers", "3,5,7,12:2", "--marker-size", "8mm"]


class SquareFretTest(unittest.TestCase):
    def test_the_bridge_or_a_point_between_frets_stays_square(self):
        """Each string's point at the square place, B + (N - B) / r, at one x: r = 2^(7.5/12)
        half-way between frets 7 and 8 by their logarithm, r infinite at the bridge."""
        spread_change = (52 - 36) / 25.4
        for place, ratio in (("7.5", 2 ** (7.5 / 12)), ("bridge", math.inf)):
            with self.subTest(place=place):
                strings = rows("--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", place, "--table", "strings")
                xs = [float(r["bridge_x"]) + (float(r["nut_x"]) - float(r["bridge_x"])) / ratio for r in strings]
                self.assertLess(max(xs) - min(xs), 1e-9, xs)
                for row in strings:  # each string its scale long, across the board by its share of the spread's change
                    across = float(row["bridge_from_centre"]) - float(row["nut_from_centre"])
                    self.assertAlmostEqual(math.hypot(float(row["bridge_x"]) - float(row["nut_x"]), across), float(row["scale"]),
                                           delta=1e-9)
        self.assertEqual(json.loads(talvo("--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", "bridge",
                                          "--format", "json"))["request"]["fanned"]["perpendicular"], "bridge")
        refused = subprocess.run([BINARY, "frets", "--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", "neck"],
                                 capture_output=True)
        self.assertEqual(refused.returncode, 2)
        self.assertIn(b"--perpendicular: 'neck' is not a fret from 0 (the nut) to 24, such as 7.5, or bridge", refused.stderr)


class WidthsTest(unittest.TestCase):
    """Widths as makers give them, read off the DXF's outline and strings (in millimetres)."""

    def outline_and_strings(self, *arguments):
        space = ezdxf.readfile(written("widths.dxf", "--scale", "650mm", "--strings", "6", "--units", "mm",
                                       *arguments, "--format", "dxf")).modelspace()
        (outline,) = space.query("LWPOLYLINE[layer=='outline']")
        strings = sorted(((l.dxf.start.x, l.dxf.start.y), (l.dxf.end.x, l.dxf.end.y))
                         for l in space.query("LINE[layer=='strings']") if abs(l.dxf.end.x - l.dxf.start.x) > 1)
        return list(outline.get_points("xy")), sorted(strings, key=lambda string: string[0][1])

    def width_at(self, outline, x):
        ys = [y for px, y in outline if abs(px - x) < 1e-9]
        return max(ys) - min(ys)

    def test_a_43_mm_nut_is_the_board_43_mm_wide_with_the_strings_inside(self):
        outline, strings = self.outline_and_strings("--nut-width", "43mm")
        self.assertAlmostEqual(self.width_at(outline, 0), 43, delta=0.001)
        edge = max(y for x, y in outline if abs(x) < 1e-9)
        for string in (strings[0], strings[-1]):
            self.assertGreaterEqual(edge - abs(string[0][1]), 3)  # the centres 3.5 mm in, the 1 mm strings' edges 3 mm
        spread_outline, _ = self.outline_and_strings("--string-spread", "36mm", "--overhang", "3.5mm")
        self.assertEqual(spread_outline, outline)

    def test_a_board_of_no_given_width_is_as_wide_as_its_kind_typically_is(self):
        # A guitar of six and of seven strings, a bass of four, a dulcimer of three: at the nut and between
        # the outer strings at the bridge (the strings of 1 mm, 3 mm in from the edges).
        for request, nut, bridge in ((["--scale", "650mm", "--strings", "6"], 43, 52), (["--scale", "650mm", "--strings", "7"], 48, 63),
                                     (["--scale", "864mm", "--strings", "4"], 38, 57),
                                     (["--scale", "686mm", "--config", "diatonic", "--strings", "3"], 32, 35)):
            with self.subTest(request=request):
                space = ezdxf.readfile(written("kind.dxf", "--units", "mm", *request,
                                               "--format", "dxf")).modelspace()
                (outline,) = space.query("LWPOLYLINE[layer=='outline']")
                self.assertAlmostEqual(self.width_at(list(outline.get_points("xy")), 0), nut, delta=0.001)
                ends = [l.dxf.end.y for l in space.query("LINE[layer=='strings']") if abs(l.dxf.end.x - l.dxf.start.x) > 1]
                self.assertAlmostEqual(max(ends) - min(ends), bridge, delta=0.001)

    def test_a_board_ends_6_mm_past_its_last_fret_unless_told(self):
        outline, _ = self.outline_and_strings("--frets", "20")
        self.assertAlmostEqual(max(x for x, y in outline), 650 - 650 * 2 ** (-20 / 12) + 6, delta=1e-9)
        # Frets that reach within 6 mm of the bridge: the board runs to the bridge, unless an end is given.
        close = ["--divisions", "24", "--frets", "170"]  # the last 4.7 mm from the bridge
        outline, _ = self.outline_and_strings(*close)
        self.assertAlmostEqual(max(x for x, y in outline), 650, delta=1e-9)
        # An end width is worked out where the board ends, there on the bridge.
        outline, _ = self.outline_and_strings(*close, "--end-width", "60mm")
        self.assertAlmostEqual(self.width_at(outline, 650), 60, delta=0.001)
        refused = subprocess.run([BINARY, "frets", "--scale", "650mm", "--strings", "6", *close, "--board-end", "6mm"],
                                 capture_output=True)
        self.assertEqual((refused.returncode, refused.stderr),
                         (2, b"talvo: --board-end: the board would end at the bridge or past it, on string 6\n"))

    def test_a_width_at_the_end_sets_the_bridge_spacing_or_the_margins(self):
        end = ["--board-end", "fret 20", "--frets", "20"]
        fret_20 = 650 - 650 * 2 ** (-20 / 12)
        outline, strings = self.outline_and_strings("--nut-width", "43mm", "--end-width", "56mm", *end)
        self.assertAlmostEqual(self.width_at(outline, fret_20), 56, delta=0.001)
        # The bridge spacing that gives it: the spread grows from 36 mm at the nut along the strings.
        spacing = strings[-1][1][1] - strings[0][1][1]
        self.assertAlmostEqual(36 + (spacing - 36) * fret_20 / 650 + 7, 56, delta=0.001)
        outline, strings = self.outline_and_strings("--nut-width", "43mm", "--end-width", "56mm", "--bridge-spacing", "52mm", *end)
        self.assertAlmostEqual(self.width_at(outline, fret_20), 56, delta=0.001)
        self.assertAlmostEqual(strings[-1][1][1] - strings[0][1][1], 52, delta=1e-9)


class StripMarkersTest(unittest.TestCase):
    def test_a_dulcimer_strip_with_markers_stays_a_strip_its_dots_between_its_frets(self):
        """Dots midway between each marked fret and the one before, on the 60 mm strip's centre
        line; the double at fret 12 a quarter of the width either side: 3, 5, 7, 10, 12, 14, 17."""
        space = ezdxf.readfile(written("strip.dxf", "--scale", "27in", "--config", "diatonic", "--units", "mm",
                                       "--markers", "dulcimer", "--format", "dxf")).modelspace()
        self.assertEqual(len(space.query("LINE[layer=='strings']")), 0)
        # The diatonic frets by their semitones above the nut: 2, 4, 5, 7, 9, 10, 12, 14, 16, 17, 19, ...
        semitones = {3: 5, 5: 9, 7: 12, 10: 17, 12: 21, 14: 24, 17: 29}
        before = {3: 4, 5: 7, 7: 10, 10: 16, 12: 19, 14: 22, 17: 28}
        from_nut = lambda k: 685.8 * (1 - 2 ** (-k / 12))
        wanted = sorted((round((from_nut(before[fret]) + from_nut(semitones[fret])) / 2, 6), y)
                        for fret in semitones for y in ((-15, 15) if fret == 12 else (0,)))
        dots = sorted((round(c.dxf.center.x, 6), round(c.dxf.center.y, 6)) for c in space.query("CIRCLE[layer=='markers']"))
        self.assertEqual(len(dots), len(wanted))
        for (x, y), (want_x, want_y) in zip(dots, wanted):
            self.assertAlmostEqual(x, want_x, delta=1e-6)
            self.assertAlmostEqual(y, want_y, delta=1e-6)


class PicturedBoardTest(unittest.TestCase):
    """The board's edges across the row through fret 5's space, and the double marker's
    circles, where the CSV puts them: 300 dpi, within a pixel."""

    def expected(self):
        frets = {int(r["fret"]): r for r in rows(*PICTURED)}
        x = (float(frets[4]["from_nut"]) + float(frets[5]["from_nut"])) / 2
        half = lambda at: 15 + 5 * at / 330 + 4 + 2 * at / float(frets[12]["from_nut"])
        widest = max(15 + 4, 15 + 5 * float(frets[12]["from_nut"]) / 330 + 6, 20)  # the strip's half: the nut, the end, the bridge
        return x, half(x), widest

    def check(self, image, top_mm):
        px = 300 / 25.4
        x, half, widest = self.expected()
        pixels = image.load()
        row = int((top_mm + x) * px)
        runs = dark_runs([pixels[c, row] for c in range(image.width)], 160)
        for edge_mm in (STRIP_LEFT_MM + widest - half, STRIP_LEFT_MM + widest + half):
            self.assertAlmostEqual(min(runs, key=lambda r: abs(r - edge_mm * px)), edge_mm * px, delta=1)
        frets = {int(r["fret"]): r for r in rows(*PICTURED)}
        twelve = (float(frets[11]["from_nut"]) + float(frets[12]["from_nut"])) / 2
        width = float(frets[11]["width"]) / 2 + float(frets[12]["width"]) / 2
        for share in (0.25, 0.75):
            column = int((STRIP_LEFT_MM + widest - width / 2 + width * share) * px)
            runs = dark_runs([pixels[column, r] for r in range(image.height)], 160)
            for wanted in ((top_mm + twelve - 4) * px, (top_mm + twelve + 4) * px):
                self.assertAlmostEqual(min(runs, key=lambda r: abs(r - wanted)), wanted, delta=1)

    def test_rsvg_draws_the_edges_and_markers_at_their_places(self):
        svg = written("pictured.svg", *PICTURED, "--format", "svg")
        png = os.path.join(WORK, "pictured-svg.png")
        subprocess.run(["rsvg-convert", "--dpi-x", "300", "--dpi-y", "300", "-b", "white", "-o", png, svg], check=True)
        self.check(Image.open(png).convert("L"), NUT_TOP_MM)

    def test_pdftoppm_draws_the_edges_and_markers_at_their_places(self):
        pdf = written("pictured.pdf", *PICTURED, "--format", "pdf", "--paper", "a4")
        subprocess.run(["pdftoppm", "-r", "300", "-gray", "-f", "1", "-l", "1", "-singlefile", pdf,
                        os.path.join(WORK, "pictured")], check=True)
        self.check(Image.open(os.path.join(WORK, "pictured.pgm")), NUT_TOP_MM)


if __name__ == "__main__":
    unittest.main()
