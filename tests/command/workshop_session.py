#!/usr/bin/env python3
"""The real binary's workshop command, read back as its users read it: the CSV with
Python's csv module, the JSON with its json module, the terminal's modes around --help,
and every refused input with the output file it must leave alone."""
import csv
import io
import json
import math
import os
import pty
import re
import signal
import subprocess
import sys
import tempfile
import termios
import unittest

BINARY = os.path.realpath(sys.argv.pop(1))
EXAMPLES = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "examples", "strings")
HEADER = ("fret,label,semitones,from_bridge,from_nut,spacing,from_bridge_mm,from_nut_mm,"
          "shown,shown_value,error_mm,error_cents").split(",")


def talvo(*arguments, **options):
    return subprocess.run([BINARY, *arguments], capture_output=True, **options)


class CsvTest(unittest.TestCase):
    def rows(self, *arguments):
        result = talvo("frets", "--format", "csv", *arguments)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b"\r\n", result.stdout)  # RFC 4180 line ends
        reader = csv.DictReader(io.StringIO(result.stdout.decode("utf-8"), newline=""))
        self.assertEqual(reader.fieldnames, HEADER)
        return list(reader)

    def test_every_field_has_its_type(self):
        rows = self.rows("--config", "modified", "--frets", "long", "--scale", "25-1/2in")
        self.assertEqual(len(rows), 20)
        for row in rows:
            int(row["fret"]), int(row["semitones"])
            for key in HEADER[3:8] + HEADER[9:]:
                self.assertTrue(math.isfinite(float(row[key])), key)
        self.assertEqual([rows[0]["fret"], rows[0]["label"], rows[0]["spacing"]], ["0", "nut", "0"])
        self.assertEqual([row["label"] for row in rows[6:9]], ["6", "6½", "7"])
        self.assertEqual(rows[1]["shown"], "22 23/32")
        self.assertEqual(float(rows[1]["shown_value"]), 22.71875)

    def test_the_exact_columns_follow_the_closed_form(self):
        rows = self.rows("--scale", "25in", "--frets", "24")
        for row in rows:
            exact = 25 * 2 ** (-int(row["semitones"]) / 12)
            # Each the shortest decimal within 1e-12 of the exact value.
            self.assertAlmostEqual(float(row["from_bridge"]), exact, delta=1e-12)
            self.assertAlmostEqual(float(row["from_nut"]), 25 - exact, delta=1e-12)
            self.assertAlmostEqual(float(row["from_bridge_mm"]), exact * 25.4, delta=1e-12)
        self.assertEqual([round(float(rows[i]["from_bridge"]), 3) for i in (1, 2, 3)], [23.597, 22.272, 21.022])
        self.assertEqual(float(rows[12]["from_bridge"]), 12.5)

    def test_numbers_a_script_can_trust_the_shown_value_is_the_marks_decimal(self):
        for arguments in (["--scale", "64.77cm"], ["--scale", "25.5in", "--units", "mm"], ["--scale", "24.75in"],
                          ["--scale", "25.5in", "--bass-scale", "27in"]):
            with self.subTest(arguments=arguments):
                result = talvo("frets", "--format", "csv", *arguments)
                text = result.stdout.decode()
                for row in csv.DictReader(io.StringIO(text, newline="")):
                    whole, _, fraction = row["shown"].partition(" ")
                    shown = float(whole) + (eval(fraction) if fraction else 0)
                    self.assertEqual(float(row["shown_value"]), shown)
                    self.assertAlmostEqual(float(row["error_mm"]),
                                           float(row["from_bridge_mm"]) - shown * float(row["from_bridge_mm"]) /
                                           float(row["from_bridge"]), delta=1e-9)
                for field in text.replace("\r\n", ",").split(","):
                    self.assertNotRegex(field, r"^-0(\.0*)?$|9999999|0000000[1-9]")
        nut = self.rows("--scale", "64.77cm")[0]
        self.assertEqual((nut["shown_value"], nut["error_mm"], nut["error_cents"], nut["from_bridge_mm"]),
                         ("64.77", "0", "0", "647.7"))
        table = talvo("frets", "--scale", "25.5in").stdout.decode()
        self.assertNotIn("-0.00", table)

    def test_the_decimal_point_is_a_dot_in_any_locale_and_the_paper_is_the_locales(self):
        with tempfile.TemporaryDirectory() as locales:
            # A comma-decimal locale of the test's own, so the check can fail wherever it runs.
            subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", os.path.join(locales, "de_DE.UTF-8")], check=True)
            german = {**os.environ, "LOCPATH": locales, "LC_ALL": "de_DE.UTF-8", "LANG": "de_DE.UTF-8"}
            point = subprocess.run([sys.executable, "-c", "import locale; locale.setlocale(locale.LC_ALL, ''); "
                                    "print(locale.localeconv()['decimal_point'])"], env=german, capture_output=True)
            self.assertEqual(point.stdout, b",\n", point.stderr)
            result = talvo("frets", "--format", "csv", "--scale", "64.77cm", env=german)
            self.assertIn(b"64.77,0,0", result.stdout)
            pdf = os.path.join(locales, "a4.pdf")
            self.assertEqual(talvo("frets", "--scale", "25.5in", "--format", "pdf", "-o", pdf, env=german).returncode, 0)
            size = subprocess.run(["pdfinfo", pdf], capture_output=True).stdout
            self.assertIn(b"595.276 x 841.89 pts (A4)", size)


