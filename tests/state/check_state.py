#!/usr/bin/env python3
"""check_state.py <objdump> <source tree> <library or object>...: every mutable global of the
programs lives in a ProgramState (platform/program_state.h).

Lists the writable data objects the built libraries define (sections .data and .bss, their
-fdata-sections variants, .data.rel and .data.rel.local, thread-local .tdata and .tbss; not
.data.rel.ro, which holds references and vtables bound once) and fails naming every one that is
neither a `ProgramState<...> name` in the sources, nor a constant whose constructor only put it
in writable memory (a `const std::string`), nor on the short list of exceptions below.
"""
import os
import re
import subprocess
import sys

# Objects that are not the programs' state, each with its reason. (library, name as demangled)
EXCEPTIONS = {
    ("tevoran_platform", "(anonymous namespace)::active"):
        "the installed platform (InstallPlatform): what the program runs on, not its state",
    ("tevoran_platform", "(anonymous namespace)::activeKeepsSchedule"):
        "whether the installed platform's pauses keep a schedule, found as it is installed",
    ("tevoran_platform", "(anonymous namespace)::firstState"):
        "the head of the list of ProgramStates, which ResetProgramState walks",
    ("tevoran_platform", "(anonymous namespace)::diskFault"):
        "the full or read-only disk a test makes (SetDiskFault): the machine's, set before a "
        "run starts, so a new run must not put it back",
    ("tevoran_linux", "(anonymous namespace)::terminateRequested"):
        "a signal flag, written by the SIGTERM handler",
    ("tevoran_linux", "(anonymous namespace)::hangUpRequested"):
        "a signal flag, written by the SIGHUP handler",
    ("tevoran_linux", "(anonymous namespace)::resizeRequested"):
        "a signal flag, written by the SIGWINCH handler",
    ("tevoran_linux", "(anonymous namespace)::signalPipe"):
        "the self-pipe the signal handlers write to, to wake the wait",
    ("tevoran_linux", "(anonymous namespace)::savedTerminal"):
        "the local terminal's settings as found, which a fatal signal's handler puts back",
    ("tevoran_linux", "(anonymous namespace)::lineToRestore"):
        "the caller's tty settings as found, which a fatal signal's handler puts back",
    ("tevoran_linux", "(anonymous namespace)::startedPlatform"):
        "the running Linux platform, which the signal handlers reach",
    ("tevoran_linux", "RunWithLinuxPlatform(int (*)(int, char**), int, char**)::platform"):
        "the process's one Linux platform itself",
    ("tevoran_linux", "LinuxPlatform::Pause(int)::preciseTimers"):
        "what the machine's timers can do, found once per process",
    ("tevoran_linux", "LinuxPlatform::Start()::exitRestoreInstalled"):
        "the terminal's restore linked into the process's exit once",
}

# Objects of the compiler's and the C++ library's, never the programs' own.
RUNTIME_OBJECTS = re.compile(
    r"^(DW\.ref\.__gxx_personality_v0"  # the unwinder's reference to the personality routine
    r"|std::__ioinit"                   # <iostream>'s initialiser
    r"|guard variable for .*"           # a static local's "initialised yet" flag
    r"|__odr_asan\..*|__asan_.*|__sancov_.*"  # the sanitizers' own
    r")$")

WRITABLE = re.compile(r"^\.(t?data|t?bss)(\..*)?$")
READ_ONLY_AFTER_START = re.compile(r"^\.data\.rel\.ro")
# addr, flags (7 columns), section, size, name (GNU and LLVM objdump -t alike)
SYMBOL = re.compile(r"^[0-9a-fA-F]+ (.{7}) (\S+)\s+[0-9a-fA-F]+ (?:\.hidden )?(.+)$")
MEMBER = re.compile(r"^(?:In archive .*|(\S+):\s+file format .*)$")

PRODUCT_SUFFIXES = (".h", ".cpp")
SKIPPED_FOLDERS = {"tests", "bench", "fuzz", "build", "tools", "scripts", "doc", "courses"}


