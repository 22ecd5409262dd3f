#!/usr/bin/env python3
"""Many nodes at once: N `tevoran` processes in one game directory, each with its own caller on a
telnet socket handed over through DOOR32.SYS, every caller playing a round of a short course by
script, spread over the nine courses so that every record file can keep all of its games.

Checks that every game is in its record file, every record file is well formed, no process
hangs, and reports the CPU each node used idle and playing.

    tests/load/many_nodes.py build/tevoran [--nodes 50] [--bar-delay 200] [--idle 10]
"""
import argparse
import os
import re
import selectors
import shutil
import socket
import subprocess
import sys
import tempfile
import time

IAC = 0xFF
COURSES = 9
GRID_COLUMNS, GRID_ROWS = 48, 18


def hole_file(course, hole, name=None):
    """A straight fairway: the pad, the ball one cell left of its right end, the cup two cells
    on, so a short stroke to the right sinks it. The course's name is `name`, or "Load Links"
    and its number."""
    rows = []
    for r in range(GRID_ROWS):
        cells = ["GR"] * GRID_COLUMNS
        if r == 8:
            cells[20], cells[21], cells[23] = "SP", "SP", "HO"
        rows.append("".join(cells))
    header = f"{name or f'Load Links {course}'}:{course}:{hole}:2"
    return "\r\n".join([header] + rows) + "\r\n"


def write_game(directory, bar_delay, nodes):
    for course in range(1, COURSES + 1):
        for hole in range(1, 10):
            with open(os.path.join(directory, f"course{course}.00{hole}"), "w", newline="") as f:
                f.write(hole_file(course, hole))
        with open(os.path.join(directory, f"Course{course}.dat"), "w", newline="") as f:
            f.write(f"Load Links {course}\r\n")
    with open(os.path.join(directory, "delay.dat"), "w", newline="") as f:
        f.write("".join(f"30,{bar_delay}\r\n" for _ in range(8)))
    for node in range(1, nodes + 1):
        with open(os.path.join(directory, f"tevoran{node}.cfg"), "w", newline="") as f:
            f.write(f"COM1\r\nNO\r\n9 door32-{node}.sys\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\nLoad BBS\r\n")


def cpu_ns(pid):
    """The CPU time the process has used, in nanoseconds (the scheduler's own count)."""
    return int(open(f"/proc/{pid}/schedstat").read().split()[0])


