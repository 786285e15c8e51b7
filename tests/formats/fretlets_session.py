#!/usr/bin/env python3
"""Every string its own frets: a tuning per string on a tuning that is not equal, read back
from the JSON against per-string fretting tables written out as ratios; the fretlets
(separate, joined within a tolerance) against the geometry computed here; the DXF's
entities, the SVG through rsvg and the PDF through pdftoppm at 300 dpi; the G-code through
LinuxCNC's rs274; and the refusals."""
import atexit
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction as F

import ezdxf
from PIL import Image

from readback import Talvo, crossing, dark_runs, distance_to_segment

BINARY = os.path.realpath(sys.argv.pop(1))
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
WORK = tempfile.mkdtemp(prefix="talvo-fretlets-")
atexit.register(shutil.rmtree, WORK, True)  # also when a test fails
talvo = Talvo(BINARY, WORK)
written = talvo.written
JUST = os.path.join(SOURCE, "examples", "just-intonation.scl")
LIGHT = os.path.join(SOURCE, "examples", "strings", "light-steel.csv")
PYTHAGOREAN = os.path.join(WORK, "pythagorean.scl")
with open(PYTHAGOREAN, "w") as scale:
    scale.write("! pythagorean.scl\nPythagorean, a chain of fifths\n12\n"
                "256/243\n9/8\n32/27\n81/64\n4/3\n729/512\n3/2\n128/81\n27/16\n16/9\n243/128\n2/1\n")
GUITAR = ["--scale", "650mm", "--scala", JUST, "--tuning", "E2,A2,D3,G3,B3,E4"]
STRIP_LEFT_MM, NUT_TOP_MM = 22, 58 + 5  # where the strip's left edge and the nut stand on the page


def table(*arguments):
    return talvo.rows(*arguments)


def fretlets(*arguments):
    return table(*arguments, "--table", "fretlets")


def strings_of(*arguments):
    return json.loads(talvo(*arguments, "--format", "json"))["strings"]


def ends(row):
    return (float(row["bass_end_x"]), float(row["bass_end_y"])), (float(row["treble_end_x"]), float(row["treble_end_y"]))


def covered(row, count=6):
    """The strings a slot crosses, from the bass, as places bass first: players number them 1 the highest."""
    first, _, last = row["strings"].partition("-")
    return range(count - int(first), count - int(last or first) + 1)


def cents_off(string, fret, a, b):
    """What string plays stopped where the line a-b crosses it, against its own note at the fret."""
    nut, bridge = (string["nut"]["x"], string["nut"]["y"]), (string["bridge"]["x"], string["bridge"]["y"])
    stopped = crossing(a, b, nut, bridge)
    exact = (string["frets"][fret]["x"], string["frets"][fret]["y"])  # lengths along the string itself
    return 1200 * math.log2(math.dist(exact, bridge) / math.dist(stopped, bridge))


class PerStringTuningTest(unittest.TestCase):
    # Each string's first eight frets as ratios to its open note, written out.
    LUTE = {  # G2 C3 F3 A3 D4 G4, Pythagorean: a string's frets depend on its open note
        0: [F(256, 243), F(9, 8), F(32, 27), F(81, 64), F(4, 3), F(729, 512), F(3, 2), F(128, 81)],
        1: [F(2187, 2048), F(9, 8), F(32, 27), F(81, 64), F(4, 3), F(729, 512), F(3, 2), F(128, 81)],
        3: [F(256, 243), F(9, 8), F(32, 27), F(81, 64), F(4, 3), F(1024, 729), F(3, 2), F(128, 81)],
    }
    GUITAR = {  # E2 A2 D3 G3 B3 E4 in 5-limit just intonation, 1/1 on E
        1: [F(135, 128), F(9, 8), F(6, 5), F(5, 4), F(27, 20), F(45, 32), F(3, 2), F(8, 5)],
        4: [F(16, 15), F(10, 9), F(6, 5), F(5, 4), F(4, 3), F(64, 45), F(3, 2), F(8, 5)],
        5: [F(16, 15), F(9, 8), F(6, 5), F(5, 4), F(4, 3), F(45, 32), F(3, 2), F(8, 5)],
    }

    def check(self, arguments, scale_mm, tables):
        strings = strings_of(*arguments, "--units", "mm")
        for string, ratios in tables.items():
            for fret, wanted in enumerate(ratios, start=1):
                with self.subTest(string=string + 1, fret=fret):
                    self.assertAlmostEqual(strings[string]["frets"][fret]["from_nut"], scale_mm * (1 - 1 / float(wanted)), delta=0.01)

    def test_a_lute_fretted_by_its_strings_pythagorean_ratios(self):
        self.check(["--scale", "600mm", "--scala", PYTHAGOREAN, "--tuning", "G2,C3,F3,A3,D4,G4", "--frets", "8"], 600,
                   self.LUTE)

    def test_a_just_intonation_guitar_by_note_names_and_by_steps(self):
        for tuning in ("E2,A2,D3,G3,B3,E4", "0,5,10,15,19,24"):
            with self.subTest(tuning=tuning):
                self.check(["--scale", "650mm", "--scala", JUST, "--tuning", tuning, "--frets", "12"], 650, self.GUITAR)

    def test_equal_divisions_keep_every_fret_straight(self):
        rows = fretlets("--scale", "650mm", "--divisions", "31", "--frets", "31", "--tuning", "E2,A2,D3,G3,B3,E4")
        self.assertEqual({row["strings"] for row in rows}, {"6-1"})
        self.assertEqual(len(rows), 31)


