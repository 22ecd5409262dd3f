#!/usr/bin/env python3
"""Keeps the sysop's manual and the developer's notes true to the tree.

    check_manual.py <source dir>

Fails (exit 1, one line per fault) when
  - a message the manual's troubleshooting section quotes (its lines beginning with "> ",
    "<...>" standing for what varies) does not occur in the programs' string literals;
  - a message of the start-up errors or the failed writes in the sources is not quoted there;
  - a path of the tree that README.md or doc/DEVELOPING.md names does not exist;
  - the manual is not plain ASCII with LF line ends and 79 columns at most (quoted messages may
    be longer: they stand as the programs show them).

The manual has LF line ends although the game's own files have CR LF: it is read on Linux with
less or a pager, never by the door, and the package installs it under /usr/share/doc.
"""

import pathlib
import re
import sys

PROGRAM_FOLDERS = ["screen", "line", "line/linux", "platform", "platform/linux",
                   "platform/unwatched", "serial", "runtime", "course", "records", "golf",
                   "instructions", "door", "editor", "setup"]
TREE_FOLDERS = ["scripts", "bench", "tools", "fuzz", "tests", "doc", "courses", "screen", "line",
                "platform", "serial", "runtime", "course", "records", "golf", "instructions",
                "door", "editor", "setup"]
# Literals holding one of these are messages a sysop must find in the manual.
MUST_BE_QUOTED = ["Error #", "could not be written!", "Runtime error", "needs a terminal",
                  "Unknown parameter", "Could not write", "Callers cannot choose"]
LITERAL_OR_COMMENT = re.compile(r'"((?:[^"\\\n]|\\.)*)"|//')
PLACEHOLDER = re.compile(r"<[^<>]*>")
MAX_COLUMNS = 79


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "r": "\r", "t": "\t"}.get(m[1], m[1]), text)


def normalized(text):
    """Figures and printf conversions both as '#': the manual shows an example where the code
    formats a number."""
    return re.sub(r"%[-0-9]*[dsu]|[0-9]+", "#", text)


def program_literals(source):
    literals = []
    for folder in PROGRAM_FOLDERS:
        for path in sorted((source / folder).glob("*.[ch]*")):
            for line in path.read_text("latin-1").splitlines():
                for match in LITERAL_OR_COMMENT.finditer(line):
                    if match[0] == "//":  # the rest of the line is a comment
                        break
                    literals.append(unescape(match[1]))
    return literals


def quoted_messages(manual_text):
    section = manual_text[manual_text.index("12.1 Messages"):]
    return [line[2:] for line in section.splitlines() if line.startswith("> ")]


def check_quotes(manual_text, literals, faults):
    corpus = "\n".join(normalized(literal) for literal in literals)
    quotes = quoted_messages(manual_text)
    if not quotes:
        faults.append("the troubleshooting section quotes no message")
    for quote in quotes:
        for piece in PLACEHOLDER.split(quote):
            piece = piece.strip()
            if len(piece) >= 3 and normalized(piece) not in corpus:
                faults.append(f"quoted in the manual, not in the programs: {piece!r} ({quote})")
    shown = normalized("\n".join(quotes))
    for literal in literals:
        if any(mark in literal for mark in MUST_BE_QUOTED):
            text = literal.strip()
            if text and normalized(text) not in shown:
                faults.append(f"a message the manual does not quote: {text!r}")


def check_named_paths(source, faults):
    for name in ["README.md", "doc/DEVELOPING.md"]:
        text = (source / name).read_text()
        for token in re.findall(r"[A-Za-z0-9_.\-/]+", text):
            token = token.rstrip(".")
            first = token.split("/")[0]
            if "/" not in token or first not in TREE_FOLDERS:
                continue
            neighbour = text[text.find(token) + len(token):][:1]
            if neighbour in "<*":  # a pattern such as fuzz/<name>_fuzzer.cpp
                continue
            if not (source / token).exists():
                faults.append(f"{name} names {token}, which is not in the tree")


def check_plain_text(manual_bytes, faults):
    if b"\r" in manual_bytes:
        faults.append("the manual has CR line ends")
    for number, line in enumerate(manual_bytes.split(b"\n"), 1):
        if any(byte > 0x7E or (byte < 0x20 and byte != 0x09) for byte in line):
            faults.append(f"line {number} of the manual is not plain ASCII")
        elif len(line) > MAX_COLUMNS and not line.startswith(b"> "):
            faults.append(f"line {number} of the manual is wider than {MAX_COLUMNS} columns")


def main():
    source = pathlib.Path(sys.argv[1])
    manual_bytes = (source / "doc" / "Tevoran.doc").read_bytes()
    faults = []
    check_plain_text(manual_bytes, faults)
    check_quotes(manual_bytes.decode("ascii", "replace"), program_literals(source), faults)
    check_named_paths(source, faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
