#!/usr/bin/env python3
"""The Windows door end to end under Wine: the built tevoran.exe started alone, as a sysop or a
caller would meet it.

  local   the door in local mode (DORINFO1.DEF names COM0) in tmux: the main menu shows, and
          Q then Y end it with exit status 0.
  com1    a caller on COM1: the prefix's dosdevices/com1 links to a pseudo-terminal's slave, this
          script holds the master as the caller, reads the main menu, plays a round of a short
          course (a stroke a hole, each rolled to its end and sunk, the next hole drawn), then
          quits from the menu with exit status 0.

Wine's console shifts drawn rows (it counts escape sequences as printed columns), so the tmux
test looks for words anywhere in the pane. A pty has no modem lines: the Windows line takes that
as a line always open.

    tests/e2e/wine_door_e2e.py build/cross-win64

Needs tmux, Wine, and the build's own Wine prefix (build/cross-win64/wine, made by
cmake/wine-run.sh). Prints "N passed, N failed"; exits non-zero when a test failed.
"""
import os
import selectors
import shutil
import subprocess
import sys
import tempfile
import termios
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "load"))
import many_nodes  # noqa: E402  (its straight fairways)

STEP_TIMEOUT = 30.0  # seconds for any one screen to come (Wine's first start is the slowest)


class Failure(Exception):
    pass


def write(directory, name, text):
    with open(os.path.join(directory, name), "w", newline="") as f:
        f.write(text)


def write_node(directory, port, speed):
    """Node 1's configuration and its DORINFO1.DEF, as tests/harness/door_session.cpp writes
    them: `port` COM0 is local mode."""
    write(directory, "tevoran1.cfg",
          "COM1\r\nNO\r\n1 DORINFO1.DEF\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\nWine BBS\r\n")
    write(directory, "DORINFO1.DEF",
          f"THE TEST BOARD\r\nSYSOP\r\nPERSON\r\n{port}\r\n{speed} BAUD,N,8,1\r\n0\r\n"
          "Wine\r\nCaller\r\nSPRINGFIELD\r\n1\r\n100\r\n60\r\n")


def write_course(directory):
    """Course 1, nine straight fairways, as tests/load/many_nodes.py plays them."""
    for hole in range(1, 10):
        write(directory, f"course1.00{hole}", many_nodes.hole_file(1, hole, "Wine Links"))
    write(directory, "Course1.dat", "Wine Links\r\n")
    write(directory, "delay.dat", "30,200\r\n" * 8)


class Wine:
    def __init__(self, build):
        self.exe = os.path.join(build, "tevoran.exe")
        self.prefix = os.path.join(build, "wine")
        if not os.path.isfile(self.exe):
            raise SystemExit(f"wine_door_e2e: no {self.exe}: build the Windows door first")
        if not os.path.isfile(os.path.join(self.prefix, "system.reg")):
            raise SystemExit(f"wine_door_e2e: no Wine prefix {self.prefix}: "
                             "cmake/wine-run.sh makes it")
        self.environment = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                                WINEDLLOVERRIDES="mscoree,mshtml=")


def test_local(wine, directory):
    write_node(directory, "COM0", "0")
    # A tmux server of its own, its socket in the test's directory (removed with it).
    tmux = ["tmux", "-S", os.path.join(directory, "tmux")]
    exit_file = os.path.join(directory, "exit-code")
    command = (f"WINEPREFIX='{wine.prefix}' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' "
               f"wine '{wine.exe}' 1; echo $? > exit-code.new; mv exit-code.new exit-code")

    def pane():
        return subprocess.run(tmux + ["capture-pane", "-p", "-t", "door"], capture_output=True,
                              text=True, timeout=10).stdout

    def wait_for(text):
        until = time.monotonic() + STEP_TIMEOUT
        while time.monotonic() < until:
            shown = pane()
            # A row wraps at whatever column Wine shifts it to: the rows joined are looked at too.
            if text in shown or text in shown.replace("\n", ""):
                return
            time.sleep(0.2)
        raise Failure(f"local: {text!r} never showed in tmux; the pane:\n{pane()}")

    subprocess.run(tmux + ["-f", "/dev/null", "new-session", "-d", "-s", "door", "-x", "80",
                           "-y", "25", "-c", directory, command], check=True, timeout=10)
    try:
        wait_for("Please select")
        wait_for("Time Remaining:")  # the sysop's status bar
        subprocess.run(tmux + ["send-keys", "-t", "door", "Q"], check=True, timeout=10)
        wait_for("want to Quit [Y/n]")  # its start may be drawn over
        subprocess.run(tmux + ["send-keys", "-t", "door", "Y"], check=True, timeout=10)
        until = time.monotonic() + STEP_TIMEOUT
        while not os.path.exists(exit_file):
            if time.monotonic() > until:
                raise Failure(f"local: the door did not end after Q, Y; the pane:\n{pane()}")
            time.sleep(0.2)
        code = open(exit_file).read().strip()
        if code != "0":
            raise Failure(f"local: the door ended with exit status {code}, not 0")
    finally:
        subprocess.run(tmux + ["kill-server"], capture_output=True, timeout=10)


