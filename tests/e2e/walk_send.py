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

# The helpers of the running walk: walk.py runs as __main__, and a second
# import of it would keep a failure list of its own that nobody reads.
walk = sys.modules.get("__main__")
if not hasattr(walk, "open_entry"):
    import walk
say, fail, windows, fresh, find, find_all, texts = (
    walk.say, walk.fail, walk.windows, walk.fresh, walk.find, walk.find_all, walk.texts)
xdo, click, key, typed, new_window, wait_closed, close, wait_for, open_entry = (
    walk.xdo, walk.click, walk.key, walk.typed, walk.new_window, walk.wait_closed, walk.close,
    walk.wait_for, walk.open_entry)

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = os.path.join(os.path.dirname(HERE), "peers")
WHITE = (255, 255, 255)
# What the walk types; umlauts so that the saved bytes show the text encoding.
PAGE = "Gang Süd"
USER = "Wärter"
PASSWORD = "Gehéim1"


def shot(name):
    return walk.shot("send-" + name)


def failed(step, win, text):
    """A failure named by step and window, with its screenshot."""
    fail("%s: %s" % (step, text), win)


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


def fill(field, value):
    """Types a value over what a field holds, and again where a busy machine
    lost keys on the way: the field must show as many characters as were
    typed (a password field shows marks). A field that shows no text at all
    is taken as it is."""
    for _ in range(3):
        click(field)
        key("ctrl+a")
        typed(value)
        if wait_for(lambda: True if len(text_of(field)) == len(value) else None, 5.0):
            return
        if not text_of(field):
            return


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
    fill(fields[0], PAGE)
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
        # The library shows a quarter of the panel at first: made larger.
        larger = pyatspi.utils.findDescendant(
            fresh(win), lambda a: a is not None and a.getRole() == pyatspi.ROLE_PUSH_BUTTON
            and a.description == "Bibliothek größer oder kleiner")
        if larger is not None:
            click(larger)
            time.sleep(0.5)
            library = by_y(find_all(fresh(win), pyatspi.ROLE_TREE))[-1]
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
    def box_icon(x0):
        # The icon sits at the box's right end, in its title row.
        img = grab(ox, oy, view_w, view_h)
        before = windows()
        xdo("mousemove", str(ox + right_edge(img, x0, 10) - 8), str(oy + 18))
        xdo("click", "1")
        return new_window(before)
    picker = box_icon(10)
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
    row_dialog = box_icon(430)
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

    # Connections dragged pin to pin, a chain that Check accepts: the
    # input-box row to the first block, on to the second, to the output row.
    img = grab(ox, oy, view_w, view_h)
    inbox_right = right_edge(img, 10, 10)
    chain = [(inbox_right + 2, pins(img, inbox_right + 3, 10, 140))]
    for _name, bx, by in blocks:
        block_right = right_edge(img, bx, by)
        chain.append((bx - 3, pins(img, bx - 3, by, by + 120)))
        chain.append((block_right + 3, pins(img, block_right + 3, by, by + 120)))
    chain.append((430 - 3, pins(img, 430 - 3, 10, 140)))
    if not all(ys for _x, ys in chain):
        failed(step, win, "pins not found: %s" % chain)
        close(win)
        return
    for (x0, ys0), (x1, ys1) in zip(chain[0::2], chain[1::2]):
        drag(ox + x0, oy + ys0[0], ox + x1, oy + ys1[0])
    shot("logic-connections")
    img = grab(ox, oy, view_w, view_h)
    # A connection runs between the pins: the middle of its path is drawn.
    mid_x = (chain[0][0] + chain[1][0]) // 2
    if all(pixel(img, x, y) == WHITE for x in range(mid_x - 3, mid_x + 4)
           for y in range(chain[0][1][0], chain[1][1][0] + 1)):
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
    want = {b"20101": 2, b"20107": 1, b"20108": 1, b"20109": 1, b"20110": 1, b"20105": 3}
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
    SENT["blocks"] = [(l[1], l[4], l[7]) for l in kinds[b"20101"]]


# Step 7: the transfer to the loopback transfer peer.

