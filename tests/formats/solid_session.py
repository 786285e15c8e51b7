#!/usr/bin/env python3
"""The board as a solid, read back as a maker's tools read it: the STEP by FreeCAD's command
line (one valid solid, its volume against the outline's area, the cap the radius takes off
and the slots and holes worked out here; the top's height and each slot's floor and walls
against the cylinder or the cone), the STL by admesh (watertight, no degenerate facets) and
its vertices and facets against the STEP's solid within the chordal tolerance; the refusals,
and a helper that cannot be started."""
import atexit
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from readback import cone_drop  # noqa: E402

BINARY = os.path.realpath(sys.argv.pop(1))
HERE = os.path.dirname(os.path.realpath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FREECAD = next(path for path in ("/usr/lib/freecad/bin/freecadcmd-python3", shutil.which("freecadcmd") or "")
               if path and os.access(path, os.X_OK))
WORK = tempfile.mkdtemp(prefix="talvo-solid-")
atexit.register(shutil.rmtree, WORK, True)  # also when a test fails

THICKNESS, DEPTH, KERF, MARKER, MARKER_DEPTH = 6.35, 1.6, 0.6, 6.0, 3.0
BOARDS = {  # each with the radius the test works its top from: none, (R, R) or (R at the nut, R at the end)
    "flat": (["--scale", "650mm", "--strings", "6", "--frets", "19"], None),
    "cylindrical fanned": (["--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", "8", "--strings", "7",
                            "--frets", "24", "--radius", "12in"], (304.8, 304.8)),
    "compound": (["--scale", "25.5in", "--strings", "6", "--frets", "22", "--radius", "10in,16in"], (254.0, 406.4)),
    "compound with bent slots": (["--scale", "25.5in", "--strings", "6", "--frets", "22", "--radius", "10in,16in",
                                  "--string-set", os.path.join(ROOT, "examples/strings/light-steel.csv"),
                                  "--compensate-frets"], (254.0, 406.4)),
}


def talvo(*arguments):
    return subprocess.run([BINARY, "frets", *arguments], capture_output=True)


def request(name):
    arguments, _ = BOARDS[name]
    return [*arguments, "--units", "mm", "--kerf", f"{KERF}mm", "--markers", "guitar"]


def written(name, form):
    """The board's file in the format, made once for all the tests that read it."""
    path = os.path.join(WORK, f"{name.replace(' ', '-')}.{form}")
    if not os.path.exists(path):
        result = talvo(*request(name), "--format", form, "-o", path)
        if result.returncode != 0:
            raise AssertionError(result.stderr.decode())
    return path


def probe(step, rays=()):
    """FreeCAD's answer for the STEP: its solids, validity and volume, and how far along
    each ray (from, towards) it first meets one of the solid's faces."""
    question, answer = os.path.join(WORK, "question.json"), os.path.join(WORK, "answer.json")
    with open(question, "w") as file:
        json.dump({"step": step, "rays": list(rays)}, file)
    home = os.path.join(WORK, "home")  # FreeCAD keeps its settings there, not in the user's
    os.makedirs(home, exist_ok=True)
    environment = dict(os.environ, HOME=home, TALVO_PROBE_QUESTION=question, TALVO_PROBE_ANSWER=answer)
    result = subprocess.run([FREECAD, os.path.join(HERE, "solid_probe.py")], capture_output=True, env=environment,
                            cwd=WORK, timeout=300)
    if result.returncode != 0 or not os.path.exists(answer):
        raise AssertionError(result.stdout.decode()[-2000:] + result.stderr.decode()[-2000:])
    with open(answer) as file:
        found = json.load(file)
    os.remove(answer)
    return found


DOWN = (0, 0, -1)


def top(radius, end, x, y):
    return THICKNESS - (cone_drop(radius[0], radius[1], end, x, y) if radius and radius[0] != radius[1]
                        else radius[0] - math.sqrt(radius[0] ** 2 - y * y) if radius else 0)


def area(points):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(points, points[1:] + points[:1]))) / 2