class SystemPaperTest(unittest.TestCase):
    def page_size(self, folder, **variables):
        pdf = os.path.join(folder, "paper.pdf")
        environment = {**os.environ, "LC_ALL": "C", **variables}
        result = talvo("frets", "--scale", "25.5in", "--format", "pdf", "-o", pdf, env=environment, timeout=20)
        self.assertEqual(result.returncode, 0, result.stderr)
        return subprocess.run(["pdfinfo", pdf], capture_output=True).stdout.split(b"Page size:")[1].split(b"\n")[0].strip(), result.stderr

    def test_an_empty_or_unknown_papersize_falls_to_the_papersize_file(self):
        with tempfile.TemporaryDirectory() as folder:
            conf = os.path.join(folder, "papersize")
            with open(conf, "w") as file:
                file.write("a4\n")
            cases = [({"PAPERSIZE": "a3"}, b"841.89 x 1190.55 pts (A3)", b""),
                     ({"PAPERSIZE": ""}, b"595.276 x 841.89 pts (A4)", b""),
                     ({"PAPERSIZE": "b5"}, b"595.276 x 841.89 pts (A4)",
                      b"talvo: warning: PAPERSIZE 'b5' is not letter, a4, legal or a3; it is passed over\n")]
            for variables, size, warning in cases:
                with self.subTest(variables=variables):
                    self.assertEqual(self.page_size(folder, PAPERCONF=conf, **variables), (size, warning))

    def test_a_fifo_for_the_papersize_file_is_not_read_and_a_table_never_looks(self):
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "papersize")
            os.mkfifo(fifo)
            environment = {**os.environ, "LC_ALL": "C", "PAPERCONF": fifo}
            environment.pop("PAPERSIZE", None)
            table = talvo("frets", "--scale", "25.5in", env=environment, timeout=20)
            self.assertEqual(table.returncode, 0, table.stderr)
            self.assertEqual(self.page_size(folder, PAPERCONF=fifo)[0], b"612 x 792 pts (letter)")


class JsonTest(unittest.TestCase):
    def test_the_request_and_the_rows_with_their_types(self):
        result = talvo("frets", "--format", "json", "--config", "d", "--frets", "short", "--scale", "650mm",
                       "--units", "cm")
        self.assertEqual(result.returncode, 0, result.stderr)
        document = json.loads(result.stdout)
        self.assertEqual(document["request"], {
            "configuration": "diatonic", "frets": 14, "dulcimer_scale": "short",
            "scale": {"value": 650, "unit": "mm", "text": "650mm"}, "units": "cm", "divisions": 12, "scala": None})
        self.assertEqual(len(document["frets"]), 15)
        for row in document["frets"]:
            self.assertEqual(list(row), HEADER)
            self.assertIsInstance(row["fret"], int)
            self.assertIsInstance(row["label"], str)
            self.assertIsInstance(row["shown"], str)
            for key in HEADER[3:8] + HEADER[9:]:
                self.assertIsInstance(row[key], (int, float), key)
        self.assertEqual(document["frets"][0]["from_bridge"], 65)
        self.assertEqual(document["frets"][1]["shown"], "57.91")


class TextTest(unittest.TestCase):
    def test_a_title_line_and_aligned_columns_with_nothing_for_a_pager_to_trip_on(self):
        result = talvo("frets", "--config", "m", "--scale", "25.5")
        lines = result.stdout.decode("utf-8").splitlines()
        self.assertEqual(lines[0], "TALVO: modified diatonic, 19 frets (long), scale 25.5, in inches")
        self.assertEqual([heading.strip() for heading in lines[2].split("  ")],
                         ["fret", "from nut (in)", "to 1/64", "from bridge", "screen mark", "off (cents)"])
        widths = {len(line) for line in lines[2:]}
        self.assertEqual(len(widths), 1, "the columns are not aligned")
        # The figure to cut to first, 25.5 (1 - 2^(-11.5/12)) in, beside its 64th (767/64); the screen's mark last.
        self.assertEqual(lines[10].split(), ["6½", "11.9918", "11", "63/64", "13.5082", "13", "1/2", "+1.05"])
        self.assertFalse(any(byte < 32 and byte != 10 for byte in result.stdout))


