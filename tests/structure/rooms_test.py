"""Every header a file of src/ includes from another folder (room) belongs
to a room that the file's library links, directly or through the libraries
it links: a header that compiles without its library (a constant, an
inline function) would otherwise lean on a room above unseen.

Reads a configured build folder: compile_commands.json for which target
compiles which file, and the --graphviz drawing for the link lines.
Usage: rooms_test.py SOURCE_DIR SCRATCH_DIR"""
import json
import os
import re
import sys
from collections import defaultdict

source, scratch = sys.argv[1], sys.argv[2]
src = os.path.join(os.path.realpath(source), "src") + os.sep

# Which target compiles each file of src/, and so which rooms a target has.
target_of = {}
for entry in json.load(open(os.path.join(scratch, "compile_commands.json"))):
    made = re.search(r"CMakeFiles/([^/ ]+)\.dir/", entry["command"])
    path = os.path.realpath(entry["file"])
    if made and path.startswith(src):
        target_of[path] = made.group(1)
rooms_of = defaultdict(set)
for path, target in target_of.items():
    rooms_of[target].add(path[len(src):].split(os.sep)[0])

# The platform's headers are a library without sources of their own.
rooms_of["platform_headers"].add("platform")

links = defaultdict(set)
for line in open(os.path.join(scratch, "targets.dot")):
    edge = re.search(r"// (.*) -> (.*)$", line.strip())
    if edge:
        links[edge.group(1)].add(edge.group(2))


def reachable(target):
    seen, todo = set(), [target]
    while todo:
        t = todo.pop()
        if t not in seen:
            seen.add(t)
            todo.extend(links[t])
    return seen


def allowed(targets):
    return set().union(*(rooms_of[r] for t in targets for r in reachable(t)))


# A source file answers to its own target; a header to every target of its
# room, since any of them may include it.
checked = {path: (target, allowed([target])) for path, target in target_of.items()}
for room in {path[len(src):].split(os.sep)[0] for path in target_of}:
    targets = [t for t, rooms in rooms_of.items() if room in rooms and t != "platform_headers"]
    for folder, _, names in os.walk(src + room):
        for name in names:
            if name.endswith(".h"):
                checked[os.path.join(folder, name)] = (room, allowed(targets))

faults = []
for path, (who, rooms) in sorted(checked.items()):
    for number, line in enumerate(open(path), 1):
        include = re.match(r'#include "([a-z]+)/', line)
        if include and include.group(1) not in rooms:
            faults.append(f"{path[len(src):]}:{number}: {who} includes from {include.group(1)}/, "
                          f"which none of its libraries is in")
print("\n".join(faults) if faults else f"{len(checked)} files include only from rooms their libraries link")
sys.exit(1 if faults else 0)
