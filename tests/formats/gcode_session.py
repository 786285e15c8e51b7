#!/usr/bin/env python3
"""The router's program run through LinuxCNC's own interpreter (rs274, which prints the
canonical moves): every feed move on its fret line and within its slot, every depth the
surface's drop plus the slot's depth, nothing fed above the board or below the slot,
every move between slots at the safe height; single and compound radius, straight and
fanned boards, slots that stop short, jobs for a short machine; grbl's output checked
against grbl's list of codes; and every refusal."""
import atexit
import csv
import io
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BINARY = os.path.realpath(sys.argv.pop(1))
WORK = tempfile.mkdtemp(prefix="talvo-gcode-")
atexit.register(shutil.rmtree, WORK, True)  # also when a test fails
SAFE_MM, DEPTH_MM, PASS_MM, CLEARANCE_MM = 5, 1.6, 0.5, 1
GRBL_CODES = {"G0", "G1", "G2", "G3", "G4", "G10", "G17", "G18", "G19", "G20", "G21", "G28", "G30", "G38.2", "G38.3", "G38.4",
              "G38.5", "G40", "G43.1", "G49", "G53", "G54", "G55", "G56", "G57", "G58", "G59", "G61", "G80", "G90", "G91",
              "G91.1", "G92", "G93", "G94", "M0", "M1", "M2", "M30", "M3", "M4", "M5", "M7", "M8", "M9"}
GRBL_WORDS = set("FGMNPSTXYZIJKLR")


def talvo(*arguments):
    return subprocess.run([BINARY, "frets", *arguments], capture_output=True)


def output(*arguments):
    result = talvo(*arguments)
    assert result.returncode == 0, (arguments, result.stderr)
    return result.stdout.decode()


def canonical(program):
    """rs274's canonical moves, each with the slot (the last "fret N" comment) it is in, and
    each job's first slot and the distance its comment gives from the nut."""
    path = os.path.join(WORK, "program.ngc")
    with open(path, "w") as file:
        file.write(program)
    result = subprocess.run(["rs274", "-g", path, path + ".out"], capture_output=True, stdin=subprocess.DEVNULL)
    assert result.returncode == 0, result.stderr
    moves, slot, job, firsts, said = [], None, 0, {}, {}
    with open(path + ".out") as canon:
        for line in canon:
            comment = re.search(r'COMMENT\("fret (\S+):', line)
            if comment:
                slot = comment.group(1)
                firsts.setdefault(job, slot)
            if 'COMMENT("job ' in line:
                job += 1
            move = re.search(r"(STRAIGHT_FEED|STRAIGHT_TRAVERSE)\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)", line)
            if move:
                moves.append((move.group(1), slot, job, *map(float, move.group(2, 3, 4))))
            assert "ERROR" not in line.upper() and "UNKNOWN" not in line.upper(), line
    comments = program.replace(",)\n(", ", ")  # a comment goes on after a comma on the next line
    for number, away in re.findall(r"\(job (\d+) of \d+: [^()]*? ([-0-9.]+) mm from the nut\)", comments):
        said[int(number)] = float(away)
    return moves, firsts, said


def distance_to_line(point, a, b):
    return abs((b[0] - a[0]) * (a[1] - point[1]) - (a[0] - point[0]) * (b[1] - a[1])) / math.dist(a, b)


def on_centre(a, b):
    """Where the line from a to b crosses the centre line, along the board."""
    return a[0] + (b[0] - a[0]) * -a[1] / (b[1] - a[1])


def nut_on_centre(arguments):
    """Where the nut crosses the centre line in the CSV's coordinates: the work zero."""
    nut = next(csv.DictReader(io.StringIO(output(*arguments, "--units", "mm", "--format", "csv"), newline="")))
    if "bass_end_x" not in nut:
        return 0.0
    return on_centre((float(nut["bass_end_x"]), float(nut["bass_end_y"])), (float(nut["treble_end_x"]), float(nut["treble_end_y"])))