class Caller:
    """One node's caller: a script of (text to wait for, keys to send) steps."""

    def __init__(self, node, door, directory):
        self.node = node
        self.course = (node - 1) % COURSES + 1
        self.name = f"Player{node:02d} Load"
        self.host_end, self.caller_end = socket.socketpair()
        with open(os.path.join(directory, f"door32-{node}.sys"), "w", newline="") as f:
            f.write(f"2\r\n{self.host_end.fileno()}\r\n38400\r\nLoad BBS\r\n{node}\r\n{self.name}\r\n"
                    f"p{node}\r\n100\r\n60\r\n1\r\n{node}\r\n")
        self.process = subprocess.Popen([door, str(node)], cwd=directory,
                                        pass_fds=[self.host_end.fileno()],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.host_end.close()  # the door holds it now
        self.caller_end.setblocking(False)
        self.received = b""
        self.seen = 0  # how much of received the last step had looked at
        # The panel's hole number (row 21, column 64) comes as each hole is drawn: aim right,
        # start the bar and stop it at once, the same short stroke every time. The scorecard's
        # course name (row 5, column 40) ends the round.
        self.steps = ([(b"Please select", None), (None, b"p"),
                       (b"Please Select a Course Number:", str(self.course).encode())]
                      + [(b"\x1b[21;64H%d" % hole, b"6  ") for hole in range(1, 10)]
                      + [(b"\x1b[5;40HLoad Links", None)])
        self.step = 0
        self.finished_round_at = None
        self.menu_at = None

    def feed(self, data):
        self.received += data

    def advance(self):
        """Sends what the script says once its text has arrived; True when the script is done."""
        while self.step < len(self.steps):
            wanted, keys = self.steps[self.step]
            if wanted is not None:
                at = self.received.find(wanted, self.seen)
                if at < 0:
                    return False
                self.seen = at + len(wanted)
            if keys:
                self.caller_end.send(keys)
            self.step += 1
        return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("door")
    parser.add_argument("--nodes", type=int, default=50)
    parser.add_argument("--bar-delay", type=int, default=200)
    parser.add_argument("--idle", type=float, default=10.0, help="seconds every node idles at the menu")
    parser.add_argument("--timeout", type=float, default=240.0)
    parser.add_argument("--keep", action="store_true", help="keep the game directory")
    args = parser.parse_args()
    if args.nodes > COURSES * 6:
        sys.exit("at most 54 nodes: a record file keeps six games of equal score")

    door = os.path.abspath(args.door)
    directory = tempfile.mkdtemp(prefix="tevoran-load-")
    write_game(directory, args.bar_delay, args.nodes)
    selector = selectors.DefaultSelector()
    callers = [Caller(node, door, directory) for node in range(1, args.nodes + 1)]
    for caller in callers:
        selector.register(caller.caller_end, selectors.EVENT_READ, caller)
    deadline = time.monotonic() + args.timeout
    failures = []

    def pump(until, done):
        while not done():
            if time.monotonic() > until:
                return False
            for key, _ in selector.select(timeout=0.5):
                caller = key.data
                try:
                    data = caller.caller_end.recv(65536)
                except BlockingIOError:
                    continue
                if data:
                    caller.feed(data)
        return True

    # Everyone at the main menu, then idle there.
    if not pump(deadline, lambda: all(c.received.find(b"Please select") >= 0 for c in callers)):
        failures.append("not every node reached the main menu")
    idle_start = {c.node: cpu_ns(c.process.pid) for c in callers}
    time.sleep(args.idle)
    idle_ticks = {c.node: cpu_ns(c.process.pid) - idle_start[c.node] for c in callers}
    # Everyone plays a round at once.
    play_start = {c.node: cpu_ns(c.process.pid) for c in callers}
    started = time.monotonic()

    def all_advanced():
        finished = True
        for caller in callers:
            if not caller.advance():
                finished = False
            elif caller.finished_round_at is None:
                caller.finished_round_at = time.monotonic()
        return finished

    if not pump(deadline, all_advanced):
        late = [c.node for c in callers if c.finished_round_at is None]
        failures.append(f"nodes {late} did not finish their round")
    play_ticks = {c.node: cpu_ns(c.process.pid) - play_start[c.node] for c in callers}
    ends = [c.finished_round_at - started for c in callers if c.finished_round_at]
    # Past the scorecard (Enter) to the menu, then quit.
    for caller in callers:
        caller.caller_end.send(b"\r")
    if not pump(deadline, lambda: all(c.received.count(b"Please select") >= 2 for c in callers)):
        failures.append("not every node came back to the menu")
    for caller in callers:
        caller.caller_end.send(b"qy")
    for caller in callers:
        try:
            code = caller.process.wait(timeout=max(1.0, deadline - time.monotonic()))
            if code != 0:
                failures.append(f"node {caller.node} exited with {code}")
        except subprocess.TimeoutExpired:
            caller.process.kill()
            failures.append(f"node {caller.node} hung")

    # Every game is in its course's record file, and every record file is well formed.
    line_pattern = re.compile(rb"^(.+?)\s+(\d+)$")
    for course in range(1, COURSES + 1):
        data = open(os.path.join(directory, f"Course{course}.dat"), "rb").read()
        lines = data.split(b"\r\n")
        if lines[-1] != b"" or lines[0] != f"Load Links {course}".encode():
            failures.append(f"Course{course}.dat is torn: {data[:80]!r}")
            continue
        names = set()
        for line in lines[1:-1]:
            match = line_pattern.match(line)
            if not match:
                failures.append(f"Course{course}.dat has a bad line {line!r}")
            else:
                names.add(match.group(1).strip().decode("latin-1"))
        for caller in callers:
            if caller.course == course and caller.name not in names:
                failures.append(f"{caller.name}'s game is missing from Course{course}.dat")
    leftovers = [n for n in os.listdir(directory) if n.startswith(".")]
    if leftovers:
        failures.append(f"temporary files left: {leftovers}")
    if os.path.exists(os.path.join(directory, "tevoran.log")):
        failures.append("a carrier-loss record was written")

    idle_ms = sorted(t / 1e6 / args.idle for t in idle_ticks.values())
    play_seconds = (max(ends) if ends else 0)
    play_ms = sorted(t / 1e6 / max(play_seconds, 1e-9) for t in play_ticks.values())
    print(f"{args.nodes} nodes, bar delay {args.bar_delay} ms")
    print(f"round ends after {min(ends, default=0):.1f}-{max(ends, default=0):.1f} s")
    print(f"CPU idle at the menu: median {idle_ms[len(idle_ms) // 2]:.3f} ms/s, max {idle_ms[-1]:.3f} ms/s a node")
    print(f"CPU playing: median {play_ms[len(play_ms) // 2]:.2f} ms/s, max {play_ms[-1]:.2f} ms/s a node"
          f" ({60 * play_ms[len(play_ms) // 2]:.0f} ms a minute)")
    for failure in failures:
        print("FAIL:", failure)
    if args.keep or failures:
        print("game directory:", directory)
    else:
        shutil.rmtree(directory)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