class FigureToCutTest(unittest.TestCase):
    def test_the_first_figure_of_each_row_is_within_5_microns_of_the_exact_place(self):
        """On millimetre boards the screen's whole-millimetre mark comes last; the first figure is the
        distance from the nut, L (1 - 2^(-k/12)), to the hundredth."""
        for scale in (650, 628.65, 330):
            with self.subTest(scale=scale):
                lines = talvo("frets", "--scale", f"{scale}mm", "--frets", "24").stdout.decode().splitlines()[3:]
                self.assertEqual(len(lines), 25)
                for k, line in enumerate(lines):
                    self.assertLessEqual(abs(float(line.split()[1]) - scale * (1 - 2 ** (-k / 12))), 0.005)


class StringNumbersTest(unittest.TestCase):
    def test_strings_are_numbered_as_players_number_them_and_named_by_their_notes(self):
        text = talvo("frets", "--scale", "25.5in", "--frets", "2", "--string-set",
                     os.path.join(EXAMPLES, "light-steel.csv")).stdout.decode()
        table = text.split("strings, bass first, 1 the highest;")[1].splitlines()[2:8]
        self.assertEqual([" ".join(line.split()[:2]) for line in table], ["6 E2", "5 A2", "4 D3", "3 G3", "2 B3", "1 E4"])
        document = json.loads(talvo("frets", "--scale", "25.5in", "--strings", "6", "--format", "json").stdout)
        self.assertEqual([string["string"] for string in document["strings"]], [6, 5, 4, 3, 2, 1])


