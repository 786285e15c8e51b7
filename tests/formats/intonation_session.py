#!/usr/bin/env python3
"""Intonation read back from every output: the setbacks of random string sets, actions and
scales against this file's own computation of the same model (golden-section search, not
the program's Gauss-Newton), the cents table through Python's csv, the saddle line from
the DXF with ezdxf and from the SVG through rsvg, the example sets, and every refusal."""
import atexit
import csv
import io
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import ezdxf
from PIL import Image

BINARY = os.path.realpath(sys.argv.pop(1))
EXAMPLES = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "examples", "strings")
WORK = tempfile.mkdtemp(prefix="talvo-intonation-")
atexit.register(shutil.rmtree, WORK, True)  # also when a test fails


def talvo(*arguments):
    return subprocess.run([BINARY, "frets", *arguments], capture_output=True)


def output(*arguments):
    result = talvo(*arguments)
    assert result.returncode == 0, (arguments, result.stderr)
    return result.stdout


def error_cents(f0, tension, core, modulus, scale, b, c, ds, dn, ratio):
    """The model, in SI: what the fret at `ratio` plays against the open string, in cents."""
    return error_cents_at(f0, tension, core, modulus, scale, b, c, ds, dn, ratio, scale * (1 - 1 / ratio))


def error_cents_at(f0, tension, core, modulus, scale, b, c, ds, dn, ratio, fret):
    """The same with the fret at `fret` from the nominal nut: against its note at `ratio`."""
    open_length = math.hypot(scale + ds - dn, c - b)
    behind = math.hypot(fret - dn, b)
    sounding = math.hypot(scale + ds - fret, c)
    mu = tension / (2 * scale * f0) ** 2
    pressed = tension + modulus * math.pi * core ** 2 / 4 * (behind + sounding - open_length) / open_length
    def pitch(length, t, m):
        stiffness = math.pi ** 3 * modulus * core ** 4 / (64 * t * length ** 2)
        return math.sqrt(t / m) / (2 * length) * math.sqrt(1 + stiffness) * (1 + 2 * math.sqrt(stiffness) / math.pi
                                                                              + 4 * stiffness / math.pi ** 2)
    return 1200 * math.log2(pitch(sounding, pressed, mu * open_length / (behind + sounding))
                            / (pitch(open_length, tension, mu) * ratio))


def golden(f, low, high):
    ratio = (math.sqrt(5) - 1) / 2
    a, b = low, high
    while b - a > 1e-10:
        c, d = b - ratio * (b - a), a + ratio * (b - a)
        if f(c) < f(d):
            b = d
        else:
            a = c
    return (a + b) / 2


def fitted(string, scale, b, c, nut, frets=12):
    """The setbacks (m) that make the sum of squared errors over frets 1..N least, by
    alternating golden-section searches."""
    def total(ds, dn):
        return sum(error_cents(*string, scale, b, c, ds, dn, 2 ** (n / 12)) ** 2 for n in range(1, frets + 1))
    ds = dn = 0.0
    for _ in range(400 if nut else 1):
        before = (ds, dn)
        ds = golden(lambda x: total(x, dn), -0.005, 0.03)
        if nut:
            dn = golden(lambda x: total(ds, x), -0.003, 0.003)
        if math.dist(before, (ds, dn)) < 1e-11:
            break
    return ds, dn


def random_set(rng, count, scale):
    """Strings as makers make them: plain and wound steel and nylon at 50 to 120 N, the
    diameter that gives the pitch at that tension (a wound string's core lighter than
    that), as (pitch, gauge, core, tension, modulus) in the file's words and in SI."""
    rows, strings = [], []
    for _ in range(count):
        hertz = round(rng.uniform(80, 400), 2)
        tension = round(rng.uniform(50, 120), 1)
        nylon = rng.random() < 0.3
        wound = not nylon and hertz < 200 and rng.random() < 0.7
        density = 1140 if nylon else 7850
        solid = math.sqrt(4 * tension / (density * math.pi * (2 * scale * hertz) ** 2)) * 1000
        gauge = round(solid * (1.6 if wound else 1), 3)
        core = round(solid * rng.uniform(0.4, 0.6), 3) if wound else gauge
        rows.append(f"{hertz}Hz,{gauge}mm,{str(core) + 'mm' if wound else ''},{tension}N,{'nylon' if nylon else 'steel'}")
        strings.append((hertz, tension, core / 1000, 2.2e9 if nylon else 207e9))
    return rows, strings


