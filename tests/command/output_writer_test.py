#!/usr/bin/env python3
"""`talvo frets -o` on every kind of target, as root, in a private mount and PID namespace
with its own /dev (a tmpfs with nodes made by mknod) and /proc, and tmpfs folders of its
own, tiny ones for a full disk: nothing of the machine's devices or folders is touched,
and every mount ends with the namespace whatever happens."""
import os
import pwd
import random
import resource
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

BINARY = os.path.realpath(sys.argv[1])
INSIDE = len(sys.argv) > 3 and sys.argv[2] == "--inside"
ROOM = sys.argv[3] if INSIDE else None  # an empty folder, on which the tests' own tmpfs goes
TABLE = ["frets", "--scale", "25.5in", "--format", "csv"]
# A template big enough that a signal can land while it is being made and written.
LARGE = ["frets", "--scale", "9000mm", "--frets", "40", "--kerf", "0.5mm", "--format", "pdf"]


def mount(*arguments):
    subprocess.run(["mount", *arguments], check=True)


def own_devices_and_proc():
    mount("-t", "tmpfs", "-o", "nosuid,mode=0755,size=1m", "devices", "/dev")
    for name, major, minor in (("null", 1, 3), ("zero", 1, 5), ("full", 1, 7), ("urandom", 1, 9)):
        os.mknod(f"/dev/{name}", 0o666 | stat.S_IFCHR, os.makedev(major, minor))
    for name, target in (("fd", "/proc/self/fd"), ("stdin", "/proc/self/fd/0"), ("stdout", "/proc/self/fd/1"),
                         ("stderr", "/proc/self/fd/2")):
        os.symlink(target, f"/dev/{name}")
    mount("-t", "proc", "-o", "nosuid,nodev,noexec", "proc", "/proc")
    mount("-t", "tmpfs", "-o", "size=256m,mode=0755", "writer-tests", ROOM)  # every folder below is the test's

def talvo(*arguments, **options):
    """The command, its standard error without the warning that a 9 m scale is no instrument's."""
    result = subprocess.run([BINARY, *arguments], capture_output=True, **options)
    result.stderr = b"".join(line for line in result.stderr.splitlines(keepends=True)
                             if not line.startswith(b"talvo: warning: --scale 9000mm"))
    return result


def expected_table():
    return talvo(*TABLE).stdout


def folder_of_its_own(size="16m"):
    folder = tempfile.mkdtemp(prefix="talvo-writer-", dir=ROOM)
    mount("-t", "tmpfs", "-o", f"size={size},mode=0755", "writer-test", folder)
    return folder


class DevicesAndOpenFilesTest(unittest.TestCase):
    def test_a_device_is_written_in_place_never_replaced(self):
        before = os.stat("/dev/null")
        self.assertEqual(talvo(*TABLE, "-o", "/dev/null").returncode, 0)
        after = os.stat("/dev/null")
        self.assertTrue(stat.S_ISCHR(after.st_mode))
        self.assertEqual((after.st_ino, after.st_rdev), (before.st_ino, before.st_rdev))
        full = talvo(*TABLE, "-o", "/dev/full")
        self.assertEqual((full.returncode, full.stderr), (1, b"talvo: /dev/full: No space left on device\n"))
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/full").st_mode))
        self.assertEqual(sorted(os.listdir("/dev")), sorted(["null", "zero", "full", "urandom", "fd", "stdin", "stdout",
                                                             "stderr"]))

    def test_standard_output_by_its_names_is_the_open_file_itself(self):
        folder = folder_of_its_own()
        for name in ("/dev/stdout", "/proc/self/fd/1"):
            with self.subTest(name=name):
                path = os.path.join(folder, "redirected.csv")
                with open(path, "wb") as redirected:
                    redirected.write(b"old bytes, longer than nothing" * 100)
                    inode = os.fstat(redirected.fileno()).st_ino
                    redirected.seek(0)
                    result = subprocess.run([BINARY, *TABLE, "-o", name], stdout=redirected, stderr=subprocess.PIPE)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(os.stat(path).st_ino, inode)
                with open(path, "rb") as written:
                    self.assertEqual(written.read(), expected_table())
        piped = subprocess.run([BINARY, *TABLE, "-o", "/dev/stdout"], capture_output=True)
        self.assertEqual((piped.returncode, piped.stdout), (0, expected_table()))

    def test_a_fifo_and_a_process_substitution_reach_their_readers(self):
        folder = folder_of_its_own()
        fifo = os.path.join(folder, "fifo")
        os.mkfifo(fifo)
        received = []

        def read_all():
            with open(fifo, "rb") as stream:
                received.append(stream.read())

        reader = threading.Thread(target=read_all, daemon=True)
        reader.start()
        result = talvo(*TABLE, "-o", fifo)
        if result.returncode != 0:
            os.close(os.open(fifo, os.O_WRONLY))  # lets the reader go
        self.assertEqual(result.returncode, 0, result.stderr)
        reader.join(10)
        self.assertEqual(received, [expected_table()])
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
        out = os.path.join(folder, "substituted.csv")
        subprocess.run(["bash", "-c", f"'{BINARY}' {' '.join(TABLE)} -o >(cat > '{out}'); wait"], check=True)
        deadline = time.monotonic() + 10
        while (not os.path.exists(out) or os.path.getsize(out) < len(expected_table())) and time.monotonic() < deadline:
            time.sleep(0.01)
        with open(out, "rb") as written:
            self.assertEqual(written.read(), expected_table())

    def test_a_socket_is_refused_and_left_as_it_is(self):
        folder = folder_of_its_own()
        path = os.path.join(folder, "socket")
        listener = socket.socket(socket.AF_UNIX)
        listener.bind(path)
        result = talvo(*TABLE, "-o", path)
        listener.close()
        self.assertEqual((result.returncode, result.stderr), (1, f"talvo: {path}: No such device or address\n".encode()))
        self.assertTrue(stat.S_ISSOCK(os.stat(path).st_mode))