class ProgramArgumentsTest(unittest.TestCase):
    def in_a_terminal(self, *arguments):
        """Runs talvo with the terminal of a new pty; returns the status, the output and
        whether the terminal's modes were the same after."""
        leader, follower = pty.openpty()
        before = termios.tcgetattr(follower)
        process = subprocess.run([BINARY, *arguments], stdin=follower, stdout=follower, stderr=follower)
        after = termios.tcgetattr(follower)
        os.close(follower)
        output = b""
        try:
            while chunk := os.read(leader, 4096):
                output += chunk
        except OSError:
            pass
        os.close(leader)
        return process.returncode, output, before == after

    def test_help_and_version_print_and_leave_the_terminal_alone(self):
        status, output, same = self.in_a_terminal("--version")
        self.assertEqual((status, same), (0, True))
        lines = output.decode().splitlines()
        self.assertEqual(lines[0], "talvo 1.2")
        self.assertRegex(lines[1], r"^commit ([0-9a-f]{12}( with changes)?|unknown)$")
        self.assertRegex(output.decode(), r"CLI11 [0-9.]+, nlohmann-json [0-9.]+, cairo [0-9.]+")
        status, output, same = self.in_a_terminal("--help")
        self.assertEqual((status, same), (0, True))
        self.assertIn(b"frets", output)
        self.assertNotIn(b"\x1b", output)

    def test_the_help_fits_80_columns_and_names_what_each_value_is(self):
        for command in ([], ["frets"], ["calibrate"]):
            with self.subTest(command=command):
                text = talvo(*command, "--help").stdout.decode()
                self.assertEqual([line for line in text.splitlines() if len(line) > 80], [])
                self.assertNotIn("TEXT", text)
        frets = talvo("frets", "--help").stdout.decode()
        for shown in ("--scale LENGTH", "--frets N", "--markers LIST", "--string-set FILE", "-o,--output FILE"):
            self.assertIn(shown, frets)

    def test_the_help_is_in_groups_each_asked_for_alone_and_its_example_runs(self):
        frets = talvo("frets", "--help").stdout.decode()
        headings = [line for line in frets.splitlines() if line.endswith("):") and "(--help " in line]
        self.assertEqual(headings, ["the request (--help request):", "tuning (--help tuning):",
                                    "the board (--help board):", "strings (--help strings):",
                                    "markers (--help markers):", "intonation (--help intonation):",
                                    "G-code (--help gcode):", "tables and templates (--help templates):",
                                    "printing (--help printing):"])
        gcode = talvo("frets", "--help", "gcode")
        self.assertEqual(gcode.returncode, 0)
        options = [line.split()[0] for line in gcode.stdout.decode().splitlines() if line.startswith("  --")]
        self.assertEqual(options, ["--dialect", "--tool-diameter", "--feed", "--plunge-feed", "--pass-depth",
                                   "--safe-height", "--clearance", "--max-travel"])
        self.assertTrue(gcode.stdout.startswith(b"G-code (--help gcode):\n  e.g. talvo frets "))
        unknown = talvo("frets", "--help", "frets")
        self.assertEqual((unknown.returncode, unknown.stdout), (2, b""))
        self.assertEqual(unknown.stderr, b"talvo: frets: --help: 'frets' is not a group of the options: give request, "
                                         b"tuning, board, strings, markers, intonation, gcode, templates, printing\n")
        examples = [line.split("e.g. ", 1)[1] for line in frets.splitlines() if line.startswith("  e.g. talvo frets ")]
        self.assertEqual(len(examples), len(headings))
        with tempfile.TemporaryDirectory() as folder:
            os.symlink(os.path.dirname(EXAMPLES), os.path.join(folder, "examples"))
            for example in examples:
                if "--print" in example:
                    continue  # a queue of its own is print_session's
                with self.subTest(example=example):
                    result = talvo(*example.split()[1:], cwd=folder)
                    self.assertEqual(result.returncode, 0, result.stderr)

    def test_every_default_the_help_names_as_a_value_is_what_the_option_left_out_gives(self):
        """The help says "; default X": giving X writes the same bytes as leaving it out, in
        the formats that use it. Defaults that are words about a value ("the scale's own
        unit") are not values and are refused, so they are passed over, as is the output's."""
        entries = []  # each option's line with the lines that continue its description
        for line in talvo("frets", "--help").stdout.decode().splitlines():
            if line.startswith("  -"):
                entries.append(line)
            elif line.startswith(" " * 28) and entries:
                entries[-1] += " " + line.strip()
        defaults = {}
        for entry in entries:
            name, _, description = entry.strip().partition(" ")
            if "; default " in description:
                defaults[name.split(",")[-1]] = description.split("; default ", 1)[1].split(" ")[0].rstrip(",")
        # In millimetres, where a feed's bare number is millimetres a minute as the help says.
        board = ["--scale", "650mm", "--strings", "6", "--tang", "0.6mm", "--string-set", os.path.join(EXAMPLES, "light-steel.csv")]
        strip = ["--scale", "650mm", "--tang", "0.6mm"]
        checked, left_outs = [], {}  # each request's output with nothing more given, once
        with tempfile.TemporaryDirectory() as folder:
            for option, value in sorted(defaults.items()):
                if option == "--output":
                    continue  # its default is no file's name
                # On the board, or on the plain strip where the board refuses it (--width).
                request = board if talvo("frets", *board, option, value, cwd=folder).returncode == 0 else strip
                forms = [[]] if option == "--format" else [["--format", form] for form in ("json", "svg", "gcode")]
                for form in forms:
                    key = (tuple(request), tuple(form))
                    if key not in left_outs:
                        left_outs[key] = talvo("frets", *request, *form, cwd=folder)
                    left_out = left_outs[key]
                    given = talvo("frets", *request, *form, option, value, cwd=folder)
                    if given.returncode != 0:
                        continue
                    with self.subTest(option=option, value=value, request=request, form=form):
                        self.assertEqual(left_out.returncode, 0, left_out.stderr)
                        self.assertEqual(given.stdout, left_out.stdout)
                    checked.append(option)
            self.assertEqual(os.listdir(folder), [])
        for option in ("--string-spread", "--edge-margin", "--bridge-spacing", "--marker-size", "--action-nut", "--action-12", "--fit-frets",
                       "--pass-depth", "--safe-height", "--clearance", "--feed", "--plunge-feed", "--dialect", "--width",
                       "--labels", "--board-end", "--divisions", "--table", "--format", "--config"):
            self.assertIn(option, checked)

    def test_option_words_in_any_case_and_the_double_dash(self):
        upper = talvo("frets", "--scale", "25.5in", "--format", "CSV", "--config", "Diatonic", "--frets", "LONG", "--units", "MM")
        lower = talvo("frets", "--scale", "25.5in", "--format", "csv", "--config", "diatonic", "--frets", "long", "--units", "mm")
        self.assertEqual((upper.returncode, upper.stdout), (0, lower.stdout))
        self.assertEqual(talvo("frets", "--scale", "25.5in", "--").returncode, 0)
        after = talvo("frets", "--scale", "25.5in", "--", "x")
        self.assertEqual(after.returncode, 2)
        self.assertIn(b"'x' follows --, and the command takes no other arguments", after.stderr)

    def test_a_bare_number_and_an_unlikely_scale_say_how_they_were_read(self):
        cases = [("36.5", "talvo: warning: --scale 36.5 has no unit: read as 36.5cm by the full-screen program's rule"),
                 ("25.5", "talvo: warning: --scale 25.5 has no unit: read as 25.5in"),
                 ("25.5mm", "talvo: warning: --scale 25.5mm is 25.5 mm, a scale no fretted instrument has; did you mean 25.5in or 25.5cm?"),
                 ("650cm", "talvo: warning: --scale 650cm is 6500 mm, a scale no fretted instrument has; did you mean 650mm?")]
        for scale, warning in cases:
            with self.subTest(scale=scale):
                result = talvo("frets", "--scale", scale)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr.count(b"\n"), 1)
                self.assertTrue(result.stderr.startswith(warning.encode()), result.stderr)
        self.assertEqual(talvo("frets", "--scale", "25.5in").stderr, b"")

    def test_an_unknown_argument_is_one_line_and_exit_2(self):
        status, output, same = self.in_a_terminal("--colour")
        self.assertEqual((status, same), (2, True))
        self.assertNotIn(b"\x1b", output)
        result = talvo("tables")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.stderr.count(b"\n"), 1)
        self.assertTrue(result.stderr.startswith(b"talvo: "))
        self.assertIn(b"talvo --help", result.stderr)