def library_name(path):
    """tevoran_golf for .../libtevoran_golf.a; tevoran_linux for its objects' directory."""
    match = re.search(r"CMakeFiles/([^/]+)\.dir/", path)
    if match:
        return match.group(1)
    return re.sub(r"^lib|\.a$", "", os.path.basename(path))


def writable_objects(objdump, path):
    """(object file, demangled name) of each writable data object defined in `path`."""
    output = subprocess.run([objdump, "-t", "-C", path], check=True, capture_output=True,
                            text=True).stdout
    member, found = path, []
    for line in output.splitlines():
        match = MEMBER.match(line)
        if match:
            # GNU names an archive's member alone, LLVM as archive(member)
            member = re.sub(r"^.*\((.*)\)$", r"\1", match.group(1) or member)
            continue
        match = SYMBOL.match(line)
        if not match:
            continue
        flags, section, name = match.groups()
        if flags[6] != "O" or not WRITABLE.match(section) or READ_ONLY_AFTER_START.match(section):
            continue
        # clang may split a global struct into its members: lineWatch (.0), lineWatch (.2)
        name = re.sub(r"\[abi:[^\]]*\]| \(\.\d+\)$", "", name)
        found.append((os.path.basename(member), name))
    return found


def last_identifier(name):
    """`counter` for `(anonymous namespace)::Count(int)::counter`: the name as the source
    defines it."""
    depth, start = 0, 0
    for index, char in enumerate(name):
        if char in "<(":
            depth += 1
        elif char in ">)":
            depth -= 1
        elif depth == 0 and name.startswith("::", index):
            start = index + 2
    return name[start:]


class Sources:
    """The product's sources, read once."""

    def __init__(self, root):
        self.files = {}
        for folder, folders, names in os.walk(root):
            folders[:] = [f for f in folders
                          if not f.startswith(".") and not (folder == root and f in SKIPPED_FOLDERS)]
            for name in names:
                if name.endswith(PRODUCT_SUFFIXES):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8", errors="replace") as file:
                        self.files[os.path.relpath(path, root)] = file.read()

    def texts_of(self, member):
        """The source of an object file (chat.cpp.o: runtime/chat.cpp), or all of them."""
        stem = re.sub(r"\.o(bj)?$", "", member)
        matching = [text for path, text in self.files.items() if os.path.basename(path) == stem]
        return matching or list(self.files.values())

    def kind(self, member, identifier):
        """'state' for a ProgramState, 'constant' for a const object, else None."""
        name = re.escape(identifier)
        for text in self.texts_of(member):
            if re.search(r"\bProgramState\s*<[^;{}]*>\s+(\w+::)*" + name + r"\b", text):
                return "state"
            # A definition: a type (no `=` in it), the name, then its value or its end.
            for match in re.finditer(r"^[ \t]*([^;{}()=\n]*[\w>*&]\s)(\w+::)*" + name +
                                     r"\s*(=(?!=)|\{|;|\[)", text, re.MULTILINE):
                kind = match.group(1)
                if re.search(r"\bconstexpr\b", kind):
                    return "constant"
                # const T name, but not a pointer to const (const char* name), which is not.
                if re.search(r"\bconst\b", kind) and ("*" not in kind or
                                                      kind.rstrip().endswith("const")):
                    return "constant"
        return None


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: check_state.py <objdump> <source tree> <library or object>...")
    objdump, root, paths = sys.argv[1], sys.argv[2], sys.argv[3:]
    sources = Sources(root)
    faults, states, excepted = [], 0, 0
    for path in paths:
        library = library_name(path)
        for member, name in writable_objects(objdump, path):
            if RUNTIME_OBJECTS.match(name):
                continue
            if (library, name) in EXCEPTIONS:
                excepted += 1
                continue
            kind = sources.kind(member, last_identifier(name))
            if kind == "state":
                states += 1
            elif kind is None:
                faults.append(f"{library}: {name} ({member})")
    faults = sorted(set(faults))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} mutable globals outside a ProgramState "
              f"(platform/program_state.h); an exception belongs in tests/state/check_state.py "
              f"with its reason")
        return 1
    print(f"{states} ProgramStates and {excepted} listed exceptions in {len(paths)} libraries "
          f"and objects: no other mutable global")
    return 0


if __name__ == "__main__":
    sys.exit(main())