def written_set(name, rows):
    path = os.path.join(WORK, name)
    with open(path, "w") as file:
        file.write("# a random set\npitch,gauge,core,tension,modulus\n" + "\n".join(rows) + "\n")
    return path


def random_request(rng, strings, shortest_mm, frets):
    """A random string set of `strings` (a range) on a scale from `shortest_mm` to 700 mm, a
    random action and, half the time, the nut compensated: the arguments, the strings in SI,
    the scale and the action in mm, and whether the nut is."""
    count = rng.randint(*strings)
    scale_mm = round(rng.uniform(shortest_mm, 700), 1)
    rows, strung = random_set(rng, count, scale_mm / 1000)
    b, a12 = round(rng.uniform(0.3, 0.8), 2), round(rng.uniform(1.5, 3.0), 2)
    nut = rng.random() < 0.5
    arguments = ["--scale", f"{scale_mm}mm", "--frets", str(frets), "--string-set", written_set("set.csv", rows),
                 "--action-nut", f"{b}mm", "--action-12", f"{a12}mm"] + (["--compensate-nut"] if nut else [])
    return arguments, strung, scale_mm, b, a12, nut


class IndependentFitTest(unittest.TestCase):
    def test_the_setbacks_equal_an_independent_computation_of_the_model(self):
        rng = random.Random(24)
        for case in range(8):
            arguments, strings, scale_mm, b, a12, nut = random_request(rng, (2, 4), 500, 20)
            with self.subTest(case=case, arguments=" ".join(arguments)):
                document = json.loads(output(*arguments, "--format", "json"))
                for row, string in zip(document["compensation"], strings):
                    ds, dn = fitted(string, scale_mm / 1000, b / 1000, (2 * a12 - b) / 1000, nut)
                    self.assertAlmostEqual(row["saddle_setback"], ds * 1000, delta=0.001)
                    self.assertAlmostEqual(row["nut_compensation"], dn * 1000, delta=0.001)
                    before = [error_cents(*string, scale_mm / 1000, b / 1000, (2 * a12 - b) / 1000, 0, 0, 2 ** (n / 12))
                              for n in range(1, 13)]
                    self.assertAlmostEqual(row["rms_cents_before"], math.sqrt(sum(e * e for e in before) / 12), delta=1e-6)