REFUSALS = [
    (["--scale", "25.5in", "--bogus"], "--bogus"),
    (["--scale", "25.5in", "--config", "banjo"], "--config: 'banjo'"),
    (["--scale", "25.5in", "--frets", "0"], "--frets: 0 is outside 1 to 240"),
    (["--scale", "25.5in", "--frets", "241"], "--frets: 241 is outside 1 to 240"),
    (["--scale", "25.5in", "--config", "d", "--frets", "41"], "--frets: 41 is outside 12 to 40"),
    (["--scale", "25.5in", "--frets", "short"], "--frets: 'short' is a dulcimer scale"),
    (["--scale", "0"], "--scale: '0' is not above 0"),
    (["--scale", "-25in"], "--scale: '-25in' is not above 0"),
    (["--scale", "abc"], "--scale: 'abc' is not a length"),
    (["--scale", "inf"], "--scale: 'inf' is not a length"),
    (["--scale", "25 1/0in"], "denominator 0"),
    (["--scale", "25furlong"], "--scale: '25furlong' is not a length"),
    (["--scale", "1E39"], "past the range"),
    (["--scale", "25in", "--units", "ft"], "--units: 'ft' is not in, cm or mm"),
    (["--scale", "25in", "--format", "xml"], "--format: 'xml' is not text, csv, json, pdf, svg, dxf, gcode, step or stl"),
    ([], "--scale is required"),
    (["--sca", "25in"], "frets: '--sca' is not an option; did you mean --scala or --scale or --scales?"),
    (["--scale", "25in", "--scale", "26in"], "frets: --scale: given twice; give it once"),
    (["--scale"], "frets: --scale: needs a value"),
    (["--scale", "25in", "--units", "--frets", "12"], "frets: --units: needs a value"),
    (["--scale", "25in", "twelve"], "frets: 'twelve' is not an option"),
    (["--scale", "1e7mm"], "--scale: '1e7mm' is longer than 10 m, the longest scale"),
    (["--scale", "1mm", "--frets", "40"], "--frets: fret 13 would stand at the bridge or past it"),
    (["--scale", "25in", "--scala", "/"], "--scala: /: is a folder, not a Scala file"),
    (["--scale", "25in", "--scala", "/nonexistent.scl"], "--scala: /nonexistent.scl: No such file or directory"),
    (["--scale", "\x1b[2J"], "--scale: '\\x1B[2J' is not a length"),
    (["--scale", "25in", "--gauges", "1mm,1mm,1mm,1mm,1mm,1mm", "--string-spread", "4mm"], "--string-spread: 4.00 mm between"),
    (["--scale", "25in", "--strings", "6", "--nut-width", "43mm", "--string-spread", "36mm", "--overhang", "3mm"],
     "--nut-width: 43.00 mm is not the strings' spread, 36.00 mm, and the margins, 3.00 mm and 3.00 mm, together (42.00 mm): give two of the three"),
    (["--scale", "25in", "--strings", "6", "--nut-width", "30mm", "--string-spread", "36mm"],
     "--nut-width: 30.00 mm is narrower than the strings' spread, 36.00 mm"),
    (["--scale", "25in", "--strings", "6", "--nut-width", "6mm"],
     "--nut-width: 6.00 mm leaves the strings no spread inside margins of 3.50 mm and 3.50 mm"),
    (["--scale", "25in", "--strings", "6", "--edge-margin", "3mm", "--overhang", "3mm"], "--edge-margin: give --edge-margin or --overhang, not both"),
    (["--scale", "25in", "--strings", "6", "--end-width", "60mm", "--bridge-spacing", "52mm", "--edge-margin", "3mm"],
     "--end-width: 60.00 mm is not the strings' spread at the board's end and the margins there together (55.15 mm): give two of the three"),
    (["--scale", "25in", "--strings", "6", "--end-width", "3mm"], "--end-width: 3.00 mm at the board's end would take a bridge spacing of"),
    (["--scale", "25in", "--gauges", "2mm,2mm,2mm,2mm,2mm,2mm", "--end-width", "17mm", "--board-end", "bridge"],
     "--end-width: 17.00 mm at the board's end would take a bridge spacing of 9.00 mm, too narrow for the strings' gauges"),
    (["--scale", "25in", "--strings", "4", "--gauges", "0.046in,0.036in"], "--gauges: gives 2 strings, not the 4"),
    (["--scale", "25in", "--strings", "6", "--overhang", "-30mm"], "--overhang: leaves the board no width at the nut"),
    (["--scale", "25in", "--frets", "20", "--markers", "3,5,24"], "--markers: fret 24 is not on this board"),
    (["--scale", "25in", "--markers", "guitar", "--table", "nuts"], "--table: 'nuts' is not frets, strings, markers, compensation, cents, fretlets, fret-offsets, tension, tuner, tuner-offsets or radius"),
    (["--scale", "25in", "--table", "strings"], "--table: a board without strings has only its frets' table"),
    (["--scale", "25in", "--markers", "3,5,3"], "--markers: fret 3 is given twice: give each fret's marker once"),
    (["--scale", "25in", "--markers", "12:2,12:2"], "--markers: fret 12 is given twice"),
    # 17 in: frets 28 and 29 stand 431.8 (2^(-28/12) - 2^(-29/12)) = 4.81 mm apart
    (["--scale", "17in", "--frets", "40", "--markers", "29,36:2"],
     "--markers: 6 mm dots do not fit at fret 29, which has room for 4.81 mm: give a smaller --marker-size or fewer --markers"),
    # a double's dots a quarter and three quarters across: half of the 8 mm board apart at fret 12
    (["--scale", "25.5in", "--strings", "2", "--string-spread", "8mm", "--bridge-spacing", "10mm", "--overhang", "0mm", "--markers", "12:2", "--marker-size", "5mm"],
     "--markers: 5 mm dots do not fit at fret 12, which has room for 4.49 mm"),
    (["--scale", "25in", "--scales", ",".join(["25in"] * 19)], "--scales: gives 19 scales; a board has 18 strings at most"),
    (["--scale", "25in", "--zero-fret", "1e38mm"], "--zero-fret: '1e38mm' is not a length above 0 and up to 50 mm"),
    (["--scale", "25in", "--strings", "6", "--marker-size", "1e38mm"], "--marker-size: '1e38mm' is not a length above 0 and up to 50 mm"),
    (["--scale", "25in", "--width", "31436km"], "--width: '31436km' is not a length"),
    (["--scale", "25in", "--width", "1e9mm"], "--width: '1e9mm' is not a length above 0 and up to 1000 mm"),
    (["--scale", "25in", "--strings", "6", "--measured-12", "+-3,0,0,0,0,0"], "--measured-12: '+-3' is not cents"),
]


