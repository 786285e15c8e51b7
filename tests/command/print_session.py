#!/usr/bin/env python3
"""The whole print path on this machine's loopback: a cupsd of the test's own (its own
configuration folder, listening on 127.0.0.1 only) with a queue whose file device keeps
what the printer receives, behind the same filters a maker's printer gets. talvo frets
--print and talvo calibrate --print go through it, as root and as a normal user, and what
the printer got is measured in pixels at 300 dpi: the bars and the fret lines at their
places within a pixel, the corrections across and along the page. Then the failures: a
printer that is not there, a queue that refuses jobs, a stopped cupsd. Everything the test
starts is stopped at its end."""
import http.client
import json
import os
import re
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

from PIL import Image

BINARY = os.path.realpath(sys.argv.pop(1))
PX_PER_MM = 300 / 25.4
PPD = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def reachable_by_all(folder):
    """Whether every folder on the way to this one lets anyone through, as cupsd's filters,
    which run as lp, need."""
    folder = os.path.realpath(folder)
    while True:
        if not os.stat(folder).st_mode & 0o001:
            return False
        if folder == "/":
            return True
        folder = os.path.dirname(folder)


def cups_room():
    """The temporary folder, or where it is private (a TMPDIR of mode 0700) /var/tmp or /tmp."""
    for candidate in (tempfile.gettempdir(), "/var/tmp", "/tmp"):
        if os.path.isdir(candidate) and reachable_by_all(candidate):
            return candidate
    return None