class CompensatedFretsTest(unittest.TestCase):
    def test_every_string_plays_every_fret_within_a_tenth_of_a_cent(self):
        rng = random.Random(35)
        for case in range(6):
            arguments, strings, scale_mm, b, a12, _ = random_request(rng, (3, 7), 550, 22)
            arguments.append("--compensate-frets")
            count = len(strings)
            with self.subTest(case=case, arguments=" ".join(arguments)):
                document = json.loads(output(*arguments, "--format", "json"))
                offsets = list(csv.DictReader(io.StringIO(output(*arguments, "--format", "csv", "--table",
                                                                 "fret-offsets").decode(), newline="")))
                self.assertEqual(len(offsets), 22 * count)
                worst = 0
                for row, string, placed in zip(document["compensation"], strings, document["strings"]):
                    ds, dn = row["saddle_setback"] / 1000, row["nut_compensation"] / 1000
                    for fret in placed["frets"][1:]:
                        k = fret["fret"]
                        cents = error_cents_at(*string, scale_mm / 1000, b / 1000, (2 * a12 - b) / 1000, ds, dn,
                                               2 ** (k / 12), fret["from_nut"] / 1000)
                        worst = max(worst, abs(cents))
                        table = offsets[(k - 1) * count + count - placed["string"]]  # bass first, 6 the bass
                        self.assertEqual((int(table["fret"]), int(table["string"])), (k, placed["string"]))
                        straight = scale_mm * (1 - 2 ** (-k / 12))
                        self.assertAlmostEqual(float(table["offset"]), fret["from_nut"] - straight, delta=1e-9)
                        before = error_cents(*string, scale_mm / 1000, b / 1000, (2 * a12 - b) / 1000, ds, dn, 2 ** (k / 12))
                        self.assertAlmostEqual(float(table["cents_before"]), before, delta=1e-6)
                self.assertLess(worst, 0.1)

    def test_the_compensated_frets_are_bent_through_every_string_in_the_svg_and_the_dxf(self):
        light = os.path.join(EXAMPLES, "light-steel.csv")
        arguments = ["--scale", "25.5in", "--units", "mm", "--frets", "12", "--string-set", light, "--compensate-frets",
                     "--kerf", "0.6mm"]
        strings = json.loads(output(*arguments, "--format", "json"))["strings"]
        dxf = os.path.join(WORK, "compensated.dxf")
        output(*arguments, "--format", "dxf", "-o", dxf)
        polylines = [e for e in ezdxf.readfile(dxf).modelspace() if e.dxftype() == "LWPOLYLINE"]
        for k in (1, 5, 12):
            points = [(s["frets"][k]["x"], s["frets"][k]["y"]) for s in strings]
            with self.subTest(fret=k):
                # Some polyline of the drawing passes within a micron of every string's point of fret k.
                near = [p for p in polylines if all(min(math.dist(point, (q[0], q[1])) for q in p.get_points("xy")) < 0.001
                                                    or any(distance_to_segment(point, a, b) < 0.001 for a, b in
                                                           zip(list(p.get_points("xy")), list(p.get_points("xy"))[1:]))
                                                    for point in points)]
                self.assertTrue(near, points)


class ChordBeatsTest(unittest.TestCase):
    def test_the_json_has_each_chords_beats_by_their_closed_form(self):
        light = os.path.join(EXAMPLES, "light-steel.csv")
        document = json.loads(output("--scale", "25.5in", "--string-set", light, "--compensate-frets", "--frets", "12",
                                     "--format", "json"))
        e2, b2 = 440 * 2 ** (-29 / 12), 440 * 2 ** (-22 / 12)  # E2 open, B2 at the A string's fret 2
        straight = next(row["compensated"] for row in document["cents"] if (row["fret"], row["string"]) == (2, 5))
        fifth = next(beat for beat in document["chord_beats"]
                     if (beat["chord"], beat["low_string"], beat["high_string"]) == ("E", 6, 5))
        self.assertEqual(fifth["interval"], "fifth")
        self.assertAlmostEqual(fifth["after_hz"], abs(3 * e2 - 2 * b2), delta=1e-6)  # compensated: equal temperament's
        self.assertAlmostEqual(fifth["before_hz"], abs(3 * e2 - 2 * b2 * 2 ** (straight / 1200)), delta=1e-6)
        self.assertEqual(len({beat["chord"] for beat in document["chord_beats"]}), 18)