class FretletTest(unittest.TestCase):
    def largest_difference(self, strings):
        """The most, over the frets, that two strings' exact points differ in cents."""
        return max(1200 * math.log2(max(s["scale"] / s["frets"][k]["from_bridge"] for s in strings) /
                                    min(s["scale"] / s["frets"][k]["from_bridge"] for s in strings))
                   for k in range(1, len(strings[0]["frets"])))

    def test_joined_fretlets_report_what_the_geometry_gives(self):
        strings = strings_of(*GUITAR, "--units", "mm")
        widest = self.largest_difference(strings)
        for tolerance in ("0", "3", "12", str(widest)):
            with self.subTest(tolerance=tolerance):
                rows = fretlets(*GUITAR, "--units", "mm", "--merge-cents", tolerance)
                for row in rows:
                    a, b = ends(row)
                    cents = [cents_off(strings[i], int(row["fret"]), a, b) for i in covered(row)]
                    self.assertAlmostEqual(max(abs(c) for c in cents), float(row["worst_cents"]), delta=1e-6)
                    self.assertLessEqual(float(row["worst_cents"]), float(tolerance) + 1e-9)
                by_fret = {}
                for row in rows:
                    by_fret.setdefault(row["fret"], []).append(row)
                for fret, pieces in by_fret.items():
                    covering = [i for row in pieces for i in covered(row)]
                    self.assertEqual(covering, list(range(6)), fret)  # every string once, bass first
                    if tolerance == "0":  # only strings whose points are the same point share a slot
                        for row in pieces:
                            points = {round(strings[i]["frets"][int(fret)]["from_nut"], 9) for i in covered(row)}
                            self.assertEqual(len(points), 1, row)
                    if tolerance == str(widest):
                        self.assertEqual([row["strings"] for row in pieces], ["6-1"])

    def test_the_dxf_has_a_line_and_a_kerf_a_fretlet_and_each_string_on_its_own(self):
        for style in ("separate", "merge", "polyline"):
            with self.subTest(style=style):
                extra = ["--fretlets", style] + (["--merge-cents", "5"] if style == "merge" else [])
                rows = fretlets(*GUITAR, "--units", "mm", *extra)
                document = ezdxf.readfile(written("board.dxf", *GUITAR, "--units", "mm", *extra, "--kerf", "0.6mm", "--format", "dxf"))
                self.assertEqual(len(document.audit().fixes), 0)
                space = document.modelspace()
                pieces = [[(l.dxf.start.x, l.dxf.start.y), (l.dxf.end.x, l.dxf.end.y)] for l in space.query("LINE[layer=='frets']")]
                pieces += [list(p.get_points("xy")) for p in space.query("LWPOLYLINE[layer=='frets']")]
                kerfs = space.query("LWPOLYLINE[layer=='kerf']")
                self.assertEqual(len(pieces), len(rows))
                self.assertEqual(len(kerfs), len(rows))
                self.assertTrue(all(kerf.closed for kerf in kerfs))
                strings = strings_of(*GUITAR, "--units", "mm", *extra)
                for row in rows:
                    (drawn,) = [p for p in pieces if math.dist(p[0], ends(row)[0]) < 1e-9 and math.dist(p[-1], ends(row)[1]) < 1e-9]
                    for i in covered(row) if style != "merge" else ():
                        point = (strings[i]["frets"][int(row["fret"])]["x"], strings[i]["frets"][int(row["fret"])]["y"])
                        nearest = min(distance_to_segment(point, a, b) for a, b in zip(drawn, drawn[1:]))
                        self.assertLess(nearest, 0.001, (row, i))

    def test_markers_and_numbers_keep_clear_of_every_fretlet(self):
        """Each marker's circle clear of every slot by its radius; each fret's number, as its
        glyphs may stand (three quarters of its height across, six tenths of it a figure
        along), clear of every slot's kerf."""
        for style in ("separate", "polyline"):
            with self.subTest(style=style):
                arguments = [*GUITAR, "--units", "mm", "--fretlets", style, "--markers", "3,5,7,9,12:2", "--marker-size", "4mm",
                             "--overhang", "3mm", "--kerf", "0.6mm"]
                space = ezdxf.readfile(written("clear.dxf", *arguments, "--format", "dxf")).modelspace()
                slots = [[(l.dxf.start.x, l.dxf.start.y), (l.dxf.end.x, l.dxf.end.y)] for l in space.query("LINE[layer=='frets']")]
                slots += [list(p.get_points("xy")) for p in space.query("LWPOLYLINE[layer=='frets']")]
                nearest = lambda point: min(distance_to_segment(point, a, b) for slot in slots for a, b in zip(slot, slot[1:]))
                circles = [c for c in space.query("CIRCLE[layer=='markers']") if c.dxf.radius > 1.5]
                self.assertEqual(len(circles), 6)
                for circle in circles:
                    self.assertGreater(nearest((circle.dxf.center.x, circle.dxf.center.y)), circle.dxf.radius)
                numbers = [t for t in space.query("TEXT[layer=='labels']") if abs(t.dxf.height - 1.5) < 1e-9]
                self.assertGreater(len(numbers), 12)
                for text in numbers:
                    x, y, height = text.dxf.insert.x, text.dxf.insert.y, text.dxf.height
                    box = [(x - 0.75 * height * i / 4, y + 0.6 * height * len(text.dxf.text) * k / 4) for i in range(5) for k in range(5)]
                    self.assertGreater(min(nearest(point) for point in box), 0.3, text.dxf.text)

    def test_rsvg_and_pdftoppm_draw_each_fretlet_where_it_is(self):
        """A short board on one page: each string's fretlet a quarter of the way to the next
        string, and each bent slot midway between two strings, within a pixel at 300 dpi."""
        px = 300 / 25.4
        for style in ("separate", "polyline"):
            arguments = ["--scale", "330mm", "--scala", JUST, "--tuning", "E3,A3,D4,G4", "--frets", "12", "--board-end", "fret 12",
                         "--string-spread", "30mm", "--bridge-spacing", "40mm", "--overhang", "4mm", "--fretlets", style, "--units", "mm"]
            strings = strings_of(*arguments)
            outline = json.loads(talvo(*arguments, "--format", "json"))["board"]["outline"]
            least = min(min(p["y"] for p in outline), min(s["bridge"]["y"] for s in strings))
            wanted = []
            for fret in range(1, 13):
                points = [(s["frets"][fret]["x"], s["frets"][fret]["y"]) for s in strings]
                for a, b in zip(points, points[1:]):
                    if style == "separate":  # square across the straight board from each string
                        wanted.append((a[0], a[1] + (b[1] - a[1]) / 4))
                    else:
                        wanted.append(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2))
            svg = written("short.svg", *arguments, "--format", "svg")
            png = os.path.join(WORK, "short.png")
            subprocess.run(["rsvg-convert", "--dpi-x", "300", "--dpi-y", "300", "-b", "white", "-o", png, svg], check=True)
            pdf = written("short.pdf", *arguments, "--format", "pdf", "--paper", "a4")
            subprocess.run(["pdftoppm", "-r", "300", "-gray", "-f", "1", "-l", "1", "-singlefile", pdf,
                            os.path.join(WORK, "short")], check=True)
            for name, image in (("svg", Image.open(png).convert("L")), ("pdf", Image.open(os.path.join(WORK, "short.pgm")))):
                pixels = image.load()
                for x, y in wanted:
                    with self.subTest(style=style, output=name, x=x, y=y):
                        column, row = (STRIP_LEFT_MM + y - least) * px, (NUT_TOP_MM + x) * px
                        runs = dark_runs([pixels[int(column), r] for r in range(int(row) - 20, int(row) + 20)], 160)
                        self.assertTrue(runs)
                        self.assertLessEqual(min(abs(int(row) - 20 + r - row) for r in runs), 1)