class PrivateCups:
    """cupsd with a configuration folder of its own; its filters run as lp, so the folder
    is world-readable and the printer's file world-writable."""

    def __init__(self):
        self.process = None
        self.folder = tempfile.mkdtemp(prefix="talvo-cups-", dir=cups_room())
        os.chmod(self.folder, 0o755)
        self.port = free_port()
        self.server = f"127.0.0.1:{self.port}"
        self.received = os.path.join(self.folder, "received.pdf")
        folder = self.folder
        for name in ("cache", "state", "spool", "logs"):
            os.makedirs(os.path.join(folder, name), mode=0o755)
        with open(os.path.join(folder, "cupsd.conf"), "w") as conf:
            conf.write(f"Listen 127.0.0.1:{self.port}\nWebInterface No\nBrowsing Off\nDefaultAuthType None\nLogLevel warn\n"
                       "<Location />\n  Order deny,allow\n  Deny from all\n  Allow from 127.0.0.1\n</Location>\n"
                       "<Location /admin>\n  Order deny,allow\n  Deny from all\n  Allow from 127.0.0.1\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
        with open(os.path.join(folder, "cups-files.conf"), "w") as conf:
            conf.write(f"ServerRoot {folder}\nCacheDir {folder}/cache\nStateDir {folder}/state\nRequestRoot {folder}/spool\n"
                       f"AccessLog {folder}/logs/access_log\nErrorLog {folder}/logs/error_log\nPageLog {folder}/logs/page_log\n"
                       "SystemGroup root\nGroup lp\nFileDevice Yes\n")
    def start(self):
        folder = self.folder
        self.process = subprocess.Popen(["cupsd", "-f", "-c", f"{folder}/cupsd.conf", "-s", f"{folder}/cups-files.conf"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_for_server()
        self.add_queue("templates")
        self.run("lpadmin", "-d", "templates")

    def env(self):
        return {**os.environ, "CUPS_SERVER": self.server, "HOME": self.folder}

    def run(self, *command):
        return subprocess.run(command, env=self.env(), check=True, capture_output=True)

    def wait_for_server(self):
        for _ in range(100):
            with socket.socket() as probe:
                if probe.connect_ex(("127.0.0.1", self.port)) == 0:
                    return
            time.sleep(0.1)
        raise RuntimeError("the private cupsd did not start")

    def add_queue(self, name):
        with open(self.received, "wb"):
            pass
        os.chmod(self.received, 0o666)
        self.run("lpadmin", "-p", name, "-E", "-v", f"file://{self.received}", "-P", PPD)

    def printed(self, *command, user=None):
        """Runs a talvo command that prints and waits for the printer to have the job."""
        os.truncate(self.received, 0)
        entry = pwd.getpwnam(user) if user else None
        runner = ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--clear-groups"] if entry else []
        result = subprocess.run([*runner, BINARY, *command], env=self.env(), capture_output=True)
        if result.returncode != 0:
            return result, None
        return result, self.page_received()

    def page_received(self):
        """The printer's first page at 300 dpi, once the queue is empty."""
        for _ in range(300):
            jobs = subprocess.run(["lpstat", "-o"], env=self.env(), capture_output=True).stdout
            if not jobs.strip() and os.path.getsize(self.received) > 0:
                break
            time.sleep(0.1)
        page = os.path.join(self.folder, "page")
        subprocess.run(["pdftoppm", "-r", "300", "-gray", "-f", "1", "-l", "1", "-singlefile", self.received, page], check=True)
        return Image.open(page + ".pgm")

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def horizontal_bars(image, top_px, bottom_px):
    """The longest dark run of each row in a band: a bar's length across the page."""
    pixels = image.load()
    longest = 0
    for y in range(top_px, bottom_px):
        run = 0
        for x in range(image.width):
            run = run + 1 if pixels[x, y] < 128 else 0
            longest = max(longest, run)
    return longest


def vertical_bar(image, x_px):
    pixels = image.load()
    longest = run = 0
    for y in range(image.height):
        run = run + 1 if pixels[x_px, y] < 128 else 0
        longest = max(longest, run)
    return longest


def normal_user():
    for name in ("nobody",):
        try:
            return pwd.getpwnam(name).pw_name
        except KeyError:
            pass
    return None


class PrintPathTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if cups_room() is None:
            raise unittest.SkipTest("no temporary folder that cupsd's filters, as lp, can reach: TMPDIR, /var/tmp and /tmp are private")
        cls.cups = PrivateCups()
        # Stopped and removed whatever happens, a start that fails included.
        cls.addClassCleanup(shutil.rmtree, cls.cups.folder, ignore_errors=True)
        cls.addClassCleanup(cls.cups.stop)
        cls.cups.start()

    def users(self):
        return [None] + ([normal_user()] if os.geteuid() == 0 and normal_user() else [])

    def test_a_template_prints_at_true_size_with_its_frets_at_their_places(self):
        for user in self.users():
            with self.subTest(user=user or "root"):
                result, image = self.cups.printed("frets", "--scale", "25.5in", "--frets", "12", "--paper", "letter", "--print",
                                                  user=user)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(image.size, (2550, 3300))  # letter at 300 dpi: the media was the template's
                self.assertAlmostEqual(horizontal_bars(image, int(26 * PX_PER_MM), int(30 * PX_PER_MM)), 100 * PX_PER_MM, delta=1)
                self.assertAlmostEqual(horizontal_bars(image, int(34 * PX_PER_MM), int(38 * PX_PER_MM)), 101.6 * PX_PER_MM, delta=1)
                self.check_frets(image, along=1)

    def test_the_designer_prints_from_its_page_as_print_does(self):
        os.truncate(self.cups.received, 0)
        server = subprocess.Popen([BINARY, "serve", "--port", "0"], env=self.cups.env(), stdout=subprocess.PIPE, text=True)
        self.addCleanup(server.wait, 10)
        self.addCleanup(server.terminate)
        self.addCleanup(server.stdout.close)
        port = int(re.search(r"127\.0\.0\.1:(\d+)", server.stdout.readline()).group(1))
        fields = {"scale": "25.5in", "frets": "12", "paper": "letter", "printer": "templates"}
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        connection.request("POST", "/print", urllib.parse.urlencode(fields))
        answer = connection.getresponse()
        self.assertEqual((answer.status, json.loads(answer.read())), (200, {"message": "sent to templates"}))
        connection.close()
        image = self.cups.page_received()
        self.assertEqual(image.size, (2550, 3300))
        self.assertAlmostEqual(horizontal_bars(image, int(26 * PX_PER_MM), int(30 * PX_PER_MM)), 100 * PX_PER_MM, delta=1)
        self.check_frets(image, along=1)

    def check_frets(self, image, along):
        """The nut and frets 1 to 3 down the strip, 63 mm below the top, by their centres."""
        pixels = image.load()
        column = int((22 + 45) * PX_PER_MM)  # across the strip, clear of its labels and numbers
        runs, run = [], []
        for y in range(int(60 * PX_PER_MM), int(180 * PX_PER_MM)):
            if pixels[column, y] < 160:
                run.append(y)
            elif run:
                runs.append(sum(run) / len(run) + 0.5)
                run = []
        for fret, centre in zip(range(1, 4), runs[1:4]):
            wanted = (58 + 5 + 647.7 * (1 - 2 ** (-fret / 12))) * along * PX_PER_MM
            self.assertAlmostEqual(centre, wanted, delta=1, msg=f"fret {fret}")

    def test_the_calibration_page_and_the_corrections_in_both_directions(self):
        for correction, across, along in (("1", 1, 1), ("1.02,0.98", 1.02, 0.98)):
            with self.subTest(correction=correction):
                result, image = self.cups.printed("calibrate", "--paper", "a4", "--correction", correction, "--print")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual((image.width, round(image.height / 10)), (2480, 351))  # A4: 297 mm is 3507.9 px
                self.assertAlmostEqual(horizontal_bars(image, int(49 * along * PX_PER_MM), int(51 * along * PX_PER_MM)),
                                       150 * across * PX_PER_MM, delta=1)
                self.assertAlmostEqual(horizontal_bars(image, int(59 * along * PX_PER_MM), int(61 * along * PX_PER_MM)),
                                       152.4 * across * PX_PER_MM, delta=1)
                self.assertAlmostEqual(vertical_bar(image, int(22 * across * PX_PER_MM)), 150 * along * PX_PER_MM, delta=1)
                self.assertAlmostEqual(vertical_bar(image, int(32 * across * PX_PER_MM)), 152.4 * along * PX_PER_MM, delta=1)
        result, image = self.cups.printed("frets", "--scale", "25.5in", "--frets", "12", "--paper", "letter", "--print",
                                          "--correction", "1.02,0.98")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertAlmostEqual(horizontal_bars(image, int(26 * 0.98 * PX_PER_MM), int(30 * 0.98 * PX_PER_MM)),
                               100 * 1.02 * PX_PER_MM, delta=1)
        self.check_frets(image, along=0.98)

    def test_zz_each_failure_is_one_line_and_exit_1(self):
        cups = self.cups
        request = ["frets", "--scale", "25.5in", "--paper", "letter", "--print"]
        missing = subprocess.run([BINARY, *request, "--printer", "nowhere"], env=cups.env(), capture_output=True)
        cups.add_queue("refusing")
        cups.run("cupsreject", "refusing")
        refused = subprocess.run([BINARY, *request, "--printer", "refusing"], env=cups.env(), capture_output=True)
        cups.stop()
        stopped = subprocess.run([BINARY, *request], env=cups.env(), capture_output=True)
        for result, message in ((missing, b"--print: no printer named 'nowhere'"),
                                (refused, b"--print: the printer 'refusing' refused the job: "),
                                (stopped, b"--print: cannot reach the print service at 127.0.0.1:"),
                                (stopped, b": the connection was refused; is CUPS running?\n")):
            with self.subTest(message=message):
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.count(b"\n"), 1)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stdout, b"")


class UsageTest(unittest.TestCase):
    def test_the_print_options_own_refusals(self):
        for arguments, message in (
                (["frets", "--scale", "25.5in", "--print", "--format", "svg"], b"--print: prints the PDF template"),
                (["frets", "--scale", "25.5in", "--print", "-o", "x.pdf"], b"--print: give --print or -o, not both"),
                (["frets", "--scale", "25.5in", "--print", "--copies", "0"], b"--copies: '0' is not a number of copies"),
                (["frets", "--scale", "25.5in", "--printer", "x"], b"--printer: is for --print"),
                (["frets", "--scale", "25.5in", "--print", "--paper", "board"],
                 b"--print: --paper board is one page the board's size, for a plotter or a print shop; write it with -o FILE"),
                (["calibrate", "--paper", "board"], b"--paper: 'board' is not letter, a4, legal or a3"),
                (["calibrate", "--paper", "b5"], b"--paper: 'b5' is not letter, a4, legal or a3"),
                (["calibrate", "--correction", "1.2"], b"--correction: '1.2' is not a factor from 0.9 to 1.1")):
            with self.subTest(arguments=arguments):
                result = subprocess.run([BINARY, *arguments], capture_output=True)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.count(b"\n"), 1)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
