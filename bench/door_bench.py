#!/usr/bin/env python3
"""Figures of the built door run as a BBS runs it: `tevoran` in a game directory of its own, no
terminal on its standard input and output, COM1 a symbolic link to a pseudo-terminal whose other
side this script holds as the caller (or, for the output figure's --line socket, a telnet socket
handed over through DOOR32.SYS). Each figure is printed beside its floor, measured in the
same run, as min/median/max over the repetitions.

    bench/door_bench.py [--build DIR] FIGURE [--runs N] ...

Figures: startup, echo, output, idle, playing, nodes (see --help). bench/run.sh runs them all.
"""
import argparse
import os
import resource
import select
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import tty

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def summary(values, unit="", digits=3):
    return (f"min {min(values):.{digits}f}{unit}  median {statistics.median(values):.{digits}f}{unit}"
            f"  max {max(values):.{digits}f}{unit}  (n={len(values)})")


def open_raw_pty():
    master, slave = os.openpty()
    tty.setraw(slave)
    return master, slave


class Node:
    """One game directory with node 1's files, the demo course and the caller's line: COM1 on a
    pseudo-terminal, or (line "socket") a socket handed over through DOOR32.SYS."""

    def __init__(self, root, build, name="Bench", line="pty"):
        self.dir = root
        self.build = build
        os.makedirs(root, exist_ok=True)
        # The holes linked (the door only reads them), the record file copied (it writes it).
        for entry in os.listdir(os.path.join(SOURCE, "courses")):
            src = os.path.join(SOURCE, "courses", entry)
            if entry.lower().endswith(".dat"):
                shutil.copy(src, os.path.join(root, entry))
            elif entry.lower().startswith("course") and entry[-4:-1] == ".00":
                os.symlink(src, os.path.join(root, entry))
        drop_file = "1 DORINFO1.DEF" if line == "pty" else "9 DOOR32.SYS"
        with open(os.path.join(root, "tevoran1.cfg"), "wb") as f:
            f.write(f"COM1\r\nNO\r\n{drop_file}\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\n"
                    "Bench Board\r\n".encode())
        self.host_end = None
        if line == "pty":
            with open(os.path.join(root, "DORINFO1.DEF"), "wb") as f:
                f.write(("BENCH BOARD\r\nSYSOP\r\nSYSOP\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\n"
                         f"{name}\r\nCaller\r\nHERE\r\n1\r\n100\r\n600\r\n").encode())
            # The caller's side, and the line's own side held open too, so that the caller's
            # side blocks in select() until the door writes instead of reporting a hang-up.
            self.master, self.slave = open_raw_pty()
            os.symlink(os.ttyname(self.slave), os.path.join(root, "COM1"))
        else:
            # The host's end goes to the door (DOOR32.SYS names its descriptor); this script
            # keeps the caller's.
            self.host_end, self.caller_end = socket.socketpair()
            with open(os.path.join(root, "DOOR32.SYS"), "wb") as f:
                f.write((f"2\r\n{self.host_end.fileno()}\r\n38400\r\nBench Board\r\n1\r\n"
                         f"{name} Caller\r\n{name}\r\n100\r\n600\r\n1\r\n1\r\n").encode())
            self.master, self.slave = self.caller_end.detach(), None
        self.proc = None
        self.received = bytearray()

    def start(self):
        self.started = time.perf_counter()
        handed = [self.host_end.fileno()] if self.host_end else []
        self.proc = subprocess.Popen([os.path.join(self.build, "tevoran"), "1"], cwd=self.dir,
                                     pass_fds=handed, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.host_end:
            self.host_end.close()  # the door holds it now
            self.host_end = None

    def read_for(self, seconds, quiet=None):
        """Reads what arrives for `seconds`, or until nothing came for `quiet` seconds; returns
        the time the last byte arrived."""
        last = None
        end = time.perf_counter() + seconds
        while True:
            now = time.perf_counter()
            limit = end - now
            if quiet is not None and last is not None:
                limit = min(limit, last + quiet - now)
            if limit <= 0:
                return last
            ready, _, _ = select.select([self.master], [], [], limit)
            if not ready:
                continue
            try:
                data = os.read(self.master, 65536)
            except OSError:
                data = b""
            if not data:
                return last
            self.received += data
            last = time.perf_counter()

    def read_until(self, ending, start, seconds=5.0):
        """Reads until the bytes received after offset `start` end with `ending`; returns the
        arrival time or None."""
        end = time.perf_counter() + seconds
        while len(self.received) <= start or not self.received.endswith(ending):
            limit = end - time.perf_counter()
            if limit <= 0:
                return None
            ready, _, _ = select.select([self.master], [], [], limit)
            if ready:
                self.received += os.read(self.master, 65536)
        return time.perf_counter()

    def send(self, keys):
        os.write(self.master, keys)

    def cpu_seconds(self):
        """Time the process has run on a CPU (the scheduler's own count, in nanoseconds)."""
        with open(f"/proc/{self.proc.pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9

    def switches(self):
        counts = {}
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.endswith("ctxt_switches\n") or "ctxt_switches:" in line:
                    key, value = line.split(":")
                    counts[key] = int(value)
        return counts["voluntary_ctxt_switches"] + counts["nonvoluntary_ctxt_switches"]

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for fd in (self.master, self.slave):
            try:
                if fd is not None:
                    os.close(fd)
            except OSError:
                pass


def cat_through(data, workdir, line="pty"):
    """`cat` of these bytes onto a raw pseudo-terminal (or a socket) read on the other side:
    the seconds until the last byte arrived and the CPU seconds cat used."""
    path = os.path.join(workdir, "bytes.bin")
    with open(path, "wb") as f:
        f.write(data)
    if line == "pty":
        master, slave = open_raw_pty()
    else:
        reader, writer = socket.socketpair()
        master, slave = reader.detach(), writer.detach()
    started = time.perf_counter()
    proc = subprocess.Popen(["cat", path], stdout=slave, stdin=subprocess.DEVNULL)
    os.close(slave)
    got = 0
    last = started
    while got < len(data):
        ready, _, _ = select.select([master], [], [], 5)
        if not ready:
            break
        chunk = os.read(master, 65536)
        got += len(chunk)
        last = time.perf_counter()
    _, _, usage = os.wait4(proc.pid, 0)
    os.close(master)
    return last - started, usage.ru_utime + usage.ru_stime


def menu_node(args, workdir, name="Bench"):
    node = Node(os.path.join(workdir, "node"), args.build, name)
    node.start()
    node.read_for(10, quiet=0.5)
    return node


# ---- the figures ----

def fig_startup(args):
    """Start-up to the main menu drawn on the caller's side, against cat of the same bytes."""
    door, floor, ratios = [], [], []
    for _ in range(args.runs):
        with tempfile.TemporaryDirectory() as work:
            node = Node(os.path.join(work, "node"), args.build)
            node.start()
            last = node.read_for(10, quiet=0.5)
            node.stop()
            seconds = last - node.started
            cat_seconds, _ = cat_through(bytes(node.received), work)
            door.append(seconds * 1e3)
            floor.append(cat_seconds * 1e3)
            ratios.append(seconds / cat_seconds)
    print(f"startup   door  {summary(door, ' ms', 2)}")
    print(f"          cat   {summary(floor, ' ms', 2)}")
    print(f"          ratio {summary(ratios)}   goal <= 1.0")


def fig_echo(args):
    """A key's echo at the course selection, against a trivial echo program's round trip; the
    two are sampled in turn, so that both see the same load of the machine."""
    master, slave = open_raw_pty()
    echo = subprocess.Popen([os.path.join(args.build, "echo_floor")], stdin=slave, stdout=slave)
    os.close(slave)
    door, floor = [], []
    with tempfile.TemporaryDirectory() as work:
        node = menu_node(args, work)
        node.send(b"P")
        node.read_for(5, quiet=0.5)
        for _ in range(args.keys):
            start = len(node.received)
            sent = time.perf_counter()
            node.send(b"X")
            arrived = node.read_until(b"\x1b[18;43HX", start)
            if arrived is None:
                sys.exit("echo: the door did not echo the key at the course selection")
            door.append((arrived - sent) * 1e6)
            sent = time.perf_counter()
            os.write(master, b"X")
            if not select.select([master], [], [], 5)[0]:
                sys.exit("echo: the echo program did not answer")
            os.read(master, 16)
            floor.append((time.perf_counter() - sent) * 1e6)
        node.stop()
    echo.kill()
    echo.wait()
    os.close(master)
    print(f"echo      door  {summary(door, ' us', 0)}")
    print(f"          echo  {summary(floor, ' us', 0)}")
    print(f"          median ratio {statistics.median(door) / statistics.median(floor):.3f}   goal <= 1.2")


def fig_output(args):
    """CPU per byte sent to the caller for the menu redrawn again and again after start-up (and
    with start-up included), against cat of the same bytes through the same kind of line."""
    after, whole, floor, whole_floor, ratios, whole_ratios = [], [], [], [], [], []
    for _ in range(args.runs):
        with tempfile.TemporaryDirectory() as work:
            node = Node(os.path.join(work, "node"), args.build, line=args.line)
            node.start()
            node.read_for(10, quiet=0.5)
            start_bytes, start_cpu = len(node.received), node.cpu_seconds()
            if args.together:
                # The keys in one piece (at most what the receive ring holds): the redraws
                # leave back to back, the door waking once for all of them.
                keys = min(args.redraws, 100)
                node.send(b"R" * keys)
                node.read_for(30, quiet=0.3)
            else:
                for _ in range(args.redraws):
                    before = len(node.received)
                    node.send(b"R")
                    node.read_for(5, quiet=0.05)
                    if len(node.received) == before:
                        sys.exit("output: the menu did not redraw on R")
            cpu = node.cpu_seconds()
            node.stop()
            data = bytes(node.received)
            redraws = data[start_bytes:]
            if not redraws:
                sys.exit("output: the menu did not redraw on R")
            _, cat_cpu = cat_through(redraws, work, args.line)
            _, cat_whole_cpu = cat_through(data, work, args.line)
            after.append((cpu - start_cpu) / len(redraws) * 1e9)
            floor.append(cat_cpu / len(redraws) * 1e9)
            ratios.append((cpu - start_cpu) / cat_cpu)
            whole.append(cpu / len(data) * 1e9)
            whole_floor.append(cat_whole_cpu / len(data) * 1e9)
            whole_ratios.append(cpu / cat_whole_cpu)
    how = "in one piece" if args.together else "one at a time"
    print(f"output    {args.line}, redraws asked for {how} ({len(redraws)} bytes after start-up, "
          f"{len(data)} in all)")
    print(f"          after start-up  door  {summary(after, ' ns/byte', 1)}")
    print(f"                          cat   {summary(floor, ' ns/byte', 1)}")
    print(f"                          ratio {summary(ratios, '', 2)}   goal <= 1")
    print(f"          start-up too    door  {summary(whole, ' ns/byte', 1)}")
    print(f"                          cat   {summary(whole_floor, ' ns/byte', 1)}")
    print(f"                          ratio {summary(whole_ratios, '', 2)}")


def fig_idle(args):
    """Wake-ups of a node idle at the main menu over a measured interval."""
    with tempfile.TemporaryDirectory() as work:
        node = menu_node(args, work)
        before, cpu = node.switches(), node.cpu_seconds()
        node.read_for(args.seconds)
        wakes = (node.switches() - before) * 60 / args.seconds
        cpu_ms = (node.cpu_seconds() - cpu) * 1e3 * 60 / args.seconds
        node.stop()
    print(f"idle      {wakes:.1f} wake-ups a minute, {cpu_ms:.2f} ms CPU a minute over {args.seconds} s"
          "   floor 1 (the minute change), goal <= 2")


def fig_playing(args):
    """CPU a minute of a node whose caller plays stroke after stroke (aim, bar, roll), against
    cat of the bytes it sent meanwhile."""
    with tempfile.TemporaryDirectory() as work:
        node = menu_node(args, work)
        start_bytes = len(node.received)
        cpu = node.cpu_seconds()
        started = time.perf_counter()
        while time.perf_counter() - started < args.seconds:
            # P and 1 start a round from the menu (on a hole 1 only aims); 8 aims north, the
            # spaces start and stop the bar; the roll then plays out.
            for keys, wait in ((b"P", 0.3), (b"1", 0.5), (b"8", 0.1), (b" ", 0.25), (b" ", 2.0)):
                node.send(keys)
                node.read_for(wait)
        seconds = time.perf_counter() - started
        used = node.cpu_seconds() - cpu
        sent = bytes(node.received[start_bytes:])
        node.stop()
        _, cat_cpu = cat_through(sent, work)
    print(f"playing   door  {used * 1e3 * 60 / seconds:.1f} ms CPU a minute ({len(sent)} bytes in {seconds:.0f} s)")
    print(f"          cat   {cat_cpu * 1e3 * 60 / seconds:.2f} ms CPU a minute for the same bytes")


def fig_nodes(args):
    """Many idle nodes on one machine, each in its own game directory with its own line: every
    one of them answers a key (R at the menu) within 50 ms at the 99th percentile."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, 4 * args.count + 64)), hard))
    with tempfile.TemporaryDirectory() as work:
        nodes = []
        try:
            for i in range(args.count):
                node = Node(os.path.join(work, f"node{i}"), args.build, f"Bench{i}")
                node.start()
                nodes.append(node)
            by_fd = {node.master: node for node in nodes}
            poller = select.epoll()
            for fd in by_fd:
                poller.register(fd, select.EPOLLIN)

            def drain(seconds):
                end = time.perf_counter() + seconds
                while (left := end - time.perf_counter()) > 0:
                    for fd, _ in poller.poll(left):
                        try:
                            by_fd[fd].received += os.read(fd, 65536)
                        except OSError:
                            pass
            # Every menu drawn, then all of them idle for a while.
            drain(args.settle)
            quiet = [n for n in nodes if len(n.received) == 0]
            if quiet:
                sys.exit(f"nodes: {len(quiet)} nodes drew no menu")
            drain(2)
            latencies = []
            for node in nodes:
                before = len(node.received)
                sent = time.perf_counter()
                node.send(b"R")
                while len(node.received) == before:
                    for fd, _ in poller.poll(1.0):
                        try:
                            by_fd[fd].received += os.read(fd, 65536)
                        except OSError:
                            pass
                    if time.perf_counter() - sent > 5:
                        break
                latencies.append((time.perf_counter() - sent) * 1e3)
                drain(0.002)
            latencies.sort()
            p99 = latencies[int(len(latencies) * 0.99) - 1]
            print(f"nodes     {args.count} idle nodes, first byte after a key: median "
                  f"{statistics.median(latencies):.2f} ms  p99 {p99:.2f} ms  max {latencies[-1]:.2f} ms"
                  f"   goal p99 <= 50 ms")
        finally:
            for node in nodes:
                node.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    sub = parser.add_subparsers(dest="figure", required=True)
    p = sub.add_parser("startup", help=fig_startup.__doc__)
    p.add_argument("--runs", type=int, default=5)
    p = sub.add_parser("echo", help=fig_echo.__doc__)
    p.add_argument("--keys", type=int, default=200)
    p = sub.add_parser("output", help=fig_output.__doc__)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--redraws", type=int, default=200)
    p.add_argument("--together", action="store_true",
                   help="send the R keys in one piece instead of one after each redraw")
    p.add_argument("--line", choices=("pty", "socket"), default="pty",
                   help="the caller's line: COM1 on a pseudo-terminal or a telnet socket")
    p = sub.add_parser("idle", help=fig_idle.__doc__)
    p.add_argument("--seconds", type=int, default=120)
    p = sub.add_parser("playing", help=fig_playing.__doc__)
    p.add_argument("--seconds", type=int, default=60)
    p = sub.add_parser("nodes", help=fig_nodes.__doc__)
    p.add_argument("--count", type=int, default=1000)
    p.add_argument("--settle", type=float, default=20)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    globals()["fig_" + args.figure](args)


if __name__ == "__main__":
    main()