SENT = {}


class Peer:
    """A loopback peer started for one step; it prints its port first."""

    def __init__(self, script, *args):
        self.proc = subprocess.Popen([sys.executable, os.path.join(PEERS, script), *args],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.ports = {}
        end = time.time() + 10
        while time.time() < end:
            line = self.proc.stdout.readline()
            if not line:
                break
            word, _, value = line.strip().partition(" ")
            if value.isdigit():
                self.ports[word] = int(value)
            if "PORT" in self.ports and (script != "client_server.py" or "CAMERA" in self.ports):
                break

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def answer_until(before, want, timeout=30.0):
    """Waits for a window that has the button want; questions on the way
    (save first, no admin user, the warning) are answered Ja."""
    end = time.time() + timeout
    seen = list(before)
    asked = []
    while time.time() < end:
        w = new_window(seen, timeout=1.0)
        if w is None:
            continue
        if find(w, role=pyatspi.ROLE_PUSH_BUTTON, name=want) is not None:
            return w, asked
        yes = find(w, role=pyatspi.ROLE_PUSH_BUTTON, name="Ja")
        if yes is None:
            # A progress window on the way.
            seen.append(w)
            continue
        asked.append(" ".join(texts(w)) or w.name)
        click(yes)
        wait_closed(w)
    return None, asked


def lang_text(field):
    app = os.environ.get("app", "")
    with open(os.path.join(app, "dat", "lang.xml"), encoding="utf-8") as f:
        m = re.search(r'<field id="%s">([^<]*)</field>' % re.escape(field), f.read())
    return m.group(1) if m else None


def transfer(main):
    step = "transfer"
    store = tempfile.mkdtemp(prefix="qzwalkpeer.")
    peer = Peer("transfer_server.py", "--users", "%s:%s" % (USER, PASSWORD), "--store", store)
    try:
        if "PORT" not in peer.ports:
            failed(step, main, "the transfer peer did not start")
            return
        _transfer(main, step, peer.ports["PORT"], store)
    finally:
        peer.stop()


def _transfer(main, step, port, store):
    send = button(main, "Übertragen")
    if send is None:
        failed(step, main, "no Übertragen in the main window")
        return
    before = windows()
    click(send)
    dialog, asked = answer_until(before, "Start")
    for a in asked:
        say("before the transfer: %s" % a)
    if dialog is None:
        failed(step, main, "Übertragen opens no transfer dialog (Check errors?)")
        return
    shot("transfer-open")
    # Our own address and port, user and password, typed into the dialog.
    own = find(dialog, role=pyatspi.ROLE_RADIO_BUTTON, name="Server unter dieser Adresse:")
    if own is None:
        failed(step, dialog, "no choice Server unter dieser Adresse:")
        close(dialog)
        return
    click(own)
    time.sleep(0.3)
    row = center(own)[1]
    host = sorted([t for t in find_all(fresh(dialog), pyatspi.ROLE_TEXT) if abs(center(t)[1] - row) < 12],
                  key=lambda a: center(a)[0])
    user = find(dialog, role=pyatspi.ROLE_COMBO_BOX)
    password = find(dialog, role=pyatspi.ROLE_PASSWORD_TEXT)
    if len(host) != 2 or user is None or password is None:
        failed(step, dialog, "no address, port, user and password fields")
        close(dialog)
        return
    if not all(t.getState().contains(pyatspi.STATE_ENABLED) for t in host):
        failed(step, dialog, "address and port stay disabled with Server unter dieser Adresse:")
    for field, value in ((host[0], "127.0.0.1"), (host[1], str(port)), (user, USER), (password, PASSWORD)):
        fill(field, value)
    time.sleep(0.3)
    before = windows()
    click(button(dialog, "Start"))
    end = time.time() + 20
    success = lang_text("msg_net_success")
    log = []
    while time.time() < end:
        q = new_window(before, timeout=0.5)
        if q is not None and not (q == dialog):
            yes = find(q, role=pyatspi.ROLE_PUSH_BUTTON, name="Ja")
            say("transfer asks: %s" % (" ".join(texts(q)) or q.name))
            if yes is None:
                failed(step, q, "the transfer shows a window without Ja")
                key("Escape")
            else:
                click(yes)
            wait_closed(q)
            continue
        lst = find(fresh(dialog), role=pyatspi.ROLE_LIST)
        log = [lst.getChildAtIndex(i).name for i in range(lst.childCount)] if lst else []
        if any(l.endswith(success) for l in log) and os.path.exists(os.path.join(store, "received.zip")):
            break
    shot("transfer-done")
    for l in log:
        say("transfer log: %s" % l)
    if not any(l.endswith(success) for l in log):
        failed(step, dialog, "the log shows no %r" % success)
    click(button(dialog, "Schließen"))
    if not wait_closed(dialog):
        failed(step, dialog, "the transfer dialog does not close")
    with open(os.path.join(store, "init_users"), "rb") as f:
        if USER.encode("cp1252") not in f.read().split(b"\n"):
            failed(step, main, "the peer was not asked for the user %s in Windows-1252" % USER)
    received = os.path.join(store, "received.zip")
    if not os.path.exists(received):
        failed(step, main, "the peer received no package%s" % (
            " (it rejected the request code)" if os.path.exists(os.path.join(store, "rejected")) else ""))
        return
    import zipfile
    with zipfile.ZipFile(received) as z:
        if "stamm.dat" not in z.namelist():
            failed(step, main, "the package holds no stamm.dat: %s" % z.namelist())
            return
        stamm = z.read("stamm.dat").split(b"\n")
        SENT["stamm"] = z.read("stamm.dat")
    stamm = [l.rstrip(b"\r") for l in stamm]
    # Each block of the page: its comment and its block record with its
    # gate; the first is fed by an object, the second by the first and
    # drives an object.
    numbers = []
    if not SENT.get("blocks"):
        failed(step, main, "no saved logic page to look for in the package")
    for _id, caption, gate in SENT.get("blocks", []):
        at = [i for i, l in enumerate(stamm) if l == b"# BS:" + caption]
        rec = stamm[at[0] + 1].split(b"|") if at and at[0] + 1 < len(stamm) else []
        if len(rec) < 3 or rec[0] != b"6001" or rec[2] != gate:
            failed(step, main, "the package has no block record for %s" % caption.decode("cp1252"))
            return
        numbers.append(rec[1])
    if len(numbers) == 2:
        first, second = numbers
        want = [b"6003|%s|1|0|2|" % first, b"6003|%s|1|0|3|%s|1" % (second, first), b"6004|%s|1|" % second]
        missing = [w.decode() for w in want if not any(l.startswith(w) for l in stamm)]
        if missing:
            failed(step, main, "the package lacks the page's records %s" % missing)
            return
    say("transfer: the peer received the page's %d blocks" % len(numbers))
    # The dialog kept the user per project; the password is not kept unasked.
    settings = os.path.join(os.path.splitext(project_file(main) or "")[0], "transfer.dat")
    if os.path.exists(settings):
        with open(settings, "rb") as f:
            kept = f.read()
        if b"user=" + USER.encode("cp1252") not in kept:
            failed(step, main, "transfer.dat does not keep the user %s" % USER)
        if PASSWORD.encode("cp1252") in kept:
            failed(step, main, "transfer.dat holds the password in clear text")
    else:
        failed(step, main, "closing the transfer dialog wrote no %s" % settings)


# Step 8: the client viewer against the loopback client peer's own design.

# The peer's design: users, the lamp's line, the layout keys that place
# the title row, the lines and the navigation bar (left 10, lines 40 high
# below a title of 50 and separators of 5, six buttons 60 wide).
CLIENT_USER, CLIENT_PASSWORD = "anna", "geheim"
TITLE_Y, LINE1_Y, NAV_Y, NAV_X = 30, 80, 245, 10 + 5 * 60 + 30


def app_windows(name):
    desk = pyatspi.Registry.getDesktop(0)
    out = []
    for i in range(desk.childCount):
        a = desk.getChildAtIndex(i)
        if a is not None and a.name == name:
            out += walk.showing_windows(a)
    return out


def client_window(name, timeout=10.0):
    return wait_for(lambda: next((w for w in app_windows("qzclient") if w.name == name), None), timeout)


def requests(log):
    try:
        with open(log, encoding="utf-8") as f:
            return [l.split(" ", 2)[2].strip() for l in f if l.startswith("REQ ")]
    except OSError:
        return []


def client_viewer(main):
    step = "client viewer"
    folder = tempfile.mkdtemp(prefix="qzwalkclient.")
    log = os.path.join(folder, "peer.log")
    peer = Peer("client_server.py", "--log", log)
    viewer = None
    try:
        if "PORT" not in peer.ports:
            failed(step, main, "the client peer did not start")
            return
        # Started as a user starts it, the program from its folder; it keeps
        # its server list in the current folder, a fresh one.
        program = os.path.join(os.environ.get("BIN", ""), "qzclient")
        viewer = subprocess.Popen([program], cwd=folder,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _client_viewer(step, peer.ports["PORT"], log)
    finally:
        if viewer is not None:
            viewer.terminate()
            try:
                viewer.wait(5)
            except subprocess.TimeoutExpired:
                viewer.kill()
        peer.stop()


def _client_viewer(step, port, log):
    login = client_window("Login")
    if login is None:
        failed(step, None, "the client viewer shows no Login")
        return
    shot("client-login")
    # A server entry for the peer: Server, Neu, the entry's fields, OK.
    click(button(login, "Server"))
    servers = client_window("Larivor - Liste", 4.0)
    if servers is None:
        failed(step, login, "Server opens no server list")
        return
    click(button(servers, "Neu"))
    entry = wait_for(lambda: next((w for w in app_windows("qzclient") if w.name == "Larivo"
                                   and w.getRole() == pyatspi.ROLE_DIALOG), None), 4.0)
    if entry is None:
        failed(step, servers, "Neu opens no server entry")
        return
    fields = by_y(find_all(entry, pyatspi.ROLE_TEXT))
    name = "Prüfstand"
    for field, value in zip(fields[:4], ("7", name, "127.0.0.1", str(port))):
        fill(field, value)
    click(button(entry, "OK"))
    if not wait_closed(entry):
        failed(step, entry, "the server entry stays open after OK")
        return
    listed = "%s [7]" % name
    if wait_for(lambda: find(fresh(servers), role=pyatspi.ROLE_LIST_ITEM, name=listed)) is None:
        failed(step, servers, "the new entry %s is not listed" % listed)
    click(button(servers, "Beenden"))
    wait_closed(servers)
    login = fresh(login)
    if find(login, role=pyatspi.ROLE_COMBO_BOX, name=listed) is None:
        failed(step, login, "the login does not offer %s" % listed)
        return
    fill(find(login, role=pyatspi.ROLE_TEXT), CLIENT_USER)
    fill(find(login, role=pyatspi.ROLE_PASSWORD_TEXT), CLIENT_PASSWORD)
    click(button(login, "Login"))
    if not wait_closed(login, timeout=6.0):
        failed(step, login, "the login stays open")
        return
    title = "%s / %s" % (name, CLIENT_USER)
    win = wait_for(lambda: next((w for w in app_windows("qzclient") if w.name.startswith(title)), None), 6.0)
    if win is None:
        failed(step, None, "after the login no window is captioned %s" % title)
        return
    time.sleep(1.5)
    shot("client-list")
    e = extents(win)
    ox, oy = e.x, e.y
    img = grab(ox, oy, e.width, e.height)
    # The list: the design's red title row and green first line.
    if pixel(img, 150, TITLE_Y) != (255, 0, 0) or pixel(img, 150, LINE1_Y - 10) != (0, 255, 0):
        failed(step, win, "the start list is not drawn (title %s, line %s)"
               % (pixel(img, 150, TITLE_Y), pixel(img, 150, LINE1_Y - 10)))
        return
    if "cmd=gl&id=1" not in " ".join(requests(log)):
        failed(step, win, "the list was not asked for")
    # The lamp: a click on its line switches it, and its state text changes.
    row = (10, LINE1_Y - 20, 280, 40)

    def row_pixels():
        return grab(ox + row[0], oy + row[1], row[2], row[3])[2]
    was = row_pixels()
    xdo("mousemove", str(ox + 100), str(oy + LINE1_Y - 5))
    xdo("click", "1")
    switched = wait_for(lambda: True if row_pixels() != was else None, 6.0)
    shot("client-lamp")
    if "cmd=lstcmd&id=11" not in requests(log):
        failed(step, win, "a click on the lamp's line sends no command")
    elif switched is None:
        failed(step, win, "the lamp's line does not change after switching")
    # The page: the navigation bar's sixth button opens the start page.
    xdo("mousemove", str(ox + NAV_X), str(oy + NAV_Y))
    xdo("click", "1")
    opened = wait_for(lambda: True if any(r.startswith("cmd=gv&id=") for r in requests(log)) else None, 6.0)
    time.sleep(1.0)
    shot("client-page")
    if opened is None:
        failed(step, win, "the navigation bar's page button asks for no page")
        return
    img = grab(ox, oy, e.width, e.height)
    # A page's title row has the design's dark red.
    if pixel(img, 150, TITLE_Y) != (128, 0, 0):
        failed(step, win, "the page is not drawn (title %s)" % (pixel(img, 150, TITLE_Y),))
        return
    say("client viewer: logged in, list shown, lamp switched, page opened")


# Step 9: F1 in two windows, the help viewer opened and then switched.

def help_frames():
    return [w for w in app_windows("Hilfe") if w.getRole() == pyatspi.ROLE_FRAME]


def help_page_shown(page, timeout=8.0):
    """The help viewer's frame whose caption names the page's file."""
    want = "/hlp/" + page
    return wait_for(lambda: next((w for w in help_frames() if want in w.name), None), timeout)


def focus(win):
    """Gives a window the keyboard, as a window manager does on a click:
    the X window under a quiet spot of it (its lower right corner)."""
    e = extents(win)
    xdo("mousemove", str(e.x + e.width - 6), str(e.y + e.height - 6))
    time.sleep(0.1)
    where = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True).stdout
    m = re.search(r"^WINDOW=(\d+)", where, re.M)
    for _ in range(10):
        if m:
            xdo("windowfocus", m.group(1))
        time.sleep(0.3)
        now = subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], capture_output=True, text=True).stdout
        if now.strip() == win.name:
            return True
    return False


