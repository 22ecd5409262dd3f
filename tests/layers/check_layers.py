#!/usr/bin/env python3
"""check_layers.py <source tree>: the tree's shape as CMakeLists.txt declares it.

The layers come from CMakeLists.txt itself: add_layer(name folder deps...), add_program(name
folder deps...) and the object library of the operating system (TEVORAN_SYSTEM). A file of a
product folder may include the headers of its own library and of the libraries it links,
directly or through them; a program's main.cpp those of its program library and of the system's
library too. Headers of the operating system (any <header> that is not the C or C++ standard
library's) belong to the system's folders and the programs' main.cpp alone.

Within one folder, a module is the .h/.cpp pair of one stem; A depends on B when A.h or A.cpp
includes B.h. Modules that depend on each other in a circle are reported, each circle as its
modules in order with the includes that close it.

Prints every fault and exits 1, or prints what it checked and exits 0.
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".cpp")

# The C++ standard library's headers and the C library's as C++ names them or as C does: any
# other <header> is the operating system's (or a third party's).
STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution expected filesystem format forward_list
fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
limits list locale map memory memory_resource mutex new numbers numeric optional ostream
print queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
source_location span spanstream sstream stack stacktrace stdexcept stop_token streambuf string
string_view strstream syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes ciso646 climits clocale cmath csetjmp csignal
cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
assert.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h setjmp.h
signal.h stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def cmake_calls(text, command):
    """The arguments of every call of `command` in CMake text, comments left out."""
    text = re.sub(r"#[^\n]*", "", text)
    pattern = re.compile(r"\b" + command + r"\s*\(([^)]*)\)", re.IGNORECASE)
    return [match.group(1).split() for match in pattern.finditer(text)]


class Layers:
    """The libraries of CMakeLists.txt: each one's folders and the libraries it links."""

    def __init__(self, source):
        with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as cmake:
            text = cmake.read()
        self.folders = {}  # library -> its folders
        self.links = {}    # library -> the libraries it links
        self.programs = {}  # program folder -> the libraries its main.cpp links
        self.system = None  # the operating system's object library
        for name, folder, *deps in cmake_calls(text, "add_layer"):
            self.folders[name] = [folder]
            self.links[name] = deps
        for values in cmake_calls(text, "set"):
            if values[0] == "TEVORAN_SYSTEM":
                self.system = values[1]
        globs = {values[1]: values[2:] for values in cmake_calls(text, "file")
                 if values[0] == "GLOB"}
        for name, kind, *sources in cmake_calls(text, "add_library"):
            if kind == "OBJECT" and name == self.system:
                patterns = [p for s in sources
                            for p in globs.get(s.strip("${}"), [s]) if p != "CONFIGURE_DEPENDS"]
                self.folders[name] = sorted({os.path.dirname(p) for p in patterns})
                self.links[name] = []
        for values in cmake_calls(text, "target_link_libraries"):
            if values[0] in self.folders:
                self.links[values[0]] += [v for v in values[1:]
                                          if v not in ("PUBLIC", "PRIVATE", "INTERFACE")]
        for name, folder, *deps in cmake_calls(text, "add_program"):
            library = name + "_program"
            self.folders[library] = [folder]
            self.links[library] = deps
            self.programs[folder] = [library, self.system]
        if not self.system or self.system not in self.folders:
            sys.exit("check_layers.py: no TEVORAN_SYSTEM object library in CMakeLists.txt")
        self.library_of = {folder: library for library, folders in self.folders.items()
                           for folder in folders}

    def reachable(self, libraries):
        """The folders of `libraries` and of everything they link, directly or through others."""
        seen, todo = set(), list(libraries)
        while todo:
            library = todo.pop()
            if library in seen or library not in self.folders:
                continue
            seen.add(library)
            todo += self.links[library]
        return {folder for library in seen for folder in self.folders[library]}

    def system_folders(self):
        return set(self.folders[self.system])


def source_files(source, folder):
    path = os.path.join(source, folder)
    return sorted(name for name in os.listdir(path)
                  if name.endswith(SOURCE_SUFFIXES) and os.path.isfile(os.path.join(path, name)))


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return INCLUDE.findall(file.read())


def header_folder(source, folder, header):
    """The folder a quoted include names: its path from the tree's root, or beside the file."""
    if os.path.dirname(header) and not os.path.isfile(os.path.join(source, folder, header)):
        return os.path.dirname(header)
    return os.path.normpath(os.path.join(folder, os.path.dirname(header)))


