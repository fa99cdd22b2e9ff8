#!/usr/bin/env python3
"""Fails when a source file includes a header of a floor above its own.

The floors, lowest first: platform, core, compiler and forms (side by side),
the editor modules, shell. The client viewer stands on platform alone, the
help viewer and the stub on platform, core and forms. Tests and benchmarks
may include anything; nothing includes them.
"""
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")

# Folder (first matching prefix) -> the folders its files may include.
ALLOWED = [
    ("platform/", {"platform"}),
    ("core/", {"platform", "core"}),
    ("compiler/transfer/", {"platform", "core", "compiler", "forms"}),
    ("compiler/", {"platform", "core", "compiler"}),
    ("forms/", {"platform", "core", "forms"}),
    ("editors/visu/", {"platform", "core", "forms", "editors/visu"}),
    ("editors/objects/", {"platform", "core", "forms", "editors/visu", "editors/objects"}),
    ("editors/messages/", {"platform", "core", "forms", "editors/visu", "editors/objects", "editors/messages"}),
    ("editors/logic/", {"platform", "core", "forms", "editors/visu", "editors/objects", "editors/logic"}),
    ("editors/clientpages/", {"platform", "core", "forms", "editors/visu", "editors/objects", "editors/clientpages"}),
    ("shell/", {"platform", "core", "compiler", "forms", "editors", "shell"}),
    ("client/", {"platform", "client"}),
    ("help/", {"platform", "core", "forms", "help"}),
    ("stub/", {"platform", "core", "forms", "stub"}),
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
TOPS = ("platform/", "core/", "compiler/", "forms/", "editors/", "shell/", "client/", "help/", "stub/", "bench/", "tests/")


def floor_of(path):
    for prefix, allowed in ALLOWED:
        if path.startswith(prefix):
            return allowed
    return None


def main():
    bad = []
    for top, _ in ALLOWED:
        base = os.path.join(ROOT, top)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), ROOT).replace(os.sep, "/")
                allowed = floor_of(rel)
                if allowed is None or not rel.startswith(top):
                    continue
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for inc in INCLUDE.findall(text):
                    if not inc.startswith(TOPS):
                        continue  # a header beside the file or of a library
                    if not any(inc == a or inc.startswith(a + "/") for a in allowed):
                        bad.append(f"{rel} includes {inc}")
    for b in sorted(set(bad)):
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