def help_twice(main):
    step = "help"
    objects = open_entry(main, "Projekt", "Kommunikations-objekte")
    if objects is None:
        failed(step, main, "the objects editor does not open")
        return
    time.sleep(0.5)
    key("F1")
    first = help_page_shown("cobj.html")
    shot("help-first")
    if first is None:
        failed(step, objects, "F1 opens no help viewer on cobj.html (%s)" % [w.name for w in help_frames()])
        close(objects)
        return
    say("F1 in %s -> %s" % (objects.name, first.name))
    # The viewer is moved aside so that it covers none of the editor, and
    # the editor gets the keyboard back.
    time.sleep(1.0)
    xdo("search", "--onlyvisible", "--classname", "hilfe", "windowmove", "700", "880")
    time.sleep(0.5)
    if not focus(objects):
        failed(step, objects, "the objects editor does not get the keyboard back from the help viewer")
    close(objects)
    logic = open_entry(main, "Logik", "Grafische Logik")
    if logic is None:
        failed(step, main, "the graphical logic window does not open")
        return
    time.sleep(0.5)
    focus(logic)
    key("F1")
    second = help_page_shown("logic.html")
    shot("help-second")
    if second is None:
        failed(step, logic, "F1 does not switch the help viewer to logic.html (%s)"
               % [w.name for w in help_frames()])
    elif len(help_frames()) != 1:
        failed(step, logic, "F1 started a second help viewer")
    else:
        say("F1 in %s -> %s" % (logic.name, second.name))
    focus(logic)
    close(logic)
    for frame in help_frames():
        shut = button(frame, "Schließen")
        if shut is not None:
            click(shut)
    if wait_for(lambda: None if help_frames() else True, 5.0) is None:
        failed(step, None, "the help viewer does not close with Schließen")