class RegularFilesTest(unittest.TestCase):
    def setUp(self):
        self.folder = folder_of_its_own()

    def path(self, name):
        return os.path.join(self.folder, name)

    def existing(self, name, content=b"old\n", mode=0o644):
        with open(self.path(name), "wb") as file:
            file.write(content)
        os.chmod(self.path(name), mode)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as file:
            return file.read()

    def test_a_symlink_is_followed_and_stays_a_link(self):
        os.mkdir(self.path("real"))
        target = self.existing("real/frets.csv")
        os.symlink("real/frets.csv", self.path("link"))
        os.symlink("real/absent.csv", self.path("dangling"))
        for link in ("link", "dangling"):
            self.assertEqual(talvo(*TABLE, "-o", self.path(link)).returncode, 0)
            self.assertTrue(os.path.islink(self.path(link)))
        self.assertEqual(self.read("real/frets.csv"), expected_table())
        self.assertEqual(self.read("real/absent.csv"), expected_table())
        self.assertEqual(sorted(os.listdir(self.path("real"))), ["absent.csv", "frets.csv"])
        self.assertEqual(os.readlink(self.path("link")), "real/frets.csv")
        self.assertNotEqual(target, None)

    def test_the_replaced_file_keeps_its_mode_owner_and_group(self):
        self.existing("private.csv", mode=0o600)
        os.chown(self.path("private.csv"), 1234, 5678)
        self.assertEqual(talvo(*TABLE, "-o", self.path("private.csv")).returncode, 0)
        status = os.stat(self.path("private.csv"))
        self.assertEqual((stat.S_IMODE(status.st_mode), status.st_uid, status.st_gid), (0o600, 1234, 5678))
        self.assertEqual(self.read("private.csv"), expected_table())
        self.assertEqual(os.listdir(self.folder), ["private.csv"])

    def test_a_file_with_other_hard_links_is_written_in_place_so_they_agree(self):
        self.existing("a.csv", content=b"old, and longer than the new table will be\n" * 200)
        os.link(self.path("a.csv"), self.path("b.csv"))
        self.assertEqual(talvo(*TABLE, "-o", self.path("a.csv")).returncode, 0)
        self.assertEqual(self.read("b.csv"), expected_table())
        self.assertEqual(os.stat(self.path("a.csv")).st_ino, os.stat(self.path("b.csv")).st_ino)
        self.assertEqual(os.stat(self.path("a.csv")).st_nlink, 2)

    def test_a_hard_linked_file_on_a_full_disk_keeps_its_old_bytes(self):
        old = bytes(range(256)) * 16
        tiny = folder_of_its_own(size="64k")
        with open(os.path.join(tiny, "a.pdf"), "wb") as file:
            file.write(old)
        os.link(os.path.join(tiny, "a.pdf"), os.path.join(tiny, "b.pdf"))
        full = talvo(*LARGE, "-o", os.path.join(tiny, "a.pdf"))
        self.assertEqual((full.returncode, full.stderr), (1, f"talvo: {tiny}/a.pdf: No space left on device\n".encode()))
        for name in ("a.pdf", "b.pdf"):
            with open(os.path.join(tiny, name), "rb") as kept:
                self.assertEqual(kept.read(), old)

    def test_a_file_its_user_may_not_write_is_left_as_cp_leaves_it(self):
        os.chmod(self.folder, 0o777)
        self.existing("kept.csv", content=b"old\n", mode=0o444)
        nobody = pwd.getpwnam("nobody")
        os.chown(self.path("kept.csv"), nobody.pw_uid, nobody.pw_gid)
        as_nobody = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups", BINARY]
        result = subprocess.run([*as_nobody, *TABLE, "-o", self.path("kept.csv")], capture_output=True)
        self.assertEqual((result.returncode, result.stderr), (1, f"talvo: {self.path('kept.csv')}: Permission denied\n".encode()))
        self.assertEqual(self.read("kept.csv"), b"old\n")
        self.assertEqual(os.listdir(self.folder), ["kept.csv"])
        self.assertEqual(talvo(*TABLE, "-o", self.path("kept.csv")).returncode, 0)  # root may, as with cp
        self.assertEqual(self.read("kept.csv"), expected_table())

    def test_names_that_cannot_be_written_say_why_and_leave_everything(self):
        os.mkdir(self.path("folder"))
        cases = [("", "talvo: -o: the file's name is empty"),
                 (self.path("folder"), f"talvo: {self.path('folder')}: Is a directory"),
                 (self.path("missing/frets.csv"), f"talvo: {self.path('missing/frets.csv')}: No such file or directory"),
                 (self.path("x" * 256), f"talvo: {self.path('x' * 256)}: File name too long")]
        for name, message in cases:
            with self.subTest(name=name[-20:]):
                result = talvo(*TABLE, "-o", name)
                self.assertEqual((result.returncode, result.stderr), (1, (message + "\n").encode()))
        self.assertEqual(talvo(*TABLE, "-o", self.path("y" * 255)).returncode, 0)
        self.assertEqual(sorted(os.listdir(self.folder)), ["folder", "y" * 255])

    def test_a_full_disk_a_read_only_folder_and_a_size_limit_keep_the_old_file_byte_for_byte(self):
        old = bytes(range(256)) * 16
        tiny = folder_of_its_own(size="64k")
        with open(os.path.join(tiny, "t.pdf"), "wb") as file:
            file.write(old)
        full = talvo(*LARGE, "-o", os.path.join(tiny, "t.pdf"))
        read_only = folder_of_its_own()
        with open(os.path.join(read_only, "t.pdf"), "wb") as file:
            file.write(old)
        mount("-o", "remount,ro", read_only)
        refused = talvo(*LARGE, "-o", os.path.join(read_only, "t.pdf"))
        limited_folder = folder_of_its_own()
        with open(os.path.join(limited_folder, "t.pdf"), "wb") as file:
            file.write(old)
        limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (16384, 16384))
        limited = talvo(*LARGE, "-o", os.path.join(limited_folder, "t.pdf"), preexec_fn=limit)
        for folder, result, reason in ((tiny, full, "No space left on device"), (read_only, refused, "Read-only file system"),
                                       (limited_folder, limited, "File too large")):
            with self.subTest(reason=reason):
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, f"talvo: {folder}/t.pdf: {reason}\n".encode())
                self.assertEqual(os.listdir(folder), ["t.pdf"])
                with open(os.path.join(folder, "t.pdf"), "rb") as kept:
                    self.assertEqual(kept.read(), old)


