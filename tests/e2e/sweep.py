#!/usr/bin/python3
"""Reads every window the sweep program opens over the accessibility bus, as
a user sees it on a 1600x1000 screen: every push, toggle, radio and check
button shows a text or a picture; every showing control lies inside its
window and the screen; tbOk shows exactly in pick mode; no tab strip or pane
is 0 px; no two sibling controls overlap; no list, tree or line field cuts
its text (measured by the sweep program with the widget's own font). A screenshot of each window goes
to the screens folder. Arguments: the sweep program, the screens folder."""
import os
import re
import subprocess
import sys
import time

import pyatspi

PROGRAM, SHOTS = sys.argv[1], sys.argv[2]
APP = os.path.basename(PROGRAM)
SCREEN = (0, 0, 1600, 1000)
BUTTONS = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_RADIO_BUTTON,
           pyatspi.ROLE_CHECK_BOX}
# Controls that must have room: a strip or pane of 0 px hides what it holds.
PANES = {pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_PANEL, pyatspi.ROLE_SPLIT_PANE, pyatspi.ROLE_SCROLL_PANE,
         pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE,
         pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX,
         pyatspi.ROLE_GROUPING} | BUTTONS
# Their rows and cells are data, not controls; scrolling reaches them.
LEAVES = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_LIST,
          pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_SCROLL_BAR,
          pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU, pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_SPIN_BUTTON}
# What scrolls its content: controls outside it are reached by scrolling.
SCROLLERS = {pyatspi.ROLE_SCROLL_PANE, pyatspi.ROLE_VIEWPORT}

failures = []


def say(text):
    print(text, flush=True)


def fail(window, text):
    failures.append("%s: %s" % (window, text))
    say("FAIL %s: %s" % (window, text))


def app():
    end = time.time() + 20
    while time.time() < end:
        desk = pyatspi.Registry.getDesktop(0)
        for i in range(desk.childCount):
            a = desk.getChildAtIndex(i)
            if a is not None and a.name == APP:
                return a
        time.sleep(0.2)
    raise SystemExit("the sweep program did not appear on the accessibility bus")


def rect(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def inside(r, outer, slack=0):
    return (r[0] >= outer[0] - slack and r[1] >= outer[1] - slack
            and r[0] + r[2] <= outer[0] + outer[2] + slack and r[1] + r[3] <= outer[1] + outer[3] + slack)


def overlap(a, b):
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return w > 1 and h > 1


def the_window(title, timeout=5.0):
    """The showing top-level window with the title (the last one opened)."""
    end = time.time() + timeout
    while time.time() < end:
        a = app()
        try:
            a.clearCache()
        except Exception:
            pass
        found = None
        for i in range(a.childCount):
            w = a.getChildAtIndex(i)
            try:
                if w is not None and w.getState().contains(pyatspi.STATE_SHOWING) and \
                        (title == "-" or w.name == title):
                    found = w
            except Exception:  # closed while listed
                pass
        if found is not None:
            return found
        time.sleep(0.2)
    return None


class Node:
    __slots__ = ("role", "name", "rect", "clip", "path", "children")


def read(acc, clip, path, depth=0):
    """The showing part of the tree below acc, as plain nodes."""
    out = []
    if depth > 40:
        return out
    for i in range(acc.childCount):
        try:
            c = acc.getChildAtIndex(i)
            if c is None or not c.getState().contains(pyatspi.STATE_SHOWING):
                continue
            n = Node()
            n.role = c.getRole()
            n.name = c.name or ""
            n.rect = rect(c)
            n.clip = clip
            n.path = path + "/" + (c.getRoleName() + ("'%s'" % n.name if n.name else ""))
            inner = n.rect if n.role in SCROLLERS else clip
            n.children = [] if n.role in LEAVES else read(c, inner, n.path, depth + 1)
            out.append(n)
        except Exception:  # gone while read
            pass
    return out


def walk(nodes):
    for n in nodes:
        yield n
        yield from walk(n.children)


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def pixels(png):
    """The screenshot as (width, height, rgb bytes)."""
    ppm = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], capture_output=True, check=False).stdout
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
    if not m:
        return None
    return int(m.group(1)), int(m.group(2)), ppm[m.end():]