# Step 10: every entry of the main menus, every editor opened a second time.

# Entries that show a window of the editor (or, for Hilfe, the viewer).
SILENT = {"Speichern", "Fensterpositionen zurücksetzen", "Bibliothek leeren", "Projekt prüfen"}
SKIP = {"Beenden"}  # the walk ends with it


def dismiss(win):
    """Closes a window as a user backs out: Esc, else its cancel button."""
    gone = wait_closed
    key("Escape")
    if gone(win, timeout=1.5):
        return True
    for name in ("Abbrechen", "Nein", "Schließen", "OK", "Abbruch"):
        b = find(fresh(win), role=pyatspi.ROLE_PUSH_BUTTON, name=name)
        if b is not None:
            click(b)
            if gone(win, timeout=2.0):
                return True
    return False


def menu_entries(main, menu):
    item = find(fresh(main), role=pyatspi.ROLE_MENU_ITEM, name=menu)
    if item is None or item.childCount == 0:
        return []
    popup = item.getChildAtIndex(0)
    return [popup.getChildAtIndex(k).name for k in range(popup.childCount)
            if popup.getChildAtIndex(k).getRole() == pyatspi.ROLE_MENU_ITEM]


def shown_menu_item(top, name):
    """An entry of the menu that the menu-bar item top has opened (the bar
    itself has an entry Hilfe too)."""
    if top.childCount == 0:
        return None
    return find(fresh(top.getChildAtIndex(0)), role=pyatspi.ROLE_MENU_ITEM, name=name)