def slot_lines(arguments, stop_mm=0, tool_mm=0, width_mm=60):
    """Each slot's ends, by its label, from the CSV: a board's fret ends, short of them by
    the slot stop and then the tool's radius; a strip's, across its width."""
    rows = list(csv.DictReader(io.StringIO(output(*arguments, "--units", "mm", "--format", "csv"), newline="")))
    lines = {}
    for row in rows[1:]:
        if "bass_end_x" in row:
            a = (float(row["bass_end_x"]), float(row["bass_end_y"]))
            b = (float(row["treble_end_x"]), float(row["treble_end_y"]))
            inset = stop_mm + (tool_mm / 2 if stop_mm else 0)
            length = math.dist(a, b)
            a, b = ((a[0] + (b[0] - a[0]) * inset / length, a[1] + (b[1] - a[1]) * inset / length),
                    (b[0] + (a[0] - b[0]) * inset / length, b[1] + (a[1] - b[1]) * inset / length))
        else:
            x = float(row["from_nut"])
            a, b = (x, -width_mm / 2), (x, width_mm / 2)
        lines[row["label"]] = (a, b)
    return lines


def surface(x, y, radii, end_mm):
    if not radii:
        return 0
    radius = radii[0] + (radii[-1] - radii[0]) * x / end_mm
    return -(radius - math.sqrt(radius * radius - y * y))


class LinuxCncTest(unittest.TestCase):
    CASES = [
        ("strip, flat", ["--scale", "648mm", "--frets", "22", "--kerf", "0.6mm"], [], 0, 648),
        ("strip, 184 mm radius", ["--scale", "648mm", "--frets", "22", "--kerf", "0.6mm", "--radius", "184mm"], [184], 0, 648),
        ("board, compound radius, slots stopped", ["--scale", "25.5in", "--strings", "6", "--overhang", "3mm", "--board-end",
                                                    "fret 22", "--frets", "22", "--tang", "0.58mm", "--tang-depth", "1.6mm",
                                                    "--slot-stop", "2mm", "--radius", "10in,16in"], [254, 406.4], 2, None),
        ("fanned, 12 in radius, short machine", ["--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", "7",
                                                 "--frets", "24", "--kerf", "0.6mm", "--overhang", "3mm", "--radius", "12in",
                                                 "--max-travel", "250mm"], [304.8], 0, None),
    ]

    def test_every_move_follows_the_board(self):
        for name, arguments, radii, stop, end_mm in self.CASES:
            with self.subTest(name=name):
                self.check(arguments, radii, stop, end_mm)

    def check(self, arguments, radii, stop, end_mm):
        tool = 0.58 if "--tang" in arguments else 0.6
        lines = slot_lines(arguments, stop, tool)
        if end_mm is None:  # the board's end on the centre line, from the JSON's outline
            import json
            outline = json.loads(output(*arguments, "--units", "mm", "--format", "json"))["board"]["outline"]
            (b, t) = outline[1], outline[2]
            end_mm = b["x"] + (t["x"] - b["x"]) * -b["y"] / (t["y"] - b["y"])
        program = output(*arguments, "--units", "mm", "--format", "gcode")
        self.assertIn("(work zero X0 Y0: where the nut crosses the centre line)", program)
        moves, firsts, said = canonical(program)
        zero = nut_on_centre(arguments)
        offsets = {0: zero, 1: zero}
        deepest = {}
        last, last_kind = None, None
        for kind, slot, job, x, y, z in moves:
            if job not in offsets:  # a later job is zeroed on its first slot's centre, as its comment says
                offsets[job] = on_centre(*lines[firsts[job]])
                self.assertAlmostEqual(said[job], offsets[job] - zero, delta=0.0001)
            x += offsets[job]
            if kind == "STRAIGHT_TRAVERSE":
                moved_across = last is not None and (abs(x - last[0]) > 1e-9 or abs(y - last[1]) > 1e-9)
                if moved_across:
                    self.assertAlmostEqual(z, SAFE_MM, delta=1e-4)
                self.assertGreaterEqual(z, surface(x, y, radii, end_mm) + CLEARANCE_MM - 1e-4, (slot, x, y, z))
            else:
                if last_kind == "STRAIGHT_TRAVERSE":  # into the wood from the clearance at the plunge feed, straight down
                    self.assertEqual((round(x, 4), round(y, 4)), (round(last[0], 4), round(last[1], 4)))
                (a, b) = lines[slot]
                self.assertLess(distance_to_line((x, y), a, b), 0.001, (slot, x, y))
                self.assertLessEqual(min(a[1], b[1]) - 0.001, y)
                self.assertLessEqual(y, max(a[1], b[1]) + 0.001)
                top = surface(x, y, radii, end_mm)
                self.assertLessEqual(z, top + 1e-4, (slot, x, y, z))  # never fed above the board
                self.assertGreaterEqual(z, top - DEPTH_MM - 0.01, (slot, x, y, z))  # nor below the slot
                if abs(z - (top - DEPTH_MM)) <= 0.01:
                    deepest.setdefault(slot, []).append((x, y, z))
            last, last_kind = (x, y, z), kind
        self.assertEqual(set(deepest), set(lines))  # every slot cut to its depth
        for slot, points in deepest.items():
            (a, b) = lines[slot]
            reach = sorted(distance_to_line(p[:2], (a[0] - (b[1] - a[1]), a[1] + (b[0] - a[0])), a) for p in points)
            self.assertLess(reach[0], 0.001)  # from one end of the slot
            self.assertAlmostEqual(reach[-1], math.dist(a, b), delta=0.001)  # to the other
            for one, other in zip(points, points[1:]):  # the chord between samples keeps to the curve
                middle = ((one[0] + other[0]) / 2, (one[1] + other[1]) / 2)
                self.assertAlmostEqual((one[2] + other[2]) / 2, surface(*middle, radii, end_mm) - DEPTH_MM, delta=0.01)

    def test_the_program_is_in_inches_for_an_inch_board(self):
        program = output("--scale", "25.5in", "--frets", "12", "--kerf", "0.6mm", "--format", "gcode")
        self.assertIn("G20 G90 G17 G94 G64 P0.00039", program)  # 0.01 mm
        first = next(m for m in canonical(program)[0] if m[0] == "STRAIGHT_FEED")
        self.assertAlmostEqual(first[3], 25.5 - 25.5 / 2 ** (1 / 12), delta=0.0001)
        self.assertIn("X1.43121 ", program)  # five decimals, rs274's canonical moves show four: within 0.001 mm