class EndingSignalsTest(unittest.TestCase):
    def test_no_temporary_file_is_left_whenever_an_ending_signal_comes(self):
        folder = folder_of_its_own(size="64m")
        target = os.path.join(folder, "t.pdf")
        whole = talvo(*LARGE).stdout
        started = time.monotonic()
        talvo(*LARGE, "-o", target)
        duration = time.monotonic() - started
        generator = random.Random(20)
        for attempt in range(120):
            ending = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGKILL)[attempt % 4]
            fresh = ending == signal.SIGKILL  # an unnamed file leaves nothing even then
            if fresh and os.path.exists(target):
                os.remove(target)
            elif not fresh:
                with open(target, "wb") as file:
                    file.write(b"old")
            process = subprocess.Popen([BINARY, *LARGE, "-o", target], stderr=subprocess.DEVNULL)
            time.sleep(generator.uniform(0, duration * 1.2))
            process.send_signal(ending)
            process.wait()
            with self.subTest(attempt=attempt, signal=ending.name):
                left = os.listdir(folder)
                self.assertIn(left, ([], ["t.pdf"]) if fresh else (["t.pdf"],))
                if left:
                    with open(target, "rb") as file:
                        self.assertIn(file.read(), (b"old", whole))


class TheDesignWithItsOutputTest(unittest.TestCase):
    """--save-design beside -o: the two files of one request, or of none."""

    def pair(self, folder):
        names = sorted(os.listdir(folder))
        contents = []
        for name in ("t.pdf", "t.toml"):
            with open(os.path.join(folder, name), "rb") as file:
                contents.append(file.read())
        return names, tuple(contents)

    def test_a_full_disk_leaves_neither_new_file(self):
        for output_on_full, design_on_full in ((True, True), (False, True), (True, False)):
            with self.subTest(output_on_full=output_on_full, design_on_full=design_on_full):
                full, roomy = folder_of_its_own(size="64k"), folder_of_its_own()
                output = os.path.join(full if output_on_full else roomy, "t.pdf")
                design = os.path.join(full if design_on_full else roomy, "t.toml")
                for path in (output, design):
                    with open(path, "wb") as file:
                        file.write(b"old")
                filler = os.open(os.path.join(full, "filler"), os.O_WRONLY | os.O_CREAT)  # the disk full to its last block
                try:
                    while True:
                        os.write(filler, b"\0" * 512)
                except OSError:
                    os.close(filler)
                result = talvo(*LARGE, "-o", output, "--save-design", design)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(b"No space left on device", result.stderr)
                for path in (output, design):
                    with open(path, "rb") as file:
                        self.assertEqual(file.read(), b"old")
                self.assertEqual(sorted(os.listdir(full) + os.listdir(roomy)),
                                 sorted(["t.pdf", "t.toml", "filler"]))

    def test_a_kill_leaves_the_two_files_of_one_request(self):
        folder = folder_of_its_own(size="64m")
        output, design = os.path.join(folder, "t.pdf"), os.path.join(folder, "t.toml")
        talvo(*LARGE, "-o", output, "--save-design", design)
        new = self.pair(folder)[1]
        durations = []
        for _ in range(5):
            started = time.monotonic()
            talvo(*LARGE, "-o", output, "--save-design", design)
            durations.append(time.monotonic() - started)
        duration = sorted(durations)[2]
        generator = random.Random(42)
        # The kills land late in the run, where the files are put in place: two writes one
        # after the other met 1 kill in 70 there with a new output and an old design.
        for attempt in range(400):
            ending = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT)[attempt % 4]
            for path in (output, design):
                with open(path, "wb") as file:
                    file.write(b"old")
            process = subprocess.Popen([BINARY, *LARGE, "-o", output, "--save-design", design], stderr=subprocess.DEVNULL)
            time.sleep(generator.uniform(duration * 0.6, duration))
            process.send_signal(ending)
            process.wait()
            with self.subTest(attempt=attempt, signal=ending.name):
                names, contents = self.pair(folder)
                self.assertEqual(names, ["t.pdf", "t.toml"])
                self.assertIn(contents, ((b"old", b"old"), new))