def main_menus(main):
    step = "main menus"
    bar = find(main, role=pyatspi.ROLE_MENU_BAR)
    if bar is None:
        failed(step, main, "no menu bar")
        return
    menus = [bar.getChildAtIndex(i).name for i in range(bar.childCount)]
    count = 0
    for menu in menus:
        for entry in menu_entries(main, menu):
            if entry in SKIP:
                continue
            top = find(fresh(main), role=pyatspi.ROLE_MENU_ITEM, name=menu)
            click(top)
            it = wait_for(lambda: shown_menu_item(top, entry), 2.0)
            if it is None:
                failed(step, main, "the menu %s does not show %s" % (menu, entry))
                key("Escape")
                continue
            before = windows()
            helps = len(help_frames())
            started = time.time()
            click(it)
            count += 1
            opened = []
            # A chain of windows may follow (a question, then a dialog).
            for _ in range(4):
                w = new_window(before, timeout=6.0 if not opened and entry not in SILENT else 0.8)
                if w is None:
                    break
                if w.name == main.name:
                    # The compile's progress window, gone by itself.
                    before.append(w)
                    continue
                opened.append(w.name or w.getRoleName())
                shot("menu-%s" % entry)
                if not dismiss(w):
                    failed(step, w, "%s > %s: the window %s does not close" % (menu, entry, w.name))
                    return
                before = [b for b in before if not (b == w)]
            if entry == "Hilfe" and not opened:
                frame = wait_for(lambda: help_frames()[0] if len(help_frames()) > helps else None, 8.0)
                if frame is not None:
                    opened.append(frame.name)
                    click(button(frame, "Schließen"))
                    wait_for(lambda: None if help_frames() else True, 5.0)
            say("menu %s > %s -> %s (%.1f s)" % (menu, entry, ", ".join(opened) or "no window",
                                                time.time() - started))
            if not opened and entry not in SILENT:
                failed(step, main, "%s > %s shows nothing" % (menu, entry))
    if count < 15:
        failed(step, main, "only %d main-menu entries found" % count)


