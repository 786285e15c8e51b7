#!/usr/bin/env python3
"""The designer's server as a browser and an attacker meet it, on loopback inside a
network namespace of the test's own: the page and its answers, byte for byte those of
talvo frets; a wrong Host or a foreign page turned away; a request it cannot make a 400
with the command's refusal; an oversized body, a slow client, a thousand connections held
open, each refused or timed out while others are answered at once; 64 slow clients that
leave every other answer within 100 ms; more strings than a board refused at once; a Host
with anything past its port a 400; SIGTERM ends it with 0 and every connection closed,
within a second whatever it is doing; a second server on its port does not start; and
under strace it never writes a file."""
import http.client
import json
import os
import re
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

BINARY = os.path.realpath(sys.argv.pop(1))
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
WRITING_CALLS = "open,openat,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,truncate,link,linkat,symlink,symlinkat"


def frets(*arguments):
    return subprocess.run([BINARY, "frets", *arguments], capture_output=True)


class Designer:
    """talvo serve on a free port, under strace, stopped by the test."""

    def __init__(self, folder, traced, options=()):
        self.trace = os.path.join(folder, "strace.log") if traced else None
        tracer = ["strace", "-f", "-qq", "-e", "trace=" + WRITING_CALLS, "-o", self.trace] if traced else []
        # LeakSanitizer cannot work under ptrace: a sanitizer build checks its leaks untraced.
        environment = {**os.environ, "ASAN_OPTIONS": "detect_leaks=0"} if traced else None
        self.process = subprocess.Popen([*tracer, BINARY, "serve", "--port", "0", *options], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, env=environment)
        line = self.process.stdout.readline()
        found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not found:
            self.process.kill()
            raise AssertionError("no address: " + line + self.process.stderr.read())
        self.port = int(found.group(1))
        self.host = "127.0.0.1:%d" % self.port

    def ask(self, method, path, body=None, headers=None, timeout=10):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def post(self, path, fields):
        return self.ask("POST", path, urllib.parse.urlencode(fields))

    def stop(self):
        """SIGTERM to talvo itself (strace's child, where traced); strace then ends with its status."""
        if self.process.poll() is None and not self.trace:
            self.process.terminate()
        elif self.process.poll() is None:
            with open("/proc/%d/task/%d/children" % (self.process.pid, self.process.pid)) as children:
                for child in children.read().split():
                    os.kill(int(child), signal.SIGTERM)
        try:
            return self.process.wait(timeout=15)
        finally:
            self.process.stdout.close()
            self.process.stderr.close()


class ServerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="talvo-designer-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        # Each under strace but the one that checks how it ends, which a sanitizer build checks for leaks.
        self.designer = Designer(self.folder, traced=self._testMethodName != "test_sigterm_ends_it_with_0_and_every_connection_closed")
        self.addCleanup(self.designer.stop)

    def answered_at_once(self):
        started = time.monotonic()
        status, _, body = self.designer.ask("GET", "/options", timeout=5)
        self.assertEqual(status, 200)
        self.assertLess(time.monotonic() - started, 1.0)
        return json.loads(body)

    def test_the_page_and_the_outputs_are_the_commands(self):
        status, headers, page = self.designer.ask("GET", "/")
        self.assertEqual(status, 200)
        self.assertTrue(headers["Content-Type"].startswith("text/html"))
        self.assertIn(b'<script src="/designer.js"', page)
        self.assertNotIn(b"http", page.replace(b"http-equiv", b""))  # nothing from outside
        options = {option["name"]: option for option in self.answered_at_once()}
        self.assertEqual(options["nut-width"]["group"], "strings")
        self.assertTrue(options["string-spread"]["default"].startswith("36mm for six strings, 41mm for seven"))
        self.assertNotIn("output", options)
        board = {"scale": "25.5in", "strings": "6", "markers": "guitar", "tang": "0.58mm", "left-handed": "true"}
        words = ["--scale", "25.5in", "--strings", "6", "--markers", "guitar", "--tang", "0.58mm", "--left-handed"]
        for form in ["text", "csv", "json", "pdf", "svg", "dxf", "gcode", "dxf", "stl"]:
            with self.subTest(format=form):
                status, headers, body = self.designer.post("/output?format=" + form, board)
                self.assertEqual(status, 200, body)
                self.assertEqual(body, frets(*words, "--format", form).stdout)
                self.assertIn("attachment", headers["Content-Disposition"])
        # The STEP as the command writes it, but for the second its header was written in.
        status, headers, step = self.designer.post("/output?format=step", board)
        self.assertEqual((status, headers["Content-Type"]), (200, "model/step"))
        stamped = re.compile(rb"FILE_NAME\('[^']*','[^']*'")
        self.assertEqual(stamped.sub(b"", step), stamped.sub(b"", frets(*words, "--format", "step").stdout))
        design = os.path.join(self.folder, "board.toml")
        self.assertEqual(frets(*words, "-o", "/dev/null", "--save-design", design).returncode, 0)
        with open(design, "rb") as file:
            saved = file.read()
        self.assertEqual(self.designer.post("/output?format=design", board)[2], saved)
        status, _, fields = self.designer.ask("POST", "/design", saved)
        used = {"config": "chromatic", "frets": "24", "string-spread": "36mm", "bridge-spacing": "52mm",
                "overhang": "3.5mm,3.5mm,3.5mm,3.5mm", "marker-size": "6mm"}
        self.assertEqual((status, json.loads(fields)["fields"]), (200, {**board, **used}))  # the defaults it used, kept
        # Answers are never compressed, whatever the browser takes: on loopback brotli costs a frame's time.
        status, headers, body = self.designer.ask("POST", "/preview", urllib.parse.urlencode(board),
                                                  {"Accept-Encoding": "gzip, deflate, br, zstd"})
        self.assertEqual((status, headers.get("Content-Encoding")), (200, None))
        self.assertIn("view", json.loads(body))
        # A jig is a download's: the view stays the board's, the strip comes as the command writes it.
        jig = {**board, "jig": "index-strip"}
        status, _, body = self.designer.post("/preview", jig)
        self.assertEqual((status, json.loads(body)["view"]["outline"]), (200, json.loads(self.designer.post(
            "/preview", board)[2])["view"]["outline"]))
        status, _, strip = self.designer.post("/output?format=dxf", jig)
        self.assertEqual((status, strip), (200, frets(*words, "--jig", "index-strip", "--format", "dxf").stdout))

    def test_a_design_brings_its_files_or_is_refused(self):
        strings = os.path.join(SOURCE, "examples", "strings", "light-steel.csv")
        with open(strings) as file:
            text = file.read()
        design = 'talvo = 2\nscale = "25.5in"\nstring-set = "set.csv"\n'
        status, _, body = self.designer.ask("POST", "/design", design.encode())
        self.assertEqual((status, json.loads(body)["message"]), (400, "--string-set: the design names 'set.csv' but does "
                                                                     "not keep its text: choose the file in its field"))
        kept = design + "string-set-text = " + json.dumps(text) + "\n"
        status, _, body = self.designer.ask("POST", "/design", kept.encode())
        self.assertEqual((status, json.loads(body)["files"]), (200, {"string-set": {"name": "set.csv", "text": text}}))

    def test_a_request_it_cannot_make_is_a_400_with_the_refusal(self):
        cases = [
            ({"scale": "abc"}, "--scale", frets("--scale", "abc").stderr.decode().strip()[len("talvo: "):]),
            ({"scale": "25.5in", "strings": "19"}, "--strings", None),
            ({"scale": "25.5in", "output": "/tmp/x"}, "", "'output' is not an option of talvo frets"),
            ({"scale": "25.5in", "scala": "/etc/passwd"}, "--scala", None),
            ({"scale": "25.5in", "file:tuning": "x"}, "", None),
            ({"scale": "25.5in", "left-handed": "yes"}, "--left-handed", "--left-handed: takes true or false"),
            ({}, "--scale", None),
        ]
        for fields, option, message in cases:
            with self.subTest(fields=fields):
                status, headers, body = self.designer.post("/preview", fields)
                self.assertEqual(status, 400, body)
                refusal = json.loads(body)
                self.assertEqual(refusal["option"], option)
                if message:
                    self.assertEqual(refusal["message"], message)
        status, _, body = self.designer.post("/preview", {"scale": "25.5in", "scala": "/etc/passwd"})
        self.assertIn("did not come with the request", json.loads(body)["message"])
        status, _, body = self.designer.ask("POST", "/design", b"talvo = 1\nscale = \"25.5in\"\nbogus = 3\n")
        self.assertEqual((status, json.loads(body)["message"]),
                         (400, "--design: the design:3: 'bogus' is not an option a design keeps"))
        self.assertEqual(self.designer.post("/output?format=pdf", {"scale": "25.5in", "frets": "24", "paper": "board",
                                                                   "board-end": "bridge", "scale": "400in"})[0], 400)

    def test_only_its_own_address_and_its_own_page_are_answered(self):
        for headers in [{"Host": "evil.example:%d" % self.designer.port}, {"Host": "127.0.0.1:1"},
                        {"Origin": "http://evil.example"}]:
            with self.subTest(headers=headers):
                status, _, body = self.designer.ask("POST", "/preview", "scale=25.5in", headers)
                self.assertEqual(status, 403, body)
        for host in [self.designer.host, "localhost:%d" % self.designer.port]:
            status, _, _ = self.designer.ask("POST", "/preview", "scale=25.5in",
                                             {"Host": host, "Origin": "http://" + host})
            self.assertEqual(status, 200)

    def test_an_oversized_body_is_refused_and_others_answered(self):
        status, _, _ = self.designer.ask("POST", "/preview", b"scale=25.5in&x=" + b"a" * (4 << 20))
        self.assertEqual(status, 413)
        self.answered_at_once()

    def test_a_slow_client_is_timed_out_while_others_are_answered(self):
        slow = socket.create_connection(("127.0.0.1", self.designer.port))
        self.addCleanup(slow.close)
        started = time.monotonic()
        closed_after = None
        for byte in b"GET / HTTP/1.1\r\nHost: " + self.designer.host.encode() + b"\r\nX-Slow: " + b"a" * 40:
            try:
                slow.send(bytes([byte]))
            except OSError:
                closed_after = time.monotonic() - started
                break
            self.answered_at_once()
            slow.settimeout(1.0)
            try:
                if slow.recv(4096) == b"":
                    closed_after = time.monotonic() - started
                    break
            except socket.timeout:
                pass
        self.assertIsNotNone(closed_after, "the slow client was never cut off")
        self.assertLess(closed_after, 13)

    def test_a_thousand_connections_held_open_cost_the_others_nothing(self):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
        self.addCleanup(resource.setrlimit, resource.RLIMIT_NOFILE, (soft, hard))
        held = [socket.create_connection(("127.0.0.1", self.designer.port)) for _ in range(1000)]
        for connection in held:
            self.addCleanup(connection.close)
        for _ in range(5):
            self.answered_at_once()
        deadline = time.monotonic() + 10
        for connection in held:
            connection.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                self.assertEqual(connection.recv(1), b"", "a connection held open was never closed")
            except ConnectionResetError:
                pass  # closed past the most the server holds, as it came
        self.answered_at_once()

    def test_sigterm_ends_it_with_0_and_every_connection_closed(self):
        idle = socket.create_connection(("127.0.0.1", self.designer.port))
        self.addCleanup(idle.close)
        self.answered_at_once()
        started = time.monotonic()
        self.assertEqual(self.designer.stop(), 0)
        self.assertLess(time.monotonic() - started, 3)
        idle.settimeout(1)
        self.assertEqual(idle.recv(1), b"")

    def tearDown(self):
        self.designer.stop()
        if not self.designer.trace:
            return
        # Only calls that did something; dxflib's one writer opens a file named "" as it is
        # made, which fails (ENOENT): the server makes it once, not for each DXF.
        with open(self.designer.trace) as trace:
            lines = trace.readlines()
        self.assertLessEqual(sum(', "", O_' in line for line in lines), 1)
        # The solid's helper hands OpenCASCADE a file in memory and its chatter to the null
        # device: neither is a file on a disk.
        lines = [line for line in lines if '"/dev/null"' not in line and '"/proc/self/fd/' not in line]
        written = [line for line in lines if " = -1 " not in line and
                   (re.search(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC", line) or
                    re.search(r"\b(creat|rename\w*|unlink\w*|mkdir\w*|truncate|link\w*|symlink\w*)\(", line))]
        self.assertEqual(written, [], "the server touched files")


class BoundsTest(unittest.TestCase):
    """What no client can make the designer do, untraced, as strace would slow it: hold its
    workers by sending slowly, make it work out more than a board, or keep it from stopping."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="talvo-designer-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.designer = Designer(self.folder, traced=False)
        self.addCleanup(self.designer.stop)

    def test_the_timeouts_are_the_options_given(self):
        """A request that stops coming is closed at --request-timeout, a silent connection at
        --idle-timeout; each refused outside 1 to 600 seconds."""
        quick = Designer(self.folder, traced=False, options=("--idle-timeout", "1", "--request-timeout", "2"))
        self.addCleanup(quick.stop)
        head = b"POST /preview HTTP/1.1\r\nHost: " + quick.host.encode() + b"\r\nContent-Length: 100\r\n\r\n"
        for name, sent, least, most in (("silent", b"", 0.9, 1.8), ("half a request", head, 1.9, 2.8)):
            with self.subTest(name):
                connection = socket.create_connection(("127.0.0.1", quick.port))
                self.addCleanup(connection.close)
                connection.settimeout(10)
                started = time.monotonic()
                connection.sendall(sent)
                self.assertEqual(connection.recv(1), b"")  # closed, with nothing said
                self.assertTrue(least <= time.monotonic() - started <= most, time.monotonic() - started)
        for option, value in (("--idle-timeout", "0"), ("--request-timeout", "601"), ("--request-timeout", "5s")):
            with self.subTest(option=option, value=value):
                refused = subprocess.run([BINARY, "serve", "--port", "0", option, value], capture_output=True, text=True)
                self.assertEqual((refused.returncode, refused.stdout), (2, ""))
                self.assertEqual(refused.stderr, f"talvo: {option}: '{value}' is not a number of seconds from 1 to 600\n")

    def timed_post(self, body, headers=None):
        started = time.monotonic()
        status, _, answer = self.designer.ask("POST", "/preview", body, headers)
        return status, answer, time.monotonic() - started

    def test_sixty_four_slow_clients_leave_the_good_answers_within_100_ms(self):
        request = b"POST /preview HTTP/1.1\r\nHost: " + self.designer.host.encode() + b"\r\nContent-Length: 100\r\n\r\n"
        slow = [socket.create_connection(("127.0.0.1", self.designer.port)) for _ in range(64)]
        for connection in slow:
            self.addCleanup(connection.close)
        stop = threading.Event()

        def a_byte_a_second():
            for byte in request * 2:
                for connection in slow:
                    try:
                        connection.send(bytes([byte]))
                    except OSError:
                        pass
                if stop.wait(1.0):
                    return

        sender = threading.Thread(target=a_byte_a_second)
        sender.start()
        try:
            times = []
            ending = time.monotonic() + 12  # past the request timeout (10 s), which cuts the slow clients off
            while time.monotonic() < ending:
                status, _, took = self.timed_post("scale=25.5in&strings=6")
                self.assertEqual(status, 200)
                times.append(took)
                time.sleep(0.1)
        finally:
            stop.set()
            sender.join()
        # A server that waited on a slow client would answer in a second or more, as they send a
        # byte a second, and would do so again and again; a loaded machine may pause one answer.
        times.sort()
        self.assertLess(times[len(times) * 19 // 20], 0.1, times[-5:])
        self.assertLess(times[-1], 1.0)

    def test_more_strings_than_a_board_is_refused_at_once(self):
        for fields in ({"tuning": ",".join(["E2"] * 19)}, {"gauges": ",".join(["0.010in"] * 19)}, {"strings": "19"},
                       {"tuning": ",".join(["E2"] * 200000)}):
            with self.subTest(fields={name: value[:20] for name, value in fields.items()}):
                # The quickest of three: a loaded machine may pause any one answer, but a server
                # that built the board before refusing it is slow every time.
                tries = [self.timed_post(urllib.parse.urlencode({"scale": "25.5in", **fields})) for _ in range(3)]
                for status, answer, _ in tries:
                    self.assertEqual(status, 400, answer[:200])
                    self.assertLess(len(answer), 400)
                    self.assertRegex(json.loads(answer)["message"], r"(strings at most|from 1 to 18)")
                self.assertLess(min(took for _, _, took in tries), 0.1)

    def test_a_host_with_anything_past_its_port_is_a_400(self):
        for host in (self.designer.host + "\0", self.designer.host + " ", self.designer.host + " x",
                     self.designer.host + "\t"):
            with self.subTest(host=host):
                connection = socket.create_connection(("127.0.0.1", self.designer.port), timeout=5)
                self.addCleanup(connection.close)
                connection.sendall(b"GET /options HTTP/1.1\r\nHost: " + host.encode() + b"\r\n\r\n")
                self.assertTrue(connection.recv(4096).startswith(b"HTTP/1.1 400 "))
        status, _, _ = self.designer.ask("GET", "/options", headers={"Host": self.designer.host})
        self.assertEqual(status, 200)

    def test_sigterm_stops_it_within_a_second_while_an_answer_waits_on_its_client(self):
        # Large answers, asked for at once, to a client that reads none of them: the worker
        # waits on the full socket for the deadline of 10 s.
        fields = urllib.parse.urlencode({"scale": "648mm", "frets": "240", "divisions": "144", "strings": "18",
                                         "tuning": ",".join(str(37 * string) for string in range(18)),
                                         "string-spread": "150mm", "bridge-spacing": "200mm"}).encode()
        stuck = socket.socket()
        stuck.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        stuck.connect(("127.0.0.1", self.designer.port))
        self.addCleanup(stuck.close)
        stuck.sendall(8 * (b"POST /output?format=json HTTP/1.1\r\nHost: " + self.designer.host.encode() +
                           b"\r\nContent-Length: " + str(len(fields)).encode() + b"\r\n\r\n" + fields))
        time.sleep(1)
        started = time.monotonic()
        self.assertEqual(self.designer.stop(), 0)
        self.assertLess(time.monotonic() - started, 1.5)

    def test_a_second_designer_on_a_port_in_use_does_not_start(self):
        second = subprocess.run([BINARY, "serve", "--port", str(self.designer.port)], capture_output=True, text=True,
                                timeout=10)
        self.assertEqual(second.returncode, 1)
        self.assertEqual(second.stderr, "talvo: serve: cannot listen on 127.0.0.1 port %d: the port is in use: give "
                                        "another --port, or 0 for any free one\n" % self.designer.port)


class StartTest(unittest.TestCase):
    def test_its_options_and_where_it_cannot_listen(self):
        cases = [(["--port", "x"], 2, "talvo: --port: 'x' is not a port: give 1 to 65535, or 0 for any free one\n"),
                 (["--port", "65536"], 2, None), (["--address", "a b"], 2, None), (["--bogus"], 2, None)]
        for arguments, status, message in cases:
            with self.subTest(arguments=arguments):
                run = subprocess.run([BINARY, "serve", *arguments], capture_output=True, text=True, timeout=10)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
                if message:
                    self.assertEqual(run.stderr, message)
        taken = socket.socket()
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        self.addCleanup(taken.close)
        run = subprocess.run([BINARY, "serve", "--port", str(taken.getsockname()[1])], capture_output=True, text=True,
                             timeout=10)
        self.assertEqual(run.returncode, 1)
        self.assertRegex(run.stderr, r"^talvo: serve: cannot listen on 127\.0\.0\.1 port \d+: the port is in use: "
                                     r"give another --port, or 0 for any free one\n$")

    def test_past_loopback_it_warns(self):
        server = subprocess.Popen([BINARY, "serve", "--port", "0", "--address", "0.0.0.0"], stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        try:
            self.assertIn("http://0.0.0.0:", server.stdout.readline())
        finally:
            server.terminate()
            self.assertEqual(server.wait(timeout=10), 0)
            self.assertIn("talvo: warning: --address 0.0.0.0: the designer answers any machine", server.stderr.read())
            server.stdout.close()
            server.stderr.close()


if __name__ == "__main__":
    if os.environ.get("TALVO_IN_NAMESPACE") != "1":  # on loopback only, in a network namespace of its own
        os.environ["TALVO_IN_NAMESPACE"] = "1"
        command = 'ip link set lo up && exec "$0" "$@"'
        os.execvp("unshare", ["unshare", "--net", "sh", "-c", command, sys.executable, os.path.realpath(__file__), BINARY,
                              *sys.argv[1:]])
    unittest.main()