class BendingTemplateTest(unittest.TestCase):
    def test_each_compensated_fret_is_drawn_at_full_size_for_bending(self):
        light = os.path.join(EXAMPLES, "light-steel.csv")
        arguments = ["--scale", "25.5in", "--units", "mm", "--string-set", light, "--compensate-frets", "--frets", "12",
                     "--overhang", "3mm"]
        strings = json.loads(output(*arguments, "--format", "json"))["strings"]
        ends = list(csv.DictReader(io.StringIO(output(*arguments, "--format", "csv", "--table", "fretlets").decode())))[0]
        a = (float(ends["bass_end_x"]), float(ends["bass_end_y"]))
        b = (float(ends["treble_end_x"]), float(ends["treble_end_y"]))
        length = math.dist(a, b)
        u = ((b[0] - a[0]) / length, (b[1] - a[1]) / length)
        n = (-u[1], u[0]) if u[1] <= 0 else (u[1], -u[0])  # square to the chord, toward the bridge
        laid = [((p[0] - a[0]) * u[0] + (p[1] - a[1]) * u[1], (p[0] - a[0]) * n[0] + (p[1] - a[1]) * n[1])
                for p in ((s["frets"][1]["x"], s["frets"][1]["y"]) for s in strings)]
        pdf = os.path.join(WORK, "bends.pdf")
        output(*arguments, "--format", "pdf", "--paper", "a4", "-o", pdf)
        pages = int(re.search(r"Pages:\s+(\d+)", subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout).group(1))
        words = subprocess.run(["pdftotext", "-f", str(pages), "-l", str(pages), "-bbox", pdf, "-"], capture_output=True,
                               text=True).stdout
        self.assertIn(">Bending<", words)
        row = re.search(r'yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">fret</word>\s*<word[^>]*>1</word>', words)
        middle_mm = (float(row.group(1)) + float(row.group(2))) / 2 * 25.4 / 72
        dpi = 1200
        px = dpi / 25.4
        top, left = int((middle_mm - 7) * px), int(20 * px)
        prefix = os.path.join(WORK, "bend")
        subprocess.run(["pdftoppm", "-r", str(dpi), "-f", str(pages), "-l", str(pages), "-x", str(left), "-y", str(top),
                        "-W", str(int(60 * px)), "-H", str(int(14 * px)), "-gray", pdf, prefix], check=True)
        image = Image.open(next(os.path.join(WORK, f) for f in os.listdir(WORK) if f.startswith("bend") and
                                f.endswith(".pgm")))
        width, height = image.size
        pixels = image.load()
        dark = [[y for y in range(height) if pixels[x, y] < 128] for x in range(width)]
        tall = [x for x in range(width) if len(dark[x]) > 2.5 * px]  # a tick is 3 mm tall
        ticks = []
        for x in tall:
            if ticks and x - ticks[-1][-1] <= 1:
                ticks[-1].append(x)
            else:
                ticks.append([x])
        self.assertEqual(len(ticks), 6)
        centres = [((t[0] + t[-1]) / 2, sum((min(dark[x]) + max(dark[x])) / 2 for x in t) / len(t)) for t in ticks]
        for (x, y), (along, off) in zip(centres[1:], laid[1:]):
            # Along the chord and off it, at full size: against the bass string's tick.
            self.assertAlmostEqual(x - centres[0][0], (along - laid[0][0]) * px, delta=1.5)
            self.assertAlmostEqual(centres[0][1] - y, (off - laid[0][1]) * px, delta=1.5)