def check_includes(source, layers):
    faults = []
    system = layers.system_folders()
    folders = ", ".join(folder + "/" for folder in sorted(system))
    for folder, library in sorted(layers.library_of.items()):
        own = layers.reachable([library])
        for name in source_files(source, folder):
            is_main = name == "main.cpp" and folder in layers.programs
            allowed = layers.reachable(layers.programs[folder]) if is_main else own
            may_use_system = is_main or folder in system
            where = f"{folder}/{name}"
            for kind, header in includes(os.path.join(source, folder, name)):
                if kind == "<":
                    if header not in STANDARD_HEADERS and not may_use_system:
                        faults.append(f"{where} includes <{header}>, a header of the operating "
                                      f"system: only {folders} and the programs' main.cpp may")
                    continue
                target = header_folder(source, folder, header)
                if target in allowed:
                    continue
                if target in system:
                    faults.append(f"{where} includes \"{header}\" of {target}/, the operating "
                                  f"system's: only {folders} and the programs' "
                                  f"main.cpp may")
                elif target in layers.library_of:
                    faults.append(f"{where} includes \"{header}\": {library} does not link "
                                  f"{layers.library_of[target]} ({target}/), directly or "
                                  f"through the layers it links")
                else:
                    faults.append(f"{where} includes \"{header}\", which is in no layer of "
                                  f"CMakeLists.txt")
    return faults


def strongly_connected(graph):
    """Tarjan's components of a graph {node: set of nodes}, each as a list of its nodes."""
    index, low, stack, on_stack, components = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(graph[node]):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            component = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                component.append(other)
                if other == node:
                    break
            components.append(component)

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return components


def circle_through(graph, nodes):
    """The longest circle found from the first of `nodes` (all of them when they make one: a
    knot is seldom more than a handful of modules)."""
    nodes = set(nodes)
    start = min(nodes)
    best = []

    def walk(path):
        nonlocal best
        if start in graph[path[-1]] and len(path) > len(best):
            best = list(path)
        if len(best) == len(nodes):
            return
        for other in sorted(graph[path[-1]] & nodes):
            if other not in path:
                walk(path + [other])

    walk([start])
    return best


def shortest_circle(graph, nodes, start):
    """The shortest circle through `start` within `nodes` (breadth first)."""
    came_from, todo = {start: None}, [start]
    for node in todo:
        for other in sorted(graph[node] & nodes):
            if other == start:
                path = [node]
                while came_from[path[-1]] is not None:
                    path.append(came_from[path[-1]])
                return path[::-1]
            if other not in came_from:
                came_from[other] = node
                todo.append(other)
    return [start]


def check_circles(source, layers):
    faults = []
    for folder in sorted(layers.library_of):
        files = source_files(source, folder)
        modules = {os.path.splitext(name)[0] for name in files}
        graph = {module: set() for module in modules}
        why = {}  # (module, other) -> the file whose include makes it depend
        for name in files:
            module = os.path.splitext(name)[0]
            for kind, header in includes(os.path.join(source, folder, name)):
                other = os.path.splitext(os.path.basename(header))[0]
                if (kind == '"' and header.endswith(".h") and other != module
                        and other in modules and header_folder(source, folder, header) == folder):
                    graph[module].add(other)
                    why.setdefault((module, other), name)
        for component in strongly_connected(graph):
            if len(component) < 2:
                continue
            knot = set(component)
            circles = [circle_through(graph, knot)]
            for module in sorted(knot - set(circles[0])):
                if not any(module in circle for circle in circles):
                    circles.append(shortest_circle(graph, knot, module))
            text = f"{folder}/: {len(knot)} modules depend on each other in a circle"
            for circle in circles:
                steps = [f"{why[(a, b)]} includes {b}.h"
                         for a, b in zip(circle, circle[1:] + circle[:1])]
                text += (f"\n    {' -> '.join(circle + circle[:1])}"
                         f"\n        ({'; '.join(steps)})")
            faults.append(text)
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_layers.py <source tree>")
    source = sys.argv[1]
    layers = Layers(source)
    faults = check_includes(source, layers) + check_circles(source, layers)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} faults in the tree's layers (CMakeLists.txt) and modules")
        return 1
    print(f"layers checked: {', '.join(sorted(layers.library_of))}: no include above its "
          f"layer, no operating system's header outside {layers.system} and main.cpp, "
          f"no circle of modules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