def canonical_moves(program):
    """rs274's canonical moves: each (kind, x, y, z) with the slot comment it is under."""
    path = os.path.join(WORK, "program.ngc")
    with open(path, "w") as file:
        file.write(program)
    result = subprocess.run(["rs274", "-g", path, path + ".out"], capture_output=True, stdin=subprocess.DEVNULL)
    assert result.returncode == 0, result.stderr
    moves, slot = [], None
    with open(path + ".out") as canon:
        for line in canon:
            comment = re.search(r'COMMENT\("fret (\S+):', line)
            if comment:
                slot = comment.group(1)
            move = re.search(r"(STRAIGHT_FEED|STRAIGHT_TRAVERSE)\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)", line)
            if move:
                moves.append((move.group(1), slot, *map(float, move.group(2, 3, 4))))
    return moves


class GcodeTest(unittest.TestCase):
    def test_every_cut_runs_along_its_own_fretlet(self):
        # Just intonation by the strings' notes, cut apart or bent; and frets compensated for
        # the strings' stretch and stiffness, each bent through every string's own point.
        compensated = ["--scale", "650mm", "--string-set", LIGHT, "--compensate-frets"]
        for name, request, style in (("separate", GUITAR, "separate"), ("polyline", GUITAR, "polyline"),
                                     ("compensated", compensated, "polyline")):
            with self.subTest(case=name):
                arguments = [*request, "--units", "mm", "--frets", "12", "--fretlets", style, "--overhang", "3mm", "--tang",
                             "0.58mm", "--slot-stop", "1.5mm"]
                strings = strings_of(*arguments)
                rows = fretlets(*arguments)
                # The slots as the machine cuts them: a fretlet's ends on the edges short of
                # them by the tool's radius past the stop; a bent one through its strings' points.
                paths = []
                for row in rows:
                    a, b = ends(row)
                    fret = int(row["fret"])
                    inner = [(strings[i]["frets"][fret]["x"], strings[i]["frets"][fret]["y"]) for i in covered(row)]
                    path = [a, *inner, b] if style == "polyline" and len(inner) > 2 and row["strings"] == "6-1" else [a, b]
                    paths.append((row["label"], path))
                moves = canonical_moves(talvo(*arguments, "--format", "gcode").decode())
                last = None
                for kind, slot, x, y, z in moves:
                    if kind == "STRAIGHT_FEED" and z < 0:
                        here = (x, y)
                        # On a fretlet of its fret, and (no cut across a gap) the move from
                        # where the last one ended on the same one.
                        on = lambda point, path: min(distance_to_segment(point, a, b) for a, b in zip(path, path[1:])) < 0.001
                        mine = [path for label, path in paths if label == slot and on(here, path) and (last is None or on(last, path))]
                        self.assertTrue(mine, (slot, last, here))
                        last = here
                    elif z > 0:
                        last = None