class TemperTest(unittest.TestCase):
    VALLOTTI = os.path.join(EXAMPLES, "..", "temperaments", "vallotti.csv")
    NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]

    def offsets(self):
        with open(self.VALLOTTI) as file:
            rows = [line.strip().split(",") for line in file if line.strip() and not line.startswith("#")][1:]
        return {self.NAMES.index(note): float(cents) for note, cents in rows}

    def test_the_fretted_notes_land_on_the_temperaments_offsets(self):
        light = os.path.join(EXAMPLES, "light-steel.csv")
        offsets = self.offsets()
        opens = [4, 9, 2, 7, 11, 4]  # E A D G B E: the string set's notes
        for source in ("csv", "scala"):
            temper = self.VALLOTTI
            if source == "scala":  # the same temperament as a 12-note Scala tuning on C, in cents
                temper = os.path.join(WORK, "vallotti.scl")
                with open(temper, "w") as file:
                    file.write("! vallotti.scl\nVallotti\n12\n" + "".join(
                        "%.4f\n" % (100 * k + offsets[k] - offsets[0]) for k in range(1, 12)) + "2/1\n")
            arguments = ["--scale", "648mm", "--frets", "17", "--string-set", light, "--action-nut", "0.5mm",
                         "--action-12", "2.2mm", "--compensate-frets", "--temper", temper]
            with self.subTest(source=source):
                document = json.loads(output(*arguments, "--format", "json"))
                with open(light) as file:
                    sets = [line.split(",") for line in file.read().splitlines()[5:]]
                for row, placed, (pitch, gauge, core, tension, _) in zip(document["compensation"], document["strings"], sets):
                    string = (82.41 * 2 ** ((SEMITONES[pitch] - 28) / 12), float(tension[:-3]) * 4.4482216152605,
                              float((core or gauge)[:-2]) * 0.0254, 207e9)
                    for fret in placed["frets"][1:]:
                        k, open_class = fret["fret"], opens[len(opens) - placed["string"]]  # 1 the highest
                        wanted = offsets[(open_class + k) % 12] - offsets[open_class]
                        played = error_cents_at(*string, 0.648, 0.0005, 0.0039, row["saddle_setback"] / 1000,
                                                row["nut_compensation"] / 1000, 2 ** (k / 12), fret["from_nut"] / 1000)
                        self.assertAlmostEqual(played, wanted, delta=0.1, msg=(placed["string"], k))

    def test_each_bad_temperament_is_one_line_naming_the_option(self):
        light = os.path.join(EXAMPLES, "light-steel.csv")
        def written(name, text):
            path = os.path.join(WORK, name)
            with open(path, "w") as file:
                file.write(text)
            return path
        eleven = "note,cents\n" + "".join("%s,0\n" % n for n in self.NAMES if n != "F#")
        wide = "note,cents\n" + "".join("%s,%s\n" % (n, "+150" if n == "D" else "0") for n in self.NAMES)
        cases = [
            (["--compensate-frets", "--temper", written("eleven.csv", eleven)],
             "--temper: %s: gives no cents for F#: give all twelve notes" % os.path.join(WORK, "eleven.csv")),
            (["--compensate-frets", "--temper", written("wide.csv", wide)],
             "--temper: %s:4: '+150' is not cents from -100 to +100, such as -2.0" % os.path.join(WORK, "wide.csv")),
            (["--temper", self.VALLOTTI], "--temper: is for --compensate-frets: straight frets cannot temper each note"),
            (["--compensate-frets", "--temper", self.VALLOTTI, "--divisions", "19"],
             "--temper: offsets the twelve equal semitones: not with --scala, --divisions or --intonation just"),
        ]
        for extra, message in cases:
            with self.subTest(extra=extra):
                result = talvo("--scale", "648mm", "--string-set", light, *extra)
                self.assertEqual((result.returncode, result.stdout), (2, b""), result.stderr)
                self.assertEqual(result.stderr.decode(), "talvo: " + message + "\n")
        bare = talvo("--scale", "648mm", "--strings", "6", "--compensate-frets", "--temper", self.VALLOTTI)
        self.assertEqual((bare.returncode, bare.stderr.decode()),
                         (2, "talvo: --compensate-frets: the frets' compensation needs a --string-set: the strings' model "
                             "places them\n"))


SEMITONES = {"E2": 28, "A2": 33, "D3": 38, "G3": 43, "B3": 47, "E4": 52}  # MIDI's numbering less 12


def distance_to_segment(point, a, b):
    (px, py), (ax, ay), (bx, by) = point, a, b
    dx, dy = bx - ax, by - ay
    t = max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


