#!/usr/bin/python3
"""The walk's second half, driven like walk.py through the shown windows: a
logic page wired by dragging, the transfer to the loopback transfer peer, the
client viewer against the loopback client peer, F1 in two windows, every
main-menu entry, and every editor opened twice. Runs after walk.py's steps on
whatever project they left open; needs at least two bus objects."""
import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi

from walk import (say, fail, the_app, windows, fresh, find, find_all, texts, xdo, click, key, typed,
                  new_window, wait_closed, close, main_window_or_none, editor_bar, wait_for, open_entry)

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = os.path.join(os.path.dirname(HERE), "peers")
SHOTS = os.environ.get("QZ_WALK_SHOTS") or tempfile.mkdtemp(prefix="qzwalkshots.")
WHITE = (255, 255, 255)
# What the walk types; umlauts so that the saved bytes show the text encoding.
PAGE = "Gang Süd"
USER = "Wärter"
PASSWORD = "Gehéim€1"
shot_count = [0]


def shot(name):
    """A PNG of the whole screen, numbered in walk order."""
    os.makedirs(SHOTS, exist_ok=True)
    shot_count[0] += 1
    path = os.path.join(SHOTS, "send%02d-%s.png" % (shot_count[0], re.sub(r"[^A-Za-z0-9_-]", "_", name)))
    subprocess.run(["import", "-window", "root", path], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path


def failed(step, win, text):
    """A failure named by step and window, with its screenshot."""
    where = win.name if win is not None else "-"
    path = shot("fail-" + step)
    fail("%s [%s]: %s (screenshot %s)" % (step, where, text, path))


def window_named(name, timeout=4.0):
    return wait_for(lambda: next((w for w in windows() if w.name == name), None), timeout)


def button(win, name):
    return wait_for(lambda: find(fresh(win), role=pyatspi.ROLE_PUSH_BUTTON, name=name))


def extents(acc):
    return acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def center(acc):
    e = extents(acc)
    return e.x + e.width // 2, e.y + e.height // 2


def text_of(acc):
    try:
        return acc.queryText().getText(0, -1)
    except Exception:
        return ""


def by_y(accs):
    return sorted(accs, key=lambda a: (extents(a).y, extents(a).x))


def drag(x0, y0, x1, y1, steps=12):
    """Press, move in steps and release, as a hand drags."""
    xdo("mousemove", str(x0), str(y0))
    time.sleep(0.1)
    xdo("mousedown", "1")
    time.sleep(0.15)
    for i in range(1, steps + 1):
        xdo("mousemove", str(x0 + (x1 - x0) * i // steps), str(y0 + (y1 - y0) * i // steps))
        time.sleep(0.04)
    time.sleep(0.15)
    xdo("mouseup", "1")
    time.sleep(0.4)


def grab(x, y, w, h):
    """The screen's pixels in a rectangle: (width, height, RGB bytes)."""
    out = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                          "-depth", "8", "ppm:-"], capture_output=True, check=False).stdout
    magic, size, _depth, data = out.split(b"\n", 3)
    width, height = map(int, size.split())
    return width, height, data


def pixel(img, x, y):
    w, _h, d = img
    i = (y * w + x) * 3
    return tuple(d[i:i + 3])


def right_edge(img, x0, y0):
    """The first white column right of an element's top-left corner."""
    x = x0 + 2
    while x < img[0] - 1 and pixel(img, x, y0 + 4) != WHITE:
        x += 1
    return x


def pins(img, column, y0, y1):
    """The middles of the pin stubs that cross a column between y0 and y1."""
    ys = [y for y in range(max(0, y0), min(img[1], y1)) if pixel(img, column, y) != WHITE]
    groups = []
    for y in ys:
        if groups and y - groups[-1][-1] <= 1:
            groups[-1].append(y)
        else:
            groups.append([y])
    return [sum(g) // len(g) for g in groups]


def pick_first_object(picker):
    """In the objects picker: every folder opened, the first object, OK."""
    tree = wait_for(lambda: find(fresh(picker), role=pyatspi.ROLE_TREE))
    if tree is None:
        return None
    first = find(tree, role=pyatspi.ROLE_TABLE_CELL)
    if first is None:
        return None
    click(first)
    time.sleep(0.2)
    key("asterisk")
    time.sleep(0.4)
    leaves = [c for c in find_all(fresh(tree), pyatspi.ROLE_TABLE_CELL)
              if not c.getState().contains(pyatspi.STATE_EXPANDABLE) and ", " in c.name]
    if not leaves:
        return None
    name = leaves[0].name
    click(leaves[0])
    time.sleep(0.3)
    ok = button(picker, "OK")
    if ok is None:
        return None
    click(ok)
    wait_closed(picker)
    return name


def project_file(main):
    """The open project's file, as the main window's project page shows it."""
    for t in texts(fresh(main)):
        if t.endswith(".qz3") and os.path.isabs(t):
            return t
    return None


def project_lines(path):
    with open(path, "rb") as f:
        return [l.rstrip(b"\r") for l in f.read().split(b"\n")]


def save_project(main):
    save = button(main, "Speichern")
    if save is None:
        failed("save", main, "no Speichern in the main window")
        return False
    click(save)
    time.sleep(1.0)
    extra = new_window([main], timeout=1.0)
    if extra is not None:
        failed("save", extra, "saving shows a window")
        key("Escape")
    return True


# Step 5: the graphical logic window.

def logic_page(main):
    step = "logic page"
    win = open_entry(main, "Logik", "Grafische Logik")
    if win is None:
        failed(step, main, "the graphical logic window does not open")
        return
    shot("logic-open")
    trees = by_y(find_all(win, pyatspi.ROLE_TREE))
    if len(trees) < 2:
        failed(step, win, "no page tree and element library")
        close(win)
        return
    page_tree, library = trees[0], trees[-1]
    root = find(page_tree, role=pyatspi.ROLE_TABLE_CELL)
    click(root)
    time.sleep(0.3)
    new = button(win, "Neu")
    before = windows()
    click(new)
    dialog = new_window(before)
    if dialog is None:
        failed(step, win, "Neu opens no page dialog")
        close(win)
        return
    fields = by_y(find_all(dialog, pyatspi.ROLE_TEXT))
    try:
        width, height = int(text_of(fields[-2])), int(text_of(fields[-1]))
    except (ValueError, IndexError):
        failed(step, dialog, "the page dialog shows no width and height")
        close(dialog)
        close(win)
        return
    click(fields[0])
    key("ctrl+a")
    typed(PAGE)
    click(button(dialog, "OK"))
    if not wait_closed(dialog):
        failed(step, dialog, "the page dialog stays open after OK")
        return
    node = wait_for(lambda: find(fresh(page_tree), role=pyatspi.ROLE_TABLE_CELL, name=PAGE))
    if node is None:
        failed(step, win, "the new page %s is not in the page tree" % PAGE)
        close(win)
        return
    # The page picture: the drawing area's child of the page's size.
    picture = wait_for(lambda: pyatspi.utils.findDescendant(
        fresh(win), lambda a: a is not None and a.getRole() == pyatspi.ROLE_FILLER
        and a.getState().contains(pyatspi.STATE_SHOWING)
        and (extents(a).width, extents(a).height) == (width, height)))
    if picture is None:
        failed(step, win, "the new page is not shown %dx%d" % (width, height))
        close(win)
        return
    ox, oy = extents(picture).x, extents(picture).y
    view_w, view_h = min(width, 800), min(height, 565)

    # Two blocks from the library, dragged onto the page; a new page holds
    # an input box at 10,10 and an output box at 430,10.
    blocks = (("NICHT", 200, 150), ("ODER (2 Eingänge)", 200, 320))
    folder = find(library, role=pyatspi.ROLE_TABLE_CELL, name="Logik")
    if folder is None:
        failed(step, win, "no folder Logik in the element library")
        close(win)
        return
    click(folder, double=True)
    time.sleep(0.4)
    for name, x, y in blocks:
        cell = wait_for(lambda: find(fresh(library), role=pyatspi.ROLE_TABLE_CELL, name=name))
        if cell is None:
            failed(step, win, "no block %s in the element library" % name)
            close(win)
            return
        sx, sy = center(cell)
        drag(sx, sy, ox + x, oy + y)
    shot("logic-blocks")
    img = grab(ox, oy, view_w, view_h)
    for name, x, y in blocks:
        if pixel(img, x + 4, y + 4) == WHITE:
            failed(step, win, "the block %s dragged to %d,%d is not drawn there" % (name, x, y))

    # An object row in each box: the box's icon, at its right end, opens
    # the object picker (input box) or the row dialog (output box).
    img = grab(ox, oy, view_w, view_h)
    inbox_right = right_edge(img, 10, 10)
    before = windows()
    xdo("mousemove", str(ox + inbox_right - 8), str(oy + 18))
    xdo("click", "1")
    picker = new_window(before)
    if picker is None:
        failed(step, win, "the input box's icon opens no object picker")
        close(win)
        return
    in_object = pick_first_object(picker)
    if in_object is None:
        failed(step, picker, "the object picker offers no object")
        close(picker)
        close(win)
        return
    say("input box row: %s" % in_object)
    img = grab(ox, oy, view_w, view_h)
    outbox_right = right_edge(img, 430, 10)
    before = windows()
    xdo("mousemove", str(ox + outbox_right - 8), str(oy + 18))
    xdo("click", "1")
    row_dialog = new_window(before)
    if row_dialog is None:
        failed(step, win, "the output box's icon opens no row dialog")
        close(win)
        return
    dots = button(row_dialog, "...")
    before = windows()
    click(dots)
    picker = new_window(before)
    out_object = picker and pick_first_object(picker)
    if out_object is None:
        failed(step, row_dialog, "the row dialog's ... picks no object")
        if picker is not None:
            close(picker)
        close(row_dialog)
        close(win)
        return
    shown = [text_of(t) for t in find_all(fresh(row_dialog), pyatspi.ROLE_TEXT)]
    if out_object not in shown:
        failed(step, row_dialog, "the picked object %s is not shown (%s)" % (out_object, shown))
    click(button(row_dialog, "OK"))
    if not wait_closed(row_dialog):
        failed(step, row_dialog, "the row dialog stays open after OK")
        return
    say("output box row: %s" % out_object)
    shot("logic-rows")

    # Two connections dragged pin to pin: the input-box row to the first
    # block's input, the block's output to the output-box row.
    img = grab(ox, oy, view_w, view_h)
    inbox_right = right_edge(img, 10, 10)
    row_out = pins(img, inbox_right + 3, 10, 140)
    bx, by = blocks[0][1], blocks[0][2]
    block_right = right_edge(img, bx, by)
    block_in = pins(img, bx - 3, by, by + 120)
    block_out = pins(img, block_right + 3, by, by + 120)
    row_in = pins(img, 430 - 3, 10, 140)
    if not (row_out and block_in and block_out and row_in):
        failed(step, win, "pins not found: input row %s, block %s/%s, output row %s"
               % (row_out, block_in, block_out, row_in))
        close(win)
        return
    drag(ox + inbox_right + 2, oy + row_out[0], ox + bx - 3, oy + block_in[0])
    drag(ox + block_right + 3, oy + block_out[0], ox + 430 - 3, oy + row_in[0])
    shot("logic-connections")
    img = grab(ox, oy, view_w, view_h)
    # A connection runs between the pins: the middle of its path is drawn.
    mid_x = (inbox_right + bx) // 2
    if all(pixel(img, x, y) == WHITE for x in range(mid_x - 3, mid_x + 4) for y in range(row_out[0], block_in[0] + 1)):
        failed(step, win, "the first connection is not drawn")
    close_button = button(win, "Schließen")
    click(close_button)
    if not wait_closed(win):
        failed(step, win, "the graphical logic window does not close")
        return

    # Every change is in the project at once; saved, the file holds the page.
    path = project_file(main)
    if path is None:
        failed(step, main, "the main window names no project file")
        return
    save_project(main)
    lines = [l.split(b"|") for l in project_lines(path)]
    page = [l for l in lines if l[0] == b"20100" and len(l) > 4 and l[4] == PAGE.encode("cp1252")]
    if not page:
        failed(step, main, "no saved page line with %r in Windows-1252" % PAGE)
        return
    pid = page[0][1]
    own = [l for l in lines if len(l) > 3 and l[2] == pid]
    kinds = {}
    for l in own:
        kinds.setdefault(l[0], []).append(l)
    want = {b"20101": 2, b"20107": 1, b"20108": 1, b"20109": 1, b"20110": 1, b"20105": 2}
    got = {k: len(kinds.get(k, [])) for k in want}
    if got != want:
        failed(step, main, "saved lines of the page: %s, want %s" % (got, want))
        return
    ids = {k: kinds[k][0][1] for k in (b"20107", b"20109")}
    block_ids = {l[1] for l in kinds[b"20101"]}
    # Field 5 the target element, field 7 the source element.
    conns = {(l[4], l[6]) for l in kinds[b"20105"]}
    if not any(t in block_ids and s == ids[b"20107"] for t, s in conns) \
            or not any(t == ids[b"20109"] and s in block_ids for t, s in conns):
        failed(step, main, "the saved connections %s do not run box to block to box" % sorted(conns))
        return
    # The input row names its object (field 8).
    if kinds[b"20108"][0][7] in (b"", b"0"):
        failed(step, main, "the saved input row names no object")
        return
    say("logic page %s saved: %d lines" % (PAGE, len(own)))


def after_designer(main):
    logic_page(main)


if __name__ == "__main__":
    print("run through walk.py", file=sys.stderr)
    sys.exit(2)