class Caller:
    """The caller's end of COM1: the master of a pseudo-terminal."""

    def __init__(self, master):
        self.master = master
        self.received = b""
        self.seen = 0
        self.selector = selectors.DefaultSelector()
        self.selector.register(master, selectors.EVENT_READ)

    def read_until(self, wanted, what):
        until = time.monotonic() + STEP_TIMEOUT
        while True:
            at = self.received.find(wanted, self.seen)
            if at >= 0:
                self.seen = at + len(wanted)
                return
            left = until - time.monotonic()
            if left <= 0:
                raise Failure(f"com1: {what} ({wanted!r}) never came; the last bytes received: "
                              f"{self.received[-300:]!r}")
            if self.selector.select(timeout=min(left, 0.5)):
                try:
                    data = os.read(self.master, 65536)
                except OSError:  # EIO: nobody holds the slave at this moment
                    data = b""
                if data:
                    self.received += data
                else:
                    time.sleep(0.05)

    def send(self, keys):
        os.write(self.master, keys)


def test_com1(wine, directory):
    write_node(directory, "COM1", "38400")
    write_course(directory)
    master, slave = os.openpty()
    tty.setraw(slave)
    link = os.path.join(wine.prefix, "dosdevices", "com1")
    previous = os.readlink(link) if os.path.islink(link) else None
    door = None
    # Wine's mount manager sets dosdevices/com1 back to a serial port of the host as the prefix's
    # services start: the server is kept up, and the services started, before the link is made.
    subprocess.run(["wineserver", "--wait"], env=wine.environment, timeout=60)  # the last test's
    subprocess.run(["wineserver", "-p"], env=wine.environment, check=True, timeout=30,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wine", "cmd", "/c", "exit"], env=wine.environment, timeout=60,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.ttyname(slave), link)
        errors_path = os.path.join(directory, "wine-stderr")
        with open(errors_path, "wb") as errors:  # a file: a pipe nobody reads could fill
            door = subprocess.Popen(["wine", wine.exe, "1"], cwd=directory,
                                    env=wine.environment, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=errors)
        caller = Caller(master)
        caller.read_until(b"Please select", "the main menu")
        caller.send(b"p")
        caller.read_until(b"Please Select a Course Number:", "the course prompt")
        caller.send(b"1")
        for hole in range(1, 10):
            # The panel's hole number comes as the hole is drawn: the ball's roll on the hole
            # before has ended (sunk). Aim right, start the strength bar, stop it.
            caller.read_until(b"\x1b[21;64H%d" % hole, f"hole {hole}'s panel")
            caller.send(b"6")
            caller.send(b" ")
            caller.send(b" ")
        caller.read_until(b"\x1b[5;40HWine Links", "the scorecard after the round")
        caller.send(b"\r")
        caller.read_until(b"Please select", "the main menu after the round")
        caller.send(b"q")
        caller.read_until(b"Are You Sure you want to Quit", "the quit question")
        caller.send(b"y")
        try:
            code = door.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("com1: the door did not end after Q, Y")
        if code != 0:
            raise Failure(f"com1: the door ended with exit status {code}, not 0; "
                          f"stderr: {open(errors_path, 'rb').read()[-500:]!r}")
        records = open(os.path.join(directory, "Course1.dat"), "rb").read()
        if b"Wine Caller" not in records:
            raise Failure(f"com1: the round is not in Course1.dat: {records!r}")
    finally:
        if door is not None and door.poll() is None:
            door.kill()
            door.wait(timeout=10)
        os.remove(link)
        if previous is not None:
            os.symlink(previous, link)
        os.close(master)
        os.close(slave)
        # The server kept up above, and whatever of this prefix is left, ended.
        subprocess.run(["wineserver", "-k"], env=wine.environment, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/cross-win64")
    wine = Wine(build)
    if shutil.which("tmux") is None:
        raise SystemExit("wine_door_e2e: tmux is missing (scripts/install-missing.sh installs it)")
    passed = failed = 0
    for name, test in (("local", test_local), ("com1", test_com1)):
        directory = tempfile.mkdtemp(prefix="tevoran-wine-")
        started = time.monotonic()
        try:
            test(wine, directory)
            passed += 1
            print(f"wine_door_e2e {name}: passed in {time.monotonic() - started:.1f} s")
        except Failure as failure:
            failed += 1
            print(f"wine_door_e2e {name}: FAILED in {time.monotonic() - started:.1f} s: {failure}")
        finally:
            shutil.rmtree(directory, ignore_errors=True)
    # The prefix's wineserver outlives its last program by a few seconds: wait it out, so that
    # nothing of the run is left behind.
    subprocess.run(["wineserver", "--wait"], env=wine.environment, timeout=60)
    print(f"wine_door_e2e: {passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