class CentsTest(unittest.TestCase):
    def test_the_cents_table_shows_the_gain_and_the_csv_has_the_issues_header(self):
        light = os.path.join(EXAMPLES, "light-steel.csv")
        request = ["--scale", "25.5in", "--string-set", light, "--frets", "20", "--compensate-nut", "--action-nut", "0.3mm"]
        header = io.StringIO(output(*request, "--format", "csv", "--table", "compensation").decode(), newline="")
        compensation = list(csv.DictReader(header))
        self.assertEqual(list(compensation[0]), ["string", "pitch", "saddle_setback", "nut_compensation",
                                                 "rms_cents_before", "rms_cents_after"])
        self.assertEqual([row["pitch"] for row in compensation], ["E2", "A2", "D3", "G3", "B3", "E4"])
        cents = list(csv.DictReader(io.StringIO(output(*request, "--format", "csv", "--table", "cents").decode(), newline="")))
        self.assertEqual(len(cents), 20 * 6)
        for row in cents:
            if int(row["fret"]) <= 12:  # the model reaches every string within half a cent over the fitted frets
                self.assertLess(abs(float(row["compensated"])), 0.5, row)
        for string in range(1, 7):
            twelfth = [r for r in cents if r["string"] == str(string) and r["fret"] == "12"][0]
            self.assertGreater(float(twelfth["uncompensated"]), 3)
        text = output(*request).decode()
        self.assertIn("cents each fret plays, uncompensated", text)
        self.assertIn("a wound string's stiffness is taken as its core's", text)
        self.assertIn("pull of the fretting finger", text)

    def test_every_example_set_is_read_and_fitted(self):
        for name, scale in (("light-steel.csv", "25.5in"), ("classical.csv", "650mm"), ("dulcimer.csv", "27in")):
            with self.subTest(name=name):
                document = json.loads(output("--scale", scale, "--string-set", os.path.join(EXAMPLES, name), "--format", "json"))
                for row in document["compensation"]:
                    self.assertGreater(row["saddle_setback"], 0)
                    self.assertLess(row["rms_cents_after"], row["rms_cents_before"])
                self.assertEqual(any("nylon" in note for note in document["intonation_notes"]), name == "classical.csv")

    def test_a_measured_error_gives_the_first_order_move(self):
        document = json.loads(output("--scale", "648mm", "--strings", "3", "--measured-12", "+3,-2,+5", "--format", "json"))
        moves = [row["saddle_move"] for row in document["measured_12"]]
        for move, cents in zip(moves, (3, -2, 5)):
            self.assertAlmostEqual(move, 648 * (2 ** (cents / 1200) - 1), delta=1e-9)


class SaddleLineTest(unittest.TestCase):
    """Given setbacks, 2 mm at the treble and 4 mm at the bass, on a straight 648 mm board
    with its strings 52 mm apart at the bridge: the saddle line from about (652, -26) to
    (650, 26), each string's cross on it."""
    REQUEST = ["--scale", "648mm", "--strings", "6", "--frets", "12", "--saddle-setback", "2mm,4mm", "--board-end", "fret 12"]

    def test_the_dxf_has_the_saddle_line_and_a_cross_a_string(self):
        path = os.path.join(WORK, "saddle.dxf")
        output(*self.REQUEST, "--format", "dxf", "-o", path)
        lines = [((l.dxf.start.x, l.dxf.start.y), (l.dxf.end.x, l.dxf.end.y))
                 for l in ezdxf.readfile(path).modelspace().query("LINE[layer=='compensation']")]
        longest = max(lines, key=lambda l: math.dist(*l))
        ends = sorted(longest, key=lambda p: p[1])
        # Each outer string's bridge point set back along the string (36 mm apart at the nut);
        # the line fits the six points, which the strings' slants put off a line by a micron.
        length = math.hypot(648, 8)
        wanted = ((648 + 4 * 648 / length, -26 - 4 * 8 / length), (648 + 2 * 648 / length, 26 + 2 * 8 / length))
        for end, want in zip(ends, wanted):
            self.assertAlmostEqual(math.dist(end, want), 0, delta=1e-3)
        across = sorted(((a[0] + b[0]) / 2, a[1]) for a, b in lines if a[1] == b[1] and a != longest[0])
        self.assertEqual(len(across), 6)
        for i, (x, y) in enumerate(sorted(across, key=lambda p: p[1])):
            nut_y, bridge_y, setback = -18 + 36 * i / 5, -26 + 52 * i / 5, 4 - 2 * i / 5
            length = math.hypot(648, bridge_y - nut_y)
            self.assertAlmostEqual(x, 648 + setback * 648 / length, delta=1e-9)
            self.assertAlmostEqual(y, bridge_y + setback * (bridge_y - nut_y) / length, delta=1e-9)

    def test_rsvg_draws_the_saddle_line_at_its_place(self):
        svg = os.path.join(WORK, "saddle.svg")
        png = os.path.join(WORK, "saddle.png")
        output(*self.REQUEST, "--format", "svg", "-o", svg)
        subprocess.run(["rsvg-convert", "--dpi-x", "300", "--dpi-y", "300", "-b", "white", "-o", png, svg], check=True)
        image = Image.open(png).convert("L")
        px = 300 / 25.4
        pixels = image.load()
        # The strip's left edge is its widest bass point, the bridge's: 26 mm left of the centre.
        for y, x in ((-13, 651.5), (13, 650.5)):  # between the strings, the line's x there
            column = int((22 + 26 + y) * px)
            wanted = (58 + 5 + x) * px
            rows = [r for r in range(int(wanted - 20), int(wanted + 20)) if pixels[column, r] < 160]
            self.assertTrue(rows)
            self.assertAlmostEqual((rows[0] + rows[-1] + 1) / 2, wanted, delta=1)