class IgnoredSignalsTest(unittest.TestCase):
    def test_a_signal_ignored_at_the_start_stays_ignored_through_the_write(self):
        folder = folder_of_its_own(size="64m")
        target = os.path.join(folder, "t.pdf")
        whole = talvo(*LARGE).stdout
        ignore = lambda: [signal.signal(ending, signal.SIG_IGN) for ending in (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT)]
        for ending in (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(signal=ending.name):
                process = subprocess.Popen([BINARY, *LARGE, "-o", target], stderr=subprocess.DEVNULL, preexec_fn=ignore)
                for _ in range(50):
                    if process.poll() is not None:
                        break
                    process.send_signal(ending)
                    time.sleep(0.002)
                self.assertEqual(process.wait(), 0)
                with open(target, "rb") as file:
                    self.assertEqual(file.read(), whole)


def in_the_namespace():
    own_devices_and_proc()
    program = unittest.main(argv=[sys.argv[0]], verbosity=1, exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    if INSIDE:
        sys.exit(in_the_namespace())
    if os.geteuid() != 0:
        print("skipped: the writer's cases need root, for their own mount namespace")
        sys.exit(77)
    room = tempfile.mkdtemp(prefix="talvo-writer-tests-")
    try:
        status = subprocess.run(["unshare", "--mount", "--pid", "--fork", "--propagation", "private", "--kill-child",
                                 sys.executable, os.path.realpath(__file__), BINARY, "--inside", room]).returncode
    finally:
        os.rmdir(room)  # the tmpfs on it ended with the namespace
    sys.exit(status)