def bar_groups(main):
    """The editor bar's groups, each shown in turn, with the entries it lists:
    (group, [entry captions])."""
    out = []
    groups = [g for g in os.environ.get("QZ_BAR_GROUPS", "").split("|") if g]
    wanted = set(os.environ.get("QZ_BAR_ENTRIES", "").split("|"))
    for g in groups:
        bar = show_group(main, g)
        if bar is None:
            continue
        out.append((g, [it.name for it in bar_items(bar) if it.name in wanted]))
    return out


def show_group(main, group):
    """Opens a group of the editor bar; its list of entries, or None."""
    b = find(fresh(main), role=pyatspi.ROLE_PUSH_BUTTON, name=group)
    if b is None:
        return None
    click(b)
    time.sleep(0.3)
    # The bar's list stands left of the desktop, which lists entries too.
    lists = [l for l in find_all(fresh(main), pyatspi.ROLE_LIST) if l.childCount > 0]
    return min(lists, key=lambda l: extents(l).x) if lists else None


def bar_items(bar):
    items = []
    for i in range(bar.childCount):
        it = bar.getChildAtIndex(i)
        if it is not None and it.getRole() == pyatspi.ROLE_LIST_ITEM and it.name \
                and it.getState().contains(pyatspi.STATE_SHOWING):
            items.append(it)
    return items