def across(outline, x):
    """Where the line at x crosses the outline's edges: its least and greatest y."""
    ys = []
    for a, b in zip(outline, outline[1:] + outline[:1]):
        if min(a[0], b[0]) <= x <= max(a[0], b[0]) and a[0] != b[0]:
            ys.append(a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]))
    return min(ys), max(ys)


def cap_volume(outline, radius, end):
    """What the radius takes off the blank: the drop integrated over the outline, Simpson's
    rule across and along it."""
    if not radius:
        return 0.0
    xs = [x for x, _ in outline]

    def simpson(f, a, b, n):
        h = (b - a) / n
        return h / 3 * sum((1 if i in (0, n) else 4 if i % 2 else 2) * f(a + i * h) for i in range(n + 1))

    def slice_area(x):
        low, high = across(outline, min(max(x, min(xs) + 1e-9), max(xs) - 1e-9))
        return simpson(lambda y: THICKNESS - top(radius, end, x, y), low, high, 24)

    return simpson(slice_area, min(xs), max(xs), 60)


def board_of(name):
    document = json.loads(talvo(*request(name), "--format", "json").stdout)
    outline = [(point["x"], point["y"]) for point in document["board"]["outline"]]
    end = next(row["x"] for row in document["radius"] if row["label"] == "end") if "radius" in document else 0
    return document, outline, end


class StepTest(unittest.TestCase):
    def test_one_valid_solid_of_the_volume_worked_here(self):
        for name, (_, radius) in BOARDS.items():
            with self.subTest(board=name):
                document, outline, end = board_of(name)
                kerfs = [[(x, y) for x, y, *_ in entity.get_points()]
                         for entity in ezdxf.readfile(written(name, "dxf")).modelspace()
                         if entity.dxftype() == "LWPOLYLINE" and entity.dxf.layer == "kerf"]
                dots = sum(len(marker["dots"]) for marker in document["markers"])
                expected = (area(outline) * THICKNESS - cap_volume(outline, radius, end) -
                            sum(area(kerf) for kerf in kerfs) * DEPTH - dots * math.pi * (MARKER / 2) ** 2 * MARKER_DEPTH)
                found = probe(written(name, "step"))
                self.assertEqual((found["solids"], found["valid"]), (1, True))
                self.assertAlmostEqual(found["volume"] / expected, 1, delta=0.001)

    def test_a_tied_boards_solid_has_no_slots(self):
        tied = ["--scale", "650mm", "--strings", "6", "--frets", "12", "--tied", "--units", "mm", "--kerf", f"{KERF}mm",
                "--scala", os.path.join(ROOT, "examples/just-intonation.scl"), "--tuning", "E2,A2,D3,G3,B3,E4"]
        step = os.path.join(WORK, "tied.step")
        self.assertEqual(talvo(*tied, "--format", "step", "-o", step).returncode, 0)
        outline = [(point["x"], point["y"]) for point in json.loads(talvo(*tied, "--format", "json").stdout)["board"]["outline"]]
        self.assertAlmostEqual(probe(step)["volume"] / (area(outline) * THICKNESS), 1, delta=1e-6)

    def test_the_top_and_each_slots_floor_and_walls_where_they_belong(self):
        above = THICKNESS + 5
        for name in ("cylindrical fanned", "compound"):
            with self.subTest(board=name):
                document, _, end = board_of(name)
                radius = BOARDS[name][1]
                rays, expected = [], []  # each ray and how far along it the solid should begin
                for fret in document["frets"][1:]:
                    bass, treble = (fret["bass_end_x"], fret["bass_end_y"]), (fret["treble_end_x"], fret["treble_end_y"])
                    along = math.dist(bass, treble)
                    ux, uy = (treble[0] - bass[0]) / along, (treble[1] - bass[1]) / along
                    square = (uy, -ux) if uy > 0 else (-uy, ux)  # toward the nut, square to the fret
                    for i in range(20):
                        x, y = bass[0] + ux * along * (i + 0.5) / 20, bass[1] + uy * along * (i + 0.5) / 20
                        beside = (x + square[0] * (KERF / 2 + 0.5), y + square[1] * (KERF / 2 + 0.5))
                        rays.append(((*beside, above), DOWN))  # the top, just beside the slot
                        expected.append((above - top(radius, end, *beside), 0.005))
                        floor = top(radius, end, x, y) - DEPTH
                        rays.append(((x, y, above), DOWN))  # the slot's floor, under its centre line
                        expected.append((above - floor, 0.005))
                        if i in (1, 10, 18):  # its walls, half the kerf either side, half way down
                            for side in (1, -1):
                                rays.append(((x, y, floor + DEPTH / 2), (side * square[0], side * square[1], 0)))
                                expected.append((KERF / 2, 0.0025))  # the two within the width's 0.005
                found = probe(written(name, "step"), rays)
                misses = [(ray, hit, want) for ray, hit, (want, within) in zip(rays, found["hits"], expected)
                          if hit is None or abs(hit - want) > within]
                self.assertEqual(misses, [])