class RefusalTest(unittest.TestCase):
    def test_each_bad_input_exits_2_with_its_message_and_leaves_the_file(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "frets.csv")
            with open(target, "wb") as existing:
                existing.write(b"kept\n")
            os.utime(target, (1_000_000_000, 1_000_000_000))
            for arguments, message in REFUSALS:
                with self.subTest(arguments=arguments):
                    result = talvo("frets", *arguments, "--format", "csv", "-o", target) if "--format" not in arguments \
                        else talvo("frets", *arguments, "-o", target)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr)
                    self.assertIn(message.encode(), result.stderr)
                    self.assertEqual(result.stdout, b"")
                    with open(target, "rb") as kept:
                        self.assertEqual(kept.read(), b"kept\n")
                    self.assertEqual(os.stat(target).st_mtime, 1_000_000_000)
            self.assertEqual(os.listdir(folder), ["frets.csv"])


FIXTURES = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "frets", "scala")


class TuningAndFanningTest(unittest.TestCase):
    def test_fanned_csv_adds_its_columns_and_json_its_strings(self):
        arguments = ["--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", "7", "--strings", "7"]
        result = talvo("frets", *arguments, "--format", "csv")
        reader = csv.DictReader(io.StringIO(result.stdout.decode(), newline=""))
        self.assertEqual(reader.fieldnames, HEADER + ["treble_from_nut", "treble_from_bridge", "bass_from_nut",
                                                      "bass_from_bridge", "angle_degrees", "width", "bass_end_x",
                                                      "bass_end_y", "treble_end_x", "treble_end_y", "slot_length"])
        rows = list(reader)
        self.assertAlmostEqual(float(rows[7]["angle_degrees"]), 0, places=9)
        self.assertAlmostEqual(float(rows[12]["bass_from_bridge"]), 13.5, places=12)
        document = json.loads(talvo("frets", *arguments, "--format", "json").stdout)
        self.assertEqual(len(document["strings"]), 7)
        strings = document["strings"]
        self.assertEqual([strings[0]["scale"], strings[-1]["scale"]], [27, 25.5])  # bass first
        # Equally spaced between a straight nut and a straight bridge: string i at i/6 of the way.
        for i, string in enumerate(strings):
            for end in ("nut", "bridge"):
                for axis in ("x", "y"):
                    between = strings[0][end][axis] + (strings[-1][end][axis] - strings[0][end][axis]) * i / 6
                    self.assertAlmostEqual(string[end][axis], between, places=10)
        self.assertEqual(len(document["strings"][0]["frets"]), 25)
        self.assertAlmostEqual(document["frets"][12]["treble_from_nut"], 12.75, places=12)
        text = talvo("frets", *arguments).stdout.decode()
        self.assertIn("treble from nut", text)
        self.assertIn("angle", text)

    def test_a_refused_scala_file_names_its_line_and_writes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            tuning = os.path.join(folder, "bad.scl")
            with open(tuning, "w") as scl:
                scl.write("! bad.scl\nfalling\n3\n5/4\n9/8\n2/1\n")
            target = os.path.join(folder, "frets.csv")
            result = talvo("frets", "--scale", "650mm", "--scala", tuning, "--format", "csv", "-o", target)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr.decode(), f"talvo: --scala: {tuning}:5: the pitch is not above the one before it\n")
            self.assertFalse(os.path.exists(target))
        good = talvo("frets", "--scale", "650mm", "--frets", "14", "--scala", os.path.join(FIXTURES, "just.scl"),
                     "--format", "csv")
        rows = list(csv.DictReader(io.StringIO(good.stdout.decode(), newline="")))
        self.assertEqual(float(rows[7]["from_bridge"]), 325)

    def test_divisions_number_the_steps(self):
        rows = list(csv.DictReader(io.StringIO(
            talvo("frets", "--scale", "25in", "--divisions", "24", "--frets", "24", "--format", "csv").stdout.decode(),
            newline="")))
        self.assertEqual([row["label"] for row in rows[:3]], ["nut", "1", "2"])
        self.assertEqual(float(rows[24]["from_bridge"]), 12.5)