REFUSED = [
    ("missing-gauge.csv", "pitch,gauge,core,tension,modulus\nE4,0.254mm,,73N,steel\nB3,,,60N,steel\n", [], ":3: the gauge is missing"),
    ("negative.csv", "# set\npitch,gauge,core,tension,modulus\nE4,0.254mm,,-73N,steel\n", [],
     ":3: the tension '-73N' is not from 1N to 2000N"),
    ("header.csv", "pitch,gauge,tension\nE4,0.254mm,73N\n", [], ":1: the header is not pitch,gauge,core,tension,modulus"),
    ("note.csv", "pitch,gauge,core,tension,modulus\nH4,0.254mm,,73N,steel\n", [], ":2: 'H4' is not a note"),
    ("bom.csv", "\ufeffpitch,gauge,core,tension,modulus\nE4,0.254mm,,1e-9N,steel\n", [], ":2: the tension '1e-9N' is not from 1N to 2000N"),
]


class RefusalTest(unittest.TestCase):
    def test_each_bad_input_names_the_file_and_line_or_the_option(self):
        cases = [(["--string-set", self.file(name, text)] + extra, self.path(name) + tail) for name, text, extra, tail in REFUSED]
        light = os.path.join(EXAMPLES, "light-steel.csv")
        cases += [(["--string-set", light, "--action-12", "40mm"], "--action-12: '40mm' is not from 0 to under 32.4 mm"),
                  (["--string-set", light, "--strings", "4"], "--string-set: gives 6 strings, not the 4 of the board"),
                  (["--string-set", light, "--action-nut", "3mm", "--action-12", "1mm"], "--action-12: puts the string at the "
                                                                                       "saddle no higher than the frets"),
                  (["--strings", "6", "--measured-12", "+3,+4"], "--measured-12: gives 2 strings, not the 6 of the board"),
                  (["--strings", "6", "--compensate-nut"], "--compensate-nut: the nut's compensation needs a --string-set"),
                  (["--strings", "6", "--compensate-frets"], "--compensate-frets: the frets' compensation needs a --string-set"),
                  (["--string-set", light, "--format", "csv", "--table", "fret-offsets"],
                   "--table: the fret-offsets table needs --compensate-frets and a --string-set"),
                  # a slack heavy string: the fit would move its saddle by metres, not millimetres
                  (["--string-set", self.file("slack.csv", "pitch,gauge,core,tension,modulus\nE2,1.5mm,,1N,steel\nA2,1.1mm,,70N,steel\n")],
                   "--string-set: string 2 (E2) would need a setback of "),
                  (["--string-set", self.file("slack.csv", "pitch,gauge,core,tension,modulus\nE2,1.5mm,,1N,steel\nA2,1.1mm,,70N,steel\n")],
                   "over a twentieth of its scale: check its gauge, tension and modulus")]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                result = talvo("--scale", "648mm", *arguments)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.count(b"\n"), 1)
                self.assertIn(message.encode(), result.stderr)

    def path(self, name):
        return "--string-set: " + os.path.join(WORK, name)

    def file(self, name, text):
        with open(os.path.join(WORK, name), "w") as file:
            file.write(text)
        return os.path.join(WORK, name)


if __name__ == "__main__":
    unittest.main()