def selection(win):
    """The first tree's selected cell names, or None without a tree."""
    tree = find(fresh(win), role=pyatspi.ROLE_TREE) or find(fresh(win), role=pyatspi.ROLE_TREE_TABLE)
    if tree is None:
        return None, None
    cells = find_all(tree, pyatspi.ROLE_TABLE_CELL)
    return tree, [c.name for c in cells if c.getState().contains(pyatspi.STATE_SELECTED)]


def editors_twice(main):
    """The editor bar opened every editor once and closed it as it opened;
    here each opens again, gets another selection in its tree and closes."""
    step = "editors twice"
    groups = bar_groups(main)
    want = int(os.environ.get("QZ_BAR_COUNT", "0") or 0)
    count = sum(len(entries) for _g, entries in groups)
    if want and count != want:
        failed(step, main, "%d of %d editor-bar entries listed" % (count, want))
    for group, entries in groups:
        bar = show_group(main, group)
        for caption in entries:
            again(main, step, bar, caption)


def again(main, step, bar, caption):
    """One editor opened a second time, its selection changed, closed."""
    item = next((it for it in bar_items(bar) if it.name == caption), None)
    if item is None:
        failed(step, main, "the editor bar no longer lists %s" % caption)
        return
    before = windows()
    click(item)
    win = new_window(before)
    if win is None:
        failed(step, main, "%s opens nothing the second time" % caption)
        return
    if win.getRole() == pyatspi.ROLE_ALERT:
        # The launcher asks to switch a service on (e-mail, SMS); this
        # time the answer is Ja, and the editor follows.
        yes = find(win, role=pyatspi.ROLE_PUSH_BUTTON, name="Ja")
        question = " ".join(texts(win))
        if yes is None:
            failed(step, win, "%s: a message without Ja: %s" % (caption, question))
            dismiss(win)
            return
        click(yes)
        wait_closed(win)
        win = new_window(before)
        if win is None:
            failed(step, main, "%s: after Ja to %r no editor opens" % (caption, question))
            return
    time.sleep(0.3)
    tree, selected = selection(win)
    state = "no tree"
    if tree is not None:
        cells = [c for c in find_all(tree, pyatspi.ROLE_TABLE_CELL) if c.name]
        others = [c for c in cells if c.name not in selected]
        if others:
            click(others[-1])
        elif cells:
            # Only the selected node: Ctrl+click takes the selection off.
            xdo("keydown", "ctrl")
            click(cells[0])
            xdo("keyup", "ctrl")
        time.sleep(0.3)
        state = "selected %s (was %s)" % (selection(win)[1], selected)
    say("again %-32s -> %s, %s" % (caption, win.name, state))
    if not dismiss(win):
        failed(step, win, "%s does not close the second time" % caption)


def timed(*steps):
    def run(main):
        for step in steps:
            start = time.time()
            step(main)
            say("step %s: %.0f s" % (step.__name__, time.time() - start))
    return run


after_designer = timed(logic_page)
after_check = timed(transfer, client_viewer, help_twice, main_menus, editors_twice)


if __name__ == "__main__":
    print("run through walk.py", file=sys.stderr)
    sys.exit(2)