class WriteTest(unittest.TestCase):
    def test_a_file_is_replaced_whole_with_the_usual_permissions(self):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "frets.json")
            with open(target, "w") as existing:
                existing.write("old")
            result = talvo("frets", "--scale", "25.5in", "--format", "json", "-o", target)
            self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
            with open(target) as written:
                self.assertEqual(len(json.load(written)["frets"]), 25)
            self.assertEqual(os.listdir(folder), ["frets.json"])
            umask = os.umask(0)
            os.umask(umask)
            self.assertEqual(os.stat(target).st_mode & 0o777, 0o666 & ~umask)

    def test_a_write_that_fails_is_exit_1_never_success(self):
        missing = talvo("frets", "--scale", "25.5in", "-o", "/nonexistent-folder/frets.txt")
        self.assertEqual(missing.returncode, 1)
        self.assertIn(b"/nonexistent-folder/frets.txt: No such file or directory", missing.stderr)
        with open("/dev/full", "wb") as full:
            result = subprocess.run([BINARY, "frets", "--scale", "25.5in"], stdout=full, stderr=subprocess.PIPE)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"No space left on device", result.stderr)
        for arguments in (["--help"], ["--version"]):
            with open("/dev/full", "wb") as full:
                result = subprocess.run([BINARY, *arguments], stdout=full, stderr=subprocess.PIPE)
            self.assertEqual((result.returncode, result.stderr), (1, b"talvo: write error: No space left on device\n"))
            result = subprocess.run([BINARY, *arguments], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    pass_fds=(), preexec_fn=lambda: os.close(1))
            self.assertEqual((result.returncode, result.stderr), (1, b"talvo: write error: Bad file descriptor\n"))

    def test_a_reader_that_goes_away_ends_it_quietly_as_it_ends_seq(self):
        for arguments in (["frets", "--scale", "25.5in", "--frets", "40"], ["--help"]):
            reader, writer = os.pipe()
            os.close(reader)
            result = subprocess.run([BINARY, *arguments], stdout=writer, stderr=subprocess.PIPE)
            os.close(writer)
            self.assertEqual((result.returncode, result.stderr), (-signal.SIGPIPE, b""))
        piped = subprocess.run(f"'{BINARY}' frets --scale 25.5in --frets 40 --format json | head -n 1",
                               shell=True, capture_output=True)
        self.assertEqual((piped.returncode, piped.stdout, piped.stderr), (0, b"{\n", b""))