class RefusalTest(unittest.TestCase):
    CASES = [
        (["--tuning", "E2,A2,D3,G3,B3", "--strings", "6"], "--tuning: gives 5 strings, not the 6 of the board"),
        (["--tuning", "E2,A2,D3,G3,B3,H4"], "--tuning: 'H4' is not a note such as E2 or F#3"),
        (["--tuning", "0,5,10,15,19,97"], "--tuning: step 97 is past the tuning's 96 steps (8 periods of 12)"),
        (["--tuning", "E2,A2,D3,G3,B3,E4", "--merge-cents", "-1"], "--merge-cents: '-1' is not a tolerance from 0 to 100 cents"),
        (["--strings", "6", "--fretlets", "polyline", "--merge-cents", "2"], "--merge-cents: is for --fretlets merge or --tied"),
        (["--strings", "6", "--fretlets", "zigzag"], "--fretlets: 'zigzag' is not polyline, separate or merge"),
        # The bass string's fretlet at fret 1 reaches only 3.7 mm from the edge to midway to the next.
        (["--tuning", "E2,A2,D3,G3,B3,E4", "--fretlets", "separate", "--slot-stop", "4mm", "--overhang", "0mm"],
         "--slot-stop: leaves no slot at fret 1, 3.70 mm across"),
    ]

    def test_each_bad_input_is_one_line_naming_its_option(self):
        for extra, message in self.CASES:
            with self.subTest(extra=extra):
                result = subprocess.run([BINARY, "frets", "--scale", "650mm", "--scala", JUST, *extra], capture_output=True)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertIn(message.encode(), result.stderr)


if __name__ == "__main__":
    unittest.main()