class GrblTest(unittest.TestCase):
    def test_only_grbls_codes_and_its_line_length(self):
        program = output("--scale", "25.5in", "--bass-scale", "27in", "--frets", "24", "--kerf", "0.6mm", "--radius", "12in",
                         "--max-travel", "300mm", "--dialect", "grbl", "--units", "mm", "--format", "gcode")
        for line in program.splitlines():
            self.assertLessEqual(len(line), 80)
            code = re.sub(r"\([^()]*\)", "", line).strip()
            words = re.findall(r"([A-Z])(-?[0-9.]+)", code)
            self.assertEqual("".join(letter + number for letter, number in words), code.replace(" ", ""), line)
            for letter, number in words:
                self.assertIn(letter, GRBL_WORDS, line)
                if letter in "GM":
                    self.assertIn(letter + str(float(number)).rstrip("0").rstrip("."), GRBL_CODES, line)
        self.assertIn("M0", program.split())
        self.assertNotIn("G64", program)


class RefusalTest(unittest.TestCase):
    def test_each_bad_value_names_its_option(self):
        base = ["--scale", "648mm", "--kerf", "0.6mm", "--format", "gcode"]
        cases = [(["--tool-diameter", "0.8mm"], "--tool-diameter: 0.800 mm is wider than the slot, 0.600 mm"),
                 (["--pass-depth", "0mm"], "--pass-depth: '0mm' is not a length from 0.02 to 10 mm"),
                 (["--pass-depth", "1e-9mm"], "--pass-depth: '1e-9mm' is not a length from 0.02 to 10 mm"),
                 (["--feed", "1e308"], "--feed: '1e308' is not a feed from 1 to 30000 mm a minute"),
                 (["--safe-height", "1e38mm"], "--safe-height: '1e38mm' is not a length above 0 and up to 200 mm"),
                 (["--clearance", "5mm"], "--clearance: the clearance above the surface, 5 mm, must be below the safe height, 5 mm"),
                 (["--radius", "1e38mm"], "--radius: '1e38mm' is not a length above 0 and up to 10000 mm"),
                 (["--clearance", "1e-300mm"], "--clearance: '1e-300mm' is not a length from 0.1 to 50 mm"),
                 (["--tool-diameter", "1e-300mm"], "--tool-diameter: '1e-300mm' is not a length from 0.1 to 25 mm"),
                 (["--radius", "20mm"], "--radius: 20.00 mm is not more than half the board's width, 30.00 mm"),
                 (["--radius", "300mm,25mm"], "--radius: 25.00 mm is not more than half the board's width"),
                 (["--feed", "0"], "--feed: '0' is not a feed from 1 to 30000 mm a minute"),
                 (["--plunge-feed", "-5"], "--plunge-feed: '-5' is not a feed from 1 to 30000 mm a minute"),
                 (["--dialect", "fanuc"], "--dialect: 'fanuc' is not linuxcnc or grbl"),
                 (["--safe-height", "5"], "--safe-height: '5' has no unit")]
        for extra, message in cases:
            with self.subTest(extra=extra):
                result = talvo(*base, *extra)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.count(b"\n"), 1)
                self.assertIn(message.encode(), result.stderr)
        result = talvo("--scale", "648mm", "--format", "gcode")
        self.assertIn(b"--tool-diameter: give the cutter's diameter", result.stderr)

    def test_a_cutter_wider_than_the_closest_frets_or_a_program_too_long(self):
        cases = [(["--scale", "648mm", "--frets", "40", "--strings", "6", "--tang", "5mm"],
                  "--tang: a cutter of 5.000 mm is not narrower than the closest frets, 3.82 mm apart"),
                 (["--scale", "648mm", "--kerf", "0.6mm", "--tool-diameter", "20mm"],
                  "--tool-diameter: 20.000 mm is wider than the slot, 0.600 mm"),
                 (["--scale", "648mm", "--strings", "6", "--tang", "50mm"], "--tang: '50mm' is not a length from 0.1 to 5 mm"),
                 (["--scale", "648mm", "--strings", "6", "--overhang", "1e38mm", "--tang", "0.6mm"],
                  "--overhang: '1e38mm' is not a length from -100 to 100 mm"),
                 (["--scale", "648mm", "--frets", "40", "--strings", "18", "--string-spread", "200mm", "--bridge-spacing", "200mm", "--overhang", "0mm",
                   "--tang", "0.6mm", "--tang-depth", "10mm", "--pass-depth", "0.02mm", "--radius", "101mm"],
                  "--pass-depth: 500 passes a slot make a program of")]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                result = talvo(*arguments, "--format", "gcode")
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stderr.count(b"\n"), 1)
                self.assertIn(message.encode(), result.stderr)

    def test_a_plain_strip_takes_the_tang(self):
        program = output("--scale", "648mm", "--width", "50mm", "--tang", "0.6mm", "--tang-depth", "1.5mm", "--format", "gcode")
        self.assertIn("(tool 0.6 mm", program)
        self.assertNotIn("strings", program)
        self.assertIn("G1 Z-1.5 F100", program)
        self.assertIn("Y-25 ", program)

    def test_no_comment_line_breaks_a_phrase(self):
        program = output("--scale", "25.5in", "--bass-scale", "27in", "--frets", "24", "--tang", "0.6mm", "--radius", "10in,16in",
                         "--max-travel", "300mm", "--format", "gcode")
        comments = [line for line in program.splitlines() if line.startswith("(")]
        for line in comments:
            self.assertLessEqual(len(line), 72, line)
            self.assertFalse(line[1:-1].endswith((" the", " a", " of", " to", " from", " at", " and")), line)
        self.assertIn("(the slot bottoms follow a compound radius, 10 in at the nut,)", comments)


if __name__ == "__main__":
    unittest.main()