class OptionsOfOtherFormatsTest(unittest.TestCase):
    def test_template_options_with_a_table_and_printing_options_with_a_dxf_are_warned_of(self):
        table = talvo("frets", "--scale", "25.5in", "--kerf", "0.6mm", "--format", "csv")
        self.assertEqual(table.returncode, 0)
        self.assertEqual(table.stderr, b"talvo: warning: --kerf is for templates; a csv table has no use for it\n")
        table = talvo("frets", "--scale", "25.5in", "--kerf", "0.6mm", "--width", "50mm", "--paper", "a4", "--format", "json")
        self.assertEqual(table.stderr, b"talvo: warning: --width, --kerf and --paper are for templates; a json table has no use for them\n")
        dxf = talvo("frets", "--scale", "25.5in", "--correction", "100/98.2", "--format", "dxf")
        self.assertEqual(dxf.returncode, 0)
        self.assertEqual(dxf.stderr, b"talvo: warning: --correction is for printing; a DXF is drawn at true size, never scaled\n")
        text = talvo("frets", "--scale", "25.5in", "--feed", "300", "--plunge-feed", "100")
        self.assertEqual(text.stderr, b"talvo: warning: --feed and --plunge-feed are for G-code; a text has no use for them\n")
        quiet = talvo("frets", "--scale", "25.5in", "--correction", "100/98.2", "--format", "svg")
        self.assertEqual((quiet.returncode, quiet.stderr), (0, b""))
        for arguments, warning in ((["--cut", "--format", "pdf"], b"--cut is a style of the SVG; a pdf has no use for it"),
                                   (["--paper", "a4", "--format", "svg"], b"--paper is for the PDF; an SVG is one piece")):
            # Into a file of the test's own: a named device of the machine's is for the writer's
            # namespaced test only.
            with tempfile.TemporaryDirectory() as folder:
                result = talvo("frets", "--scale", "25.5in", *arguments, "-o", os.path.join(folder, "template"))
            self.assertEqual(result.returncode, 0)
            self.assertIn(b"talvo: warning: " + warning, result.stderr)


class NegativeZeroTest(unittest.TestCase):
    def test_no_figure_is_a_negative_zero_in_any_table(self):
        negative_zero = re.compile(r"(?<![\d.])-0(\.0+)?(?![\d.])")
        for arguments in (["--strings", "6", "--overhang", "-0mm"], ["--strings", "6", "--measured-12", "0,0,-0,0,0,0"]):
            for form in ("json", "csv", "text"):
                with self.subTest(arguments=arguments, form=form):
                    result = talvo("frets", "--scale", "25.5in", *arguments, "--format", form)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertIsNone(negative_zero.search(result.stdout.decode()))


class OutsideTextTest(unittest.TestCase):
    def test_a_tuning_from_standard_input_and_a_file_name_with_any_bytes_reach_every_format_escaped(self):
        with open(os.path.join(os.path.dirname(FIXTURES), "..", "..", "examples", "meantone.scl"), "rb") as tuning:
            meantone = tuning.read()
        piped = talvo("frets", "--scale", "650mm", "--scala", "-", "--format", "json", input=meantone)
        self.assertEqual(piped.returncode, 0, piped.stderr)
        self.assertEqual(json.loads(piped.stdout)["request"]["scala"], "standard input")
        with tempfile.TemporaryDirectory() as folder:
            name = os.path.join(folder.encode(), b"mean\ntone\x1b\xff.scl")
            with open(name, "wb") as tuning:
                tuning.write(meantone)
            shown = folder + "/mean\\x0Atone\\x1B\\xFF.scl"
            document = json.loads(talvo("frets", "--scale", "650mm", "--scala", name, "--format", "json").stdout)
            self.assertEqual(document["request"]["scala"], shown)
            for extension in ("text", "svg", "dxf"):
                output = talvo("frets", "--scale", "650mm", "--scala", name, "--format", extension).stdout
                self.assertFalse(any(byte < 32 and byte not in b"\r\n" for byte in output), extension)
                self.assertIn(shown.encode(), output, extension)


if __name__ == "__main__":
    unittest.main(verbosity=1)