def stl_facets(path):
    with open(path, "rb") as file:
        data = file.read()
    count = struct.unpack_from("<I", data, 80)[0]
    return data[:80], [struct.unpack_from("<12f", data, 84 + 50 * i)[3:] for i in range(count)]


def segment_distance(point, a, b):
    (px, py), (ax, ay), (bx, by) = point, a, b
    length2 = (bx - ax) ** 2 + (by - ay) ** 2
    t = max(0.0, min(1.0, ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / length2))
    return math.hypot(px - ax - t * (bx - ax), py - ay - t * (by - ay))


class StlTest(unittest.TestCase):
    def test_watertight_and_within_the_chordal_tolerance(self):
        name = "compound"
        stl = written(name, "stl")
        header, facets = stl_facets(stl)
        self.assertTrue(header.startswith(b"TALVO fretboard, millimetres, chordal tolerance 0.01 mm"))
        report = subprocess.run(["admesh", stl], capture_output=True, text=True).stdout
        figures = {line.split(":")[0].strip(): line.split(":")[1].split()[0] for line in report.splitlines()
                   if ":" in line and line.split(":")[1].split()}
        for figure in ("Number of parts", "Degenerate facets", "Facets with 1 disconnected edge",
                       "Facets with 2 disconnected edges", "Facets with 3 disconnected edges", "Edges fixed",
                       "Facets added"):
            self.assertEqual(figures[figure], "1" if figure == "Number of parts" else "0", figure)
        # The solid as this test knows it: its bottom, the top, each slot's floor and walls, each
        # hole's floor and wall, the outline's sides.
        document, outline, end = board_of(name)
        radius = BOARDS[name][1]
        slots = []
        for fret in document["frets"][1:]:
            bass, treble = (fret["bass_end_x"], fret["bass_end_y"]), (fret["treble_end_x"], fret["treble_end_y"])
            slots.append([(bass[0] - KERF / 2, bass[1]), (bass[0] + KERF / 2, bass[1]),
                          (treble[0] + KERF / 2, treble[1]), (treble[0] - KERF / 2, treble[1])])
        holes = [(dot["x"], dot["y"]) for marker in document["markers"] for dot in marker["dots"]]
        tolerance = 0.01

        def on_edges(point, polygon):
            return any(segment_distance(point, a, b) <= tolerance for a, b in zip(polygon, polygon[1:] + polygon[:1]))

        def on_the_solid(x, y, z):
            surface = top(radius, end, x, y)
            in_slot = any(slot[0][0] - 1e-6 <= x <= slot[1][0] + 1e-6 for slot in slots)  # straight frets square to x
            in_hole = [math.dist((x, y), hole) for hole in holes if math.dist((x, y), hole) <= MARKER / 2 + tolerance]
            return (abs(z) <= tolerance or abs(z - surface) <= tolerance
                    or (in_slot and abs(z - surface + DEPTH) <= tolerance)
                    or (in_hole and abs(z - surface + MARKER_DEPTH) <= tolerance)
                    or on_edges((x, y), outline) or any(on_edges((x, y), slot) for slot in slots)
                    or any(abs(distance - MARKER / 2) <= tolerance for distance in in_hole))

        points = {tuple(facet[i:i + 3]) for facet in facets for i in (0, 3, 6)}
        points |= {tuple(sum(facet[i + j] for i in (0, 3, 6)) / 3 for j in range(3)) for facet in facets}
        self.assertEqual([point for point in points if not on_the_solid(*point)], [])