def has_picture(image, r, role):
    """More than a frame and a plain face inside the button's extents."""
    if image is None:
        return False
    width, height, data = image
    left = r[0] + (22 if role in (pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX) else 4)
    top, right, bottom = r[1] + 4, r[0] + r[2] - 4, r[1] + r[3] - 4
    seen = {}
    for y in range(max(top, 0), min(bottom, height)):
        row = y * width * 3
        for x in range(max(left, 0), min(right, width)):
            p = data[row + x * 3:row + x * 3 + 3]
            seen[p] = seen.get(p, 0) + 1
    if not seen:
        return False
    face = max(seen, key=seen.get)
    ink = sum(k for p, k in seen.items() if sum(abs(p[i] - face[i]) for i in range(3)) > 90)
    return ink >= 6


def check(label, mode, window, tbok, shot):
    frame = rect(window)
    nodes = read(window, frame, "")
    if not inside(frame, SCREEN):
        fail(label, "window %s lies outside the 1600x1000 screen" % (frame,))
    image = None
    for n in walk(nodes):
        r = n.rect
        if n.role in PANES and (r[2] <= 0 or r[3] <= 0):
            fail(label, "%s is %dx%d px" % (n.path, r[2], r[3]))
            continue
        if r[2] <= 0 or r[3] <= 0:
            continue
        if inside(r, n.clip) or not inside(n.clip, frame):
            if not inside(r, frame, 1):
                fail(label, "%s at %s lies outside the window %s" % (n.path, r, frame))
            elif not inside(r, SCREEN):
                fail(label, "%s at %s lies outside the screen" % (n.path, r))
        if n.role in BUTTONS and not n.name.strip():
            if image is None:
                image = pixels(shot)
            if not has_picture(image, r, n.role):
                fail(label, "%s at %s shows neither text nor picture" % (n.path, r))
    # Siblings side by side, never on top of each other.
    for n in [window_node(nodes)] + list(walk(nodes)):
        kids = [k for k in n.children if k.rect[2] > 0 and k.rect[3] > 0 and k.role != pyatspi.ROLE_SCROLL_BAR]
        for i, a in enumerate(kids):
            for b in kids[i + 1:]:
                if overlap(a.rect, b.rect) and not (inside(a.rect, b.rect) and b.role in SCROLLERS) \
                        and not (inside(b.rect, a.rect) and a.role in SCROLLERS):
                    fail(label, "%s %s and %s %s overlap" % (a.path, a.rect, b.path, b.rect))
    if tbok != "-":
        shown = [n for n in walk(nodes) if n.role in BUTTONS and n.name == tbok]
        if mode == "pick" and not shown:
            fail(label, "tbOk ('%s') does not show in pick mode" % tbok)
        if mode == "edit" and shown:
            fail(label, "tbOk ('%s') shows in edit mode" % tbok)


def window_node(nodes):
    top = Node()
    top.children = nodes
    return top


def main():
    os.makedirs(SHOTS, exist_ok=True)
    proc = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    count = 0
    start = time.time()
    for line in proc.stdout:
        line = line.rstrip("\n")
        if line == "DONE":
            break
        if line.startswith("CUT "):
            where, text = (line[len("CUT "):].split("\t", 1) + [""])[:2]
            fail(where, "cuts its text: " + text)
            continue
        if not line.startswith("WINDOW "):
            continue
        seq, form, mode, title, tbok = line[len("WINDOW "):].split("\t")
        label = "%s (%s)" % (form, mode)
        time.sleep(0.3)
        window = the_window(title)
        shot = os.path.join(SHOTS, "sweep_%03d_%s_%s.png" % (int(seq), form, mode))
        screenshot(shot)
        if window is None:
            fail(label, "no window '%s' on the accessibility bus" % title)
        else:
            try:
                check(label, mode, window, tbok, shot)
            except Exception as e:  # noqa: BLE001 - a window gone while read is a finding too
                fail(label, "could not be read: %r" % e)
        count += 1
        say("%s %s read" % (seq, label))
        proc.stdin.write("next\n")
        proc.stdin.flush()
    proc.stdin.close()
    rc = proc.wait(timeout=30)
    say("%d windows in %.0f s" % (count, time.time() - start))
    if rc != 0:
        failures.append("the sweep program ended with %d" % rc)
    if count < 10:
        failures.append("only %d windows were opened" % count)
    for f in failures:
        say("FAILED " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