class RefusalTest(unittest.TestCase):
    def test_what_a_solid_cannot_be_is_refused_in_one_line(self):
        board = ["--scale", "25.5in", "--strings", "6", "--kerf", "0.6mm", "--format", "step"]
        for arguments, why in (
                (["--scale", "25.5in", "--format", "step"], "--format: a solid is a whole board's: give its strings with --strings"),
                (["--scale", "25.5in", "--strings", "6", "--format", "stl"],
                 "--format: a solid's slots need their width: give --tang, --kerf or --wire-file"),
                ([*board, "--radius", "7.25in", "--thickness", "1mm"],
                 "--thickness: 1.00 mm leaves no board at its edges, where the radius drops 2.08 mm"),
                ([*board, "--radius", "7.25in", "--thickness", "2.5mm"],
                 "--tang-depth: slots 1.60 mm deep go through the board, 2.50 mm thick at its crown, "
                 "where the top stands 1.19 mm high"),
                ([*board, "--markers", "guitar", "--thickness", "4mm", "--marker-depth", "4mm"],
                 "--marker-depth: 4.00 mm goes through the board, 4.00 mm thick, at the marker 86.86 mm along"),
                ([*board, "--thickness", "0.5mm"], "--thickness: '0.5mm' is not a length from 1 to 100 mm"),
                (["--scale", "648mm", "--frets", "90", "--scala", os.path.join(ROOT, "examples/just-intonation.scl"),
                  "--strings", "18", "--tuning", ",".join(str(5 * string) for string in range(18)),
                  "--fretlets", "separate", "--nut-width", "120mm", "--bridge-spacing", "170mm", "--tang", "0.3mm",
                  "--format", "step"],
                 "--format: a solid of 1501 slots and holes is more than TALVO makes, 1500 at most")):
            with self.subTest(arguments=arguments):
                result = talvo(*arguments, "-o", os.path.join(WORK, "refused.step"))
                self.assertEqual((result.returncode, result.stderr.decode()), (2, f"talvo: {why}\n"))
                self.assertFalse(os.path.exists(os.path.join(WORK, "refused.step")))

    def test_the_solids_options_warn_where_nothing_uses_them(self):
        result = talvo("--scale", "25.5in", "--strings", "6", "--thickness", "5mm", "--format", "csv")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr.decode(), "talvo: warning: --thickness is for the board's solid (STEP, STL); "
                                                 "a csv has no use for it\n")

    def test_a_helper_that_cannot_start_fails_with_nothing_written(self):
        alone = os.path.join(WORK, "alone")
        os.makedirs(alone, exist_ok=True)
        shutil.copy(BINARY, alone)  # with no talvo-solid beside it, and none installed here
        output = os.path.join(WORK, "none.stl")
        result = subprocess.run([os.path.join(alone, "talvo"), "frets", *request("flat"), "--format", "stl", "-o", output],
                                capture_output=True)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr.decode(), r"^talvo: --format stl: cannot start /\S+/talvo-solid: No such file or directory\n$")
        self.assertFalse(os.path.exists(output))


if __name__ == "__main__":
    unittest.main()
